#!/bin/bash
# rationary-cli side by side with PARI/GP and the walk, in one run, on the
# same seeded numbers (0 to 999 with 1 to 12 decimals):
#  - per number, whole process: rationary-cli --format=json and --format=tsv
#    reading a file, PARI/GP's continued-fraction pipeline timed inside gp and
#    as a whole process, and the walk (the engine driver, SearchFractions; on
#    the first WALK numbers only, it takes about a millisecond each);
#  - the ratios: gp inside / the slower format, the walk / the slower format;
#  - instructions per number (callgrind, 10,000 numbers less an empty run);
#  - start-up: rationary-cli 3.14159, gp -q on the same question and
#    python3 -c with Fraction.limit_denominator, each the mean of RUNS runs;
#  - the in-process benchmarks of the five rows of 3.14159 (engine_bench).
#   bench/cli_compare.sh BUILD_DIR [COUNTS] [WALK] [RUNS]
# e.g. bench/cli_compare.sh build "10000 100000" 2000 20
# Figures are processor seconds (user + system) of the processes: on a busy
# machine the steadier figure; wall-clock times are shown beside them.
# json, tsv and the walk run in turn, ROUNDS times (5 unless the environment
# says otherwise), so that a change in the machine's speed meets all three
# alike; each figure is the median of its runs, with the fastest run beside
# it, and the ratios are given for both.
set -euo pipefail
build=$1 counts=${2:-10000 100000} walk_count=${3:-2000} runs=${4:-20} rounds=${ROUNDS:-5}
cli=$build/cli/rationary-cli driver=$build/tests/engine/engine_driver bench=$build/bench/engine_bench
for program in "$cli" "$driver"; do
  [ -x "$program" ] || { echo "no program $program (build it first)" >&2; exit 2; }
done
have_gp=0; command -v gp >/dev/null 2>&1 && have_gp=1
have_valgrind=0; command -v valgrind >/dev/null 2>&1 && have_valgrind=1

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

numbers() {  # COUNT: seeded, the same on every run
  awk -v count="$1" 'BEGIN {
    srand(20261218)
    for (i = 0; i < count; i++) {
      text = int(rand() * 1000) "."
      places = 1 + int(rand() * 12)
      for (j = 0; j < places; j++) text = text int(rand() * 10)
      print text
    }
  }'
}

# Runs a command and prints "CPU WALL" in seconds (the command's own output
# goes where its redirections send it).
measure() {
  local times
  TIMEFORMAT='%U %S %R'
  times=$({ time "$@" >/dev/null 2>"$work/stderr"; } 2>&1)
  awk '{ printf "%.6f %.6f\n", $1 + $2, $3 }' <<<"$times"
}

# measure, three times, the run with the median processor time: one run
# alone takes whatever else the machine does at that moment (the first of a
# series often pays for caches and clocks the others find warm). Standard
# input is read from the file named first.
measure3() {  # INPUT COMMAND...
  local input=$1
  shift
  for _ in 1 2 3; do measure "$@" <"$input"; done | sort -n | sed -n 2p
}

# The median and the fastest of the "CPU WALL" lines in a file: prints
# "MEDIAN_CPU MEDIAN_WALL FASTEST_CPU".
median_fastest() {  # FILE
  sort -n "$1" | awk '{ cpu[NR] = $1; wall[NR] = $2 } END { m = int((NR + 1) / 2); print cpu[m], wall[m], cpu[1] }'
}

