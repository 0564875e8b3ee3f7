#!/bin/sh
# compare_outputs.sh DIR "COMMAND-A" "COMMAND-B": runs both commands (each a
# program and its arguments, split at spaces), side by side, into DIR/a.out
# and DIR/b.out, and fails with the first differing lines unless the two
# outputs are the same bytes.
set -eu
dir="$1"
mkdir -p "$dir"
# shellcheck disable=SC2086
$2 >"$dir/a.out" &
first=$!
# shellcheck disable=SC2086
$3 >"$dir/b.out" || { echo "failed: $3" >&2; exit 1; }
wait "$first" || { echo "failed: $2" >&2; exit 1; }
if ! cmp -s "$dir/a.out" "$dir/b.out"; then
  echo "the outputs differ: $dir/a.out $dir/b.out" >&2
  diff "$dir/a.out" "$dir/b.out" | head -20 >&2
  exit 1
fi
echo "$(wc -l <"$dir/a.out") lines, the same bytes"
