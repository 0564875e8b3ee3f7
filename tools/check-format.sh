#!/bin/sh
# check-format.sh [ROOT]
# Fails, printing the change as a unified diff, when a C++ source or header
# that git tracks below ROOT is not laid out as .clang-format says.
# `tools/check-format.sh --fix` applies the layout instead.
set -eu
fix=0
if [ "${1:-}" = --fix ]; then fix=1; shift; fi
cd "${1:-$(dirname "$0")/..}"

# The layout depends on the formatter's version: Debian 12's is 14.
formatter=$(command -v clang-format-14 || command -v clang-format || true)
if [ -z "$formatter" ]; then
  echo "check-format.sh: clang-format is not installed (Debian: apt-get install clang-format)" >&2
  exit 1
fi

status=0
scratch=$(mktemp)
trap 'rm -f "$scratch"' EXIT
# The tracked files in a git checkout, every one below the tree elsewhere.
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  files=$(git ls-files '*.cpp' '*.h')
else
  files=$(find . \( -name 'build*' -o -name .git \) -prune -o -type f \( -name '*.cpp' -o -name '*.h' \) -print | sed 's|^\./||' | LC_ALL=C sort)
fi
for file in $files; do
  if [ "$fix" = 1 ]; then
    "$formatter" -i --style=file "$file"
    continue
  fi
  "$formatter" --style=file "$file" > "$scratch"
  if ! diff -u --label "$file" --label "$file (formatted)" "$file" "$scratch"; then
    status=1
  fi
done
if [ "$status" != 0 ]; then
  echo "check-format.sh: the files above are not formatted; tools/check-format.sh --fix formats them" >&2
fi
exit $status
