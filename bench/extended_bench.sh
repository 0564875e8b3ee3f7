#!/bin/sh
# Runs the engine benchmark on the x87 unit and on the software arithmetic,
# one after the other, and prints each figure with the ratio soft / x87.
#   bench/extended_bench.sh [build-folder]
set -eu
# shellcheck source=tests/support/require_built.sh
. "$(dirname "$0")/../tests/support/require_built.sh"
build="${1:-build}"
x87="$build/bench/extended_bench_x87"
soft="$build/bench/extended_bench_soft"
require_built "$build" "$x87" "$soft"
a=$(mktemp)
b=$(mktemp)
trap 'rm -f "$a" "$b"' EXIT
"$x87" >"$a"
"$soft" >"$b"
printf '%-24s %14s %14s %8s\n' measure "x87 ns" "soft ns" ratio
join "$a" "$b" | awk '{ printf "%-24s %14d %14d %8.2f\n", $1, $2, $3, $3 / $2 }'
