#!/bin/sh
# The long differential run of the fast search against the walk: <per-family>
# seeded targets of each family (1,000,000 in all by default), in as many
# processes as there are cores, from an existing build folder.
#   tools/fast-search-long-run.sh [build-folder] [targets-per-family]
# Prints one summary line per family and seed, then the total; fails when any
# target differs (the differing targets are printed in full).
set -eu
# shellcheck source=tests/support/require_built.sh
. "$(dirname "$0")/../tests/support/require_built.sh"
build="${1:-build}"
per_family="${2:-125000}"
driver="$build/tests/engine/fast_search_long_run"
require_built "$build" "$driver"
jobs="$(nproc 2>/dev/null || echo 2)"
slices=5  # per family, each with its own seed
per_slice=$(( (per_family + slices - 1) / slices ))
log="$(mktemp)"
trap 'rm -f "$log"' EXIT

for family in short long tiny near_rational near_bound threshold large too_large bits; do
  seed=1
  while [ "$seed" -le "$slices" ]; do
    echo "$family $((seed * 7919)) $per_slice"
    seed=$((seed + 1))
  done
done | xargs -P "$jobs" -L 1 "$driver" >"$log" || true

grep -v '^DIFFERENCE' "$log" | grep ' targets, ' | sort
total=$(awk '/ targets, / { t += $3; d += $5 } END { printf "%d targets, %d differences\n", t, d }' "$log")
echo "total: $total"
if grep -q '^DIFFERENCE' "$log" || ! echo "$total" | grep -q ' 0 differences'; then
  grep -A2 '^DIFFERENCE' "$log" >&2 || true
  exit 1
fi