# The same pipeline as engine_bench's: contfrac, contfracpnqn, the bound test
# on each convergent with q < 100000, over exact rationals N / 10^k.
gp_script() {  # NUMBERS_FILE TARGETS_FILE SCRIPT_FILE
  awk '{ split($0, part, "."); printf "%s%s/10^%d\n", part[1], part[2], length(part[2]) }' "$1" >"$2"
  cat >"$3" <<EOF
H = 4472135954999579/10^16;
L = readvec("$2");
t0 = getabstime(); n = 0;
for(i = 1, #L, x = L[i]; v = contfrac(x); M = contfracpnqn(v, #v - 1); for(j = 1, #v, q = M[2, j]; if(q >= 100000, break); p = M[1, j]; if(abs(x - p/q) < H/q^2, n++)));
print(getabstime() - t0, " ", n);
quit;
EOF
}

per() { awk -v s="$1" -v n="$2" 'BEGIN { printf "%.3f", s / n * 1e6 }'; }      # microseconds per number
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.1f", a / b }'; }

echo "rationary-cli side by side (processor time per number, microseconds; wall in brackets)"
for count in $counts; do
  numbers "$count" >"$work/numbers.txt"
  head -n "$walk_count" "$work/numbers.txt" >"$work/walk.txt"
  walk_n=$(wc -l <"$work/walk.txt")
  : >"$work/json.times"
  : >"$work/tsv.times"
  : >"$work/walk.times"
  for _ in $(seq "$rounds"); do
    measure "$cli" --format=json <"$work/numbers.txt" >>"$work/json.times"
    measure "$cli" --format=tsv <"$work/numbers.txt" >>"$work/tsv.times"
    measure "$driver" <"$work/walk.txt" >>"$work/walk.times"
  done
  read -r json_cpu json_wall json_best < <(median_fastest "$work/json.times")
  read -r tsv_cpu tsv_wall tsv_best < <(median_fastest "$work/tsv.times")
  read -r walk_cpu walk_wall walk_best < <(median_fastest "$work/walk.times")
  rows=$("$cli" --format=tsv --no-header <"$work/numbers.txt" | wc -l)
  json_us=$(per "$json_cpu" "$count") tsv_us=$(per "$tsv_cpu" "$count")
  slower_us=$(awk -v a="$json_us" -v b="$tsv_us" 'BEGIN { print (a > b ? a : b) }')
  walk_us=$(per "$walk_cpu" "$walk_n")
  json_best_us=$(per "$json_best" "$count") tsv_best_us=$(per "$tsv_best" "$count")
  slower_best_us=$(awk -v a="$json_best_us" -v b="$tsv_best_us" 'BEGIN { print (a > b ? a : b) }')
  walk_best_us=$(per "$walk_best" "$walk_n")

  echo
  echo "$count numbers ($rows rows):"
  printf '  %-34s %12s  (%s)  fastest %s\n' "rationary-cli --format=json" "$json_us" "$(per "$json_wall" "$count")" "$json_best_us"
  printf '  %-34s %12s  (%s)  fastest %s\n' "rationary-cli --format=tsv" "$tsv_us" "$(per "$tsv_wall" "$count")" "$tsv_best_us"
  printf '  %-34s %12s  (%s)  fastest %s\n' "the walk (first $walk_n numbers)" "$walk_us" "$(per "$walk_wall" "$walk_n")" "$walk_best_us"
  if [ "$have_gp" = 1 ]; then
    gp_script "$work/numbers.txt" "$work/targets.gp" "$work/run.gp"
    # gp's stack holds the whole list: 64 MB, or 256 bytes a number where
    # that is more (a million numbers need about 128 MB).
    gp_stack=$((count * 256 > 64000000 ? count * 256 : 64000000))
    gp_options=(-q -f --default "parisize=$gp_stack")
    read -r gp_cpu gp_wall < <(measure3 /dev/null gp "${gp_options[@]}" "$work/run.gp")
    gp_run=$(for _ in 1 2 3; do gp "${gp_options[@]}" "$work/run.gp"; done | sort -n | sed -n 2p)
    read -r gp_ms gp_hits <<<"$gp_run"
    gp_inside_us=$(awk -v ms="$gp_ms" -v n="$count" 'BEGIN { printf "%.3f", ms / n * 1e3 }')
    printf '  %-34s %12s  (hits %s)\n' "PARI/GP timed inside gp" "$gp_inside_us" "$gp_hits"
    printf '  %-34s %12s  (%s)\n' "PARI/GP whole process" "$(per "$gp_cpu" "$count")" "$(per "$gp_wall" "$count")"
    echo "  ratios: gp inside / slower format $(ratio "$gp_inside_us" "$slower_us")x (goal >= 10x)," \
      "gp whole / slower format $(ratio "$(per "$gp_cpu" "$count")" "$slower_us")x," \
      "walk / slower format $(ratio "$walk_us" "$slower_us")x (goal >= 1000x)"
    echo "  fastest runs: walk / slower format $(ratio "$walk_best_us" "$slower_best_us")x"
  else
    echo "  gp (Debian package pari-gp) is not installed: PARI/GP not compared"
    echo "  ratio: walk / slower format $(ratio "$walk_us" "$slower_us")x (goal >= 1000x)," \
      "fastest runs $(ratio "$walk_best_us" "$slower_best_us")x"
  fi
done

if [ "$have_valgrind" = 1 ]; then
  echo
  echo "instructions per number (callgrind, 10,000 numbers less an empty run):"
  numbers 10000 >"$work/numbers.txt"
  instructions() {  # FORMAT INPUT
    valgrind --tool=callgrind --callgrind-out-file=/dev/null "$cli" --format="$1" <"$2" 2>&1 >/dev/null |
      awk '/Collected/ { print $NF }'
  }
  for format in json tsv; do
    full=$(instructions "$format" "$work/numbers.txt")
    empty=$(instructions "$format" /dev/null)
    echo "  --format=$format: $(awk -v f="$full" -v e="$empty" 'BEGIN { printf "%.0f", (f - e) / 10000 }')" \
      "(start-up and end: $empty)"
  done
else
  echo "valgrind is not installed: no instruction counts"
fi

echo
echo "start-up, whole process, mean of $runs runs (milliseconds of wall time):"
startup() {  # LABEL COMMAND...
  local label=$1 total=0 one
  shift
  for _ in $(seq "$runs"); do
    read -r _ one < <(measure "$@")
    total=$(awk -v t="$total" -v o="$one" 'BEGIN { print t + o }')
  done
  printf '  %-44s %8.2f\n' "$label" "$(awk -v t="$total" -v n="$runs" 'BEGIN { print t / n * 1000 }')"
}
startup "rationary-cli 3.14159" "$cli" 3.14159
if [ "$have_gp" = 1 ]; then
  cat >"$work/one.gp" <<'EOF'
x = 314159/10^5; H = 4472135954999579/10^16; v = contfrac(x); M = contfracpnqn(v, #v - 1);
for(j = 1, #v, q = M[2, j]; if(q >= 100000, break); p = M[1, j]; if(abs(x - p/q) < H/q^2, print(p, "/", q)));
quit;
EOF
  startup "gp -q (the same question)" gp -q -f "$work/one.gp"
fi
startup "python3 -c Fraction.limit_denominator" python3 -c \
  'from fractions import Fraction; print(Fraction("3.14159").limit_denominator(99999))'

if [ -x "$bench" ]; then
  echo
  echo "in process (engine_bench): the five fractions of 3.14159, without and with their texts"
  "$bench" --benchmark_filter='BM_FastPi' --benchmark_repetitions=5 --benchmark_report_aggregates_only=true 2>/dev/null |
    awk '/_median/ { printf "  %-26s %10s %s CPU\n", $1, $4, $5 }'
fi
