#!/bin/bash
# The long run of the software arithmetic against the x87 unit: the whole
# engine built on each (tests/engine/engine_dump_x87 and _soft) on
# <per-family> seeded targets of each of the nine families (1,000,008 in all
# by default), in slices of their own seeds; the fast search on every target
# (which runs the walk itself beyond its range), the walk as well on every
# <walk-every>-th. Both builds' outputs must be the same bytes.
#   tools/soft-extended-long-run.sh [build-folder] [per-family] [walk-every]
# Prints one line per slice and the total; fails at the first difference,
# printing the first differing lines.
set -eu
# shellcheck source=tests/support/require_built.sh
. "$(dirname "$0")/../tests/support/require_built.sh"
build="${1:-build}"
per_family="${2:-111112}"
walk_every="${3:-1000}"
x87="$build/tests/engine/engine_dump_x87"
soft="$build/tests/engine/engine_dump_soft"
require_built "$build" "$x87" "$soft"
slices=8
per_slice=$(( (per_family + slices - 1) / slices ))
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

total=0
slice=1
while [ "$slice" -le "$slices" ]; do
  seed=$((slice * 104729))
  "$x87" "$per_slice" "$walk_every" "$seed" >"$work/x87" &
  first=$!
  "$soft" "$per_slice" "$walk_every" "$seed" >"$work/soft"
  wait "$first"
  targets=$(grep -c '^[a-z_]* #' "$work/x87")
  if ! cmp -s "$work/x87" "$work/soft"; then
    echo "slice $slice (seed $seed): the outputs differ" >&2
    diff "$work/x87" "$work/soft" | head -20 >&2
    exit 1
  fi
  echo "slice $slice (seed $seed): $targets targets, the same bytes"
  total=$((total + targets))
  slice=$((slice + 1))
done
echo "total: $total targets, 0 differences"
