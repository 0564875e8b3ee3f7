#!/bin/sh
# Runs check_units.py on a small tree for each case below and checks its
# verdict, and that a failure names the circle, so that a check that no
# longer sees includes (a pattern, a path spelt differently) shows here.
# A case: the expected verdict, the circle the message names (or -), and the
# tree as file=include,include... entries separated by blanks.
set -eu
check=$(cd "$(dirname "$0")" && pwd)/check_units.py
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

failures=0
while IFS='|' read -r expected circle tree; do
  case "$expected" in ''|'#'*) continue ;; esac
  rm -rf "$work/tree"
  for entry in $tree; do
    file=${entry%%=*}
    mkdir -p "$work/tree/$(dirname "$file")"
    : > "$work/tree/$file"
    for include in $(printf '%s' "${entry#*=}" | tr ',' ' '); do
      printf '#include "%s"\n' "$include" >> "$work/tree/$file"
    done
  done
  if python3 "$check" "$work/tree" 2>"$work/err"; then verdict=pass; else verdict=fail; fi
  if [ "$verdict" != "$expected" ]; then
    echo "FAIL: $tree: expected $expected, got $verdict" >&2
    cat "$work/err" >&2
    failures=$((failures + 1))
  elif [ "$circle" != - ] && ! grep -qF "units depend on each other: $circle" "$work/err"; then
    echo "FAIL: $tree: the message does not name the circle $circle:" >&2
    cat "$work/err" >&2
    failures=$((failures + 1))
  fi
done <<'CASES'
# a source includes its own header, and a chain of units: no circle
pass|-|a/x.h= a/x.cpp=a/x.h,a/y.h a/y.h= a/y.cpp=a/y.h,a/z.h a/z.h=
# two units of one folder, each source including the other's header
fail|a/x -> a/y -> a/x|a/x.h= a/x.cpp=a/x.h,a/y.h a/y.h= a/y.cpp=a/y.h,a/x.h
# through a third unit, and across folders
fail|a/x -> b/y -> c/z -> a/x|a/x.h=b/y.h b/y.h= b/y.cpp=c/z.h c/z.h= c/z.cpp=a/x.h
# headers alone that include each other
fail|a/x -> a/y -> a/x|a/x.h=a/y.h a/y.h=a/x.h
# an include of a file that is not in the tree (a system or toolkit header) is no unit
pass|-|a/x.h=QWidget a/x.cpp=a/x.h,windows.h
# a header-only interface that two units include, one of which implements it
pass|-|a/backend.h= a/forms.h=a/backend.h a/forms.cpp=a/forms.h b/peer.cpp=a/backend.h
CASES

[ "$failures" -eq 0 ] || { echo "$failures case(s) failed" >&2; exit 1; }
echo "all cases as expected"
