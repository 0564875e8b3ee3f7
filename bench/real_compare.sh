#!/bin/bash
# rationary-cli beside PARI/GP and mpmath on the best fraction of real
# numbers, in one run: COUNT seeded expressions (10,000 by default; square
# and cube roots, rational powers, logarithms, exponentials, sines and
# cosines, fractions of pi: bench/real_expressions.py), --best with
# --max-den 10^6, 10^12 and 10^30.
#  - rationary-cli: the whole process, its standard input the expressions
#    (it also writes each answer's error figures);
#  - gp: timed inside gp (getwalltime) around evaluating each expression
#    and bestappr, at \p 2 log10(max-den) + 20, the precision each answer
#    needs; the expressions are closures, so their parsing is not timed;
#  - mpmath: timed inside one Python process around evaluating each
#    expression (compiled beforehand) at mp.dps = the same digits, and
#    Fraction.limit_denominator of its exact binary value.
# The answers are compared: mpmath's Fraction.limit_denominator answers
# as --best does; gp's bestappr answers with the last convergent within the
# bound (so where --best's answer is a semiconvergent they differ by
# design; at the edges, such as a number below 1/max-den, it may give the
# semiconvergent 1/max-den instead), compared with --convergents' last one. Then gp at its default
# precision (38 digits) against rationary-cli at 10^20 and 10^30: how many
# answers differ from --convergents' last, and from --best's.
#   bench/real_compare.sh [COUNT] [RATIONARY_CLI]
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
count=${1:-10000}
cli=${2:-$here/../build/cli/rationary-cli}
[ -x "$cli" ] || { echo "no program $cli (build it, or name it)" >&2; exit 2; }
command -v gp >/dev/null || { echo "gp is missing: apt-get install pari-gp" >&2; exit 2; }
/usr/bin/python3 -c 'import mpmath' 2>/dev/null || { echo "mpmath is missing: apt-get install python3-mpmath" >&2; exit 2; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
/usr/bin/python3 "$here/real_expressions.py" "$count" 28 "$work/x"

# Wall time of rationary-cli, in seconds; its answers as "p<TAB>q".
ours() {
  local den=$1 out=$2 start end
  start=$(date +%s.%N)
  "$cli" --best --max-den="$den" --format=tsv --no-header <"$work/x.rationary" >"$work/ours.tsv"
  end=$(date +%s.%N)
  cut -f2,3 "$work/ours.tsv" >"$out"
  awk -v a="$start" -v b="$end" 'BEGIN { printf "%.3f\n", b - a }'
}

# gp at precision digits; its time in seconds (inside gp), answers in out.
pari() {
  local den=$1 digits=$2 out=$3
  {
    echo "default(parisizemax, 2^30);"
    echo "\\p $digits"
    echo "v = $(cat "$work/x.gp");"
    echo "t = getwalltime(); r = vector(#v, i, bestappr(v[i](), $den)); t = getwalltime() - t;"
    echo "for(i = 1, #r, write(\"$out\", numerator(r[i]), \"\\t\", denominator(r[i])));"
    echo "printf(\"%.3f\\n\", t / 1000.);"
  } >"$work/run.gp"
  rm -f "$out"
  gp -q -f --default 'colors=no' <"$work/run.gp" 2>&1 | tail -n 1
}

# mpmath at digits; its time in seconds, answers in out.
mpm() {
  local den=$1 digits=$2 out=$3
  /usr/bin/python3 - "$work/x.mpmath" "$den" "$digits" "$out" <<'EOF'
import sys, time
from fractions import Fraction
from mpmath import mp
path, den, digits, out = sys.argv[1], int(eval(sys.argv[2].replace("^", "**"))), int(sys.argv[3]), sys.argv[4]
with open(path) as f:
    calls = [eval("lambda: " + line.strip(), {"mp": mp}) for line in f]
mp.dps = digits
start = time.perf_counter()
answers = []
for call in calls:
    sign, man, exp, _ = call()._mpf_
    man = -man if sign else man
    answers.append((Fraction(man * 2 ** exp) if exp >= 0 else Fraction(man, 2 ** -exp)).limit_denominator(den))
elapsed = time.perf_counter() - start
with open(out, "w") as f:
    f.writelines(f"{a.numerator}\t{a.denominator}\n" for a in answers)
print(f"{elapsed:.3f}")
EOF
}

differ() { paste "$1" "$2" | awk -F'\t' '$1 != $3 || $2 != $4' | wc -l; }

# The last convergent of each number within the bound, as "p<TAB>q".
last_convergents() {
  local den=$1 out=$2
  "$cli" --convergents --max-den="$den" --format=json <"$work/x.rationary" | /usr/bin/python3 -c '
import json, sys
for line in sys.stdin:
    last = json.loads(line)["fractions"][-1]
    print(last["p"], last["q"], sep="\t")' >"$out"
}

printf '%d expressions; wall seconds (rationary-cli: the whole process)\n\n' "$count"
printf '%-10s %7s %14s %10s %12s %10s %12s  %s\n' max-den digits rationary-cli gp gp/ours mpmath mpmath/ours \
  "answers differing (gp from the last convergent, mpmath from --best)"
for exponent in 6 12 30; do
  den="10^$exponent"
  digits=$((2 * exponent + 20))
  t_ours=$(ours "$den" "$work/ours.$exponent")
  t_gp=$(pari "$den" "$digits" "$work/gp.$exponent")
  t_mp=$(mpm "$den" "$digits" "$work/mp.$exponent")
  last_convergents "$den" "$work/last.$exponent"
  printf '%-10s %7d %14s %10s %11.2fx %10s %11.2fx  %s, %s\n' "$den" "$digits" "$t_ours" "$t_gp" \
    "$(awk -v a="$t_gp" -v b="$t_ours" 'BEGIN { print a / b }')" "$t_mp" \
    "$(awk -v a="$t_mp" -v b="$t_ours" 'BEGIN { print a / b }')" \
    "$(differ "$work/last.$exponent" "$work/gp.$exponent")" "$(differ "$work/ours.$exponent" "$work/mp.$exponent")"
done

# mpmath's answers that differ from --best's, again at four times the digits.
for exponent in 6 12 30; do
  if [ "$(differ "$work/ours.$exponent" "$work/mp.$exponent")" -gt 0 ]; then
    mpm "10^$exponent" $((4 * (2 * exponent + 20))) "$work/mp4.$exponent" >/dev/null
    printf '\nmpmath at 10^%d, again at %d digits: %d answers differ from --best\n' "$exponent" \
      $((4 * (2 * exponent + 20))) "$(differ "$work/ours.$exponent" "$work/mp4.$exponent")"
  fi
done

printf '\ngp at its default precision (38 digits) against rationary-cli:\n'
for exponent in 20 30; do
  ours "10^$exponent" "$work/ours.$exponent" >/dev/null
  last_convergents "10^$exponent" "$work/last.$exponent"
  pari "10^$exponent" 38 "$work/gp38.$exponent" >/dev/null
  printf '  max-den 10^%d: %d of %d differ from the last convergent, %d from the best fraction\n' "$exponent" \
    "$(differ "$work/last.$exponent" "$work/gp38.$exponent")" "$count" \
    "$(differ "$work/ours.$exponent" "$work/gp38.$exponent")"
done
