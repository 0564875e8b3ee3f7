#!/bin/bash
# Two builds of rationary-cli side by side on the queries of plain decimals,
# in one run: for each query, COUNT seeded numbers (1 to 6 integer digits, 0
# to 12 decimals; 200,000 by default) are piped through each program in
# turn, ROUNDS times (5 by default), alternating, and the median processor
# time of each is shown with their ratio (second / first). Both programs
# must give the same bytes.
#   bench/query_compare.sh BEFORE AFTER [COUNT] [ROUNDS]
# e.g. bench/query_compare.sh build-before/cli/rationary-cli build/cli/rationary-cli
set -euo pipefail
# shellcheck source=bench/plain_decimals.sh
source "$(dirname "${BASH_SOURCE[0]}")/plain_decimals.sh"
before=$1 after=$2 count=${3:-200000} rounds=${4:-5}
for program in "$before" "$after"; do [ -x "$program" ] || { echo "no program $program" >&2; exit 2; }; done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
plain_decimals "$count" 20261218 0.2 >"$work/numbers.txt"

# Processor time (user + system) of one run into the output file, in seconds.
cpu() {
  local program=$1 output=$2; shift 2
  TIMEFORMAT='%U %S'
  # A cut list makes the exit status 1: the times count all the same.
  { time "$program" "$@" <"$work/numbers.txt" >"$output" 2>/dev/null || true; } 2>"$work/time.txt"
  awk '{ printf "%.3f\n", $1 + $2 }' "$work/time.txt"
}

median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

printf '%-44s %10s %10s %8s\n' "query ($count plain decimals)" "before s" "after s" "ratio"
for query in "--best" "--best --max-den=1000000" "--best --all --max-den=1000" "--convergents" "--semiconvergents --max-den=1000" \
  "--tolerance=1e-6" "--grid=64" "--exact" "--best --format=json" "--convergents --format=csv --cf"; do
  read -r -a arguments <<<"--format=tsv $query"
  : >"$work/before.times"
  : >"$work/after.times"
  for ((round = 0; round < rounds; round++)); do
    cpu "$before" "$work/before.out" "${arguments[@]}" >>"$work/before.times"
    cpu "$after" "$work/after.out" "${arguments[@]}" >>"$work/after.times"
  done
  cmp -s "$work/before.out" "$work/after.out" || { echo "$query: the two programs' outputs differ" >&2; exit 1; }
  b=$(median <"$work/before.times") a=$(median <"$work/after.times")
  printf '%-44s %10s %10s %8s\n' "$query" "$b" "$a" "$(awk -v a="$a" -v b="$b" 'BEGIN { printf "%.3f", a / b }')"
done
