#!/bin/bash
# Throughput of `rationary-cli --format=tsv` on numbers read from a pipe:
# COUNT different numbers (100,000 by default) are written to a file first,
# then `cat FILE | rationary-cli --format=tsv > FILE` is timed, so that
# making the input costs nothing in the figure.
#   bench/cli_throughput.sh PROGRAM [COUNT]
# e.g. bench/cli_throughput.sh build/cli/rationary-cli
set -euo pipefail
# shellcheck source=bench/plain_decimals.sh
source "$(dirname "${BASH_SOURCE[0]}")/plain_decimals.sh"
program=$1 count=${2:-100000}
[ -x "$program" ] || { echo "no program $program" >&2; exit 2; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Numbers with 1 to 6 integer digits and 0 to 12 decimals, seeded so that
# every run measures the same input.
plain_decimals "$count" 20261216 0 >"$work/numbers.txt"

# Wall-clock time of the pipeline, and the processor time of its processes
# (almost all of it rationary-cli's): on a busy machine the second is the
# steadier figure.
TIMEFORMAT='%R %U %S'
{ time cat "$work/numbers.txt" | "$program" --format=tsv >"$work/out.tsv"; } 2>"$work/time.txt"
read -r wall user system <"$work/time.txt"

rows=$(($(wc -l <"$work/out.tsv") - 1))
awk -v count="$count" -v rows="$rows" -v wall="$wall" -v cpu="$user + $system" -v user="$user" -v sys="$system" 'BEGIN {
  cpu = user + sys
  printf "rationary-cli --format=tsv: %d numbers (%d rows) from a pipe in %.2f s: %.0f numbers/s\n",
         count, rows, wall, count / wall
  printf "processor time %.2f s (user %.2f s, system %.2f s): %.0f numbers per processor second\n",
         cpu, user, sys, count / cpu
}'
