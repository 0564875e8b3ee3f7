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
# One pass: the files are found once and read once, against every rule.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
rules=$(cd "$(dirname "${2:-$here/layering_rules.txt}")" && pwd)/$(basename "${2:-layering_rules.txt}")
cd "$1"

found=$(find . \( -name 'build*' -o -name .git \) -prune -o -type f \
          \( -name '*.h' -o -name '*.hpp' -o -name '*.cpp' -o -name '*.cc' -o -name '*.in' \) -print0 |
        xargs -0 -r awk -v rulesFile="$rules" '
          BEGIN {
            # <folder> <pattern> <reason...>, as in the rules file.
            while ((getline line < rulesFile) > 0) {
              if (line ~ /^[ \t]*(#|$)/) continue
              n = split(line, field, /[ \t]+/)
              if (field[1] == "") { for (i = 1; i < n; i++) field[i] = field[i + 1]; n-- }
              rules++
              folder[rules] = field[1]; pattern[rules] = field[2]
              why = field[3]; for (i = 4; i <= n; i++) why = why " " field[i]
              reason[rules] = why
            }
          }
          /^[ \t]*#[ \t]*include[ \t]*["<]/ {
            name = $0
            sub(/^[ \t]*#[ \t]*include[ \t]*["<]/, "", name)
            sub(/[">].*$/, "", name)
            f = FILENAME; sub(/^\.\//, "", f)
            for (r = 1; r <= rules; r++) {
              if (folder[r] != "." && index(f, folder[r] "/") != 1) continue
              if (name ~ pattern[r]) printf "%s:%d: includes \"%s\": %s\n", f, FNR, name, reason[r]
            }
          }' | LC_ALL=C sort)
if [ -n "$found" ]; then
  printf '%s\n' "$found" >&2
  exit 1
fi
exit 0
