#!/bin/sh
# check_layering.sh ROOT [RULES]
# Reads every C++ source and header below ROOT and fails, naming the file, the
# line and the rule, when one includes what its layer may not: the layers
# point one way (shell -> vcl, shell -> engine, cli -> engine), so the engine
# never includes Qt or the class library, and the class library never the
# engine, the shell or the companion. The build enforces the same through the
# libraries' include roots; this check also catches what a build on this
# platform does not compile (the other backend, a file in no target) and an
# include that climbs out of its folder with "../".
set -eu
here=$(cd "$(dirname "$0")" && pwd)
rules=$(cd "$(dirname "${2:-$here/layering_rules.txt}")" && pwd)/$(basename "${2:-layering_rules.txt}")
cd "$1"

status=0
while read -r folder pattern reason; do
  case "$folder" in ''|'#'*) continue ;; esac
  [ -d "$folder" ] || continue
  found=$(find "$folder" \( -name 'build*' -o -name .git \) -prune -o -type f \
            \( -name '*.h' -o -name '*.hpp' -o -name '*.cpp' -o -name '*.cc' -o -name '*.in' \) -print0 |
          xargs -0 -r awk -v re="$pattern" -v why="$reason" '
            /^[ \t]*#[ \t]*include[ \t]*["<]/ {
              name = $0
              sub(/^[ \t]*#[ \t]*include[ \t]*["<]/, "", name)
              sub(/[">].*$/, "", name)
              if (name ~ re) { f = FILENAME; sub(/^\.\//, "", f); printf "%s:%d: includes \"%s\": %s\n", f, FNR, name, why }
            }' | LC_ALL=C sort)
  if [ -n "$found" ]; then
    printf '%s\n' "$found" >&2
    status=1
  fi
done < "$rules"
exit $status
