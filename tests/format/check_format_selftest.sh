#!/bin/sh
# check-format.sh on a small tree of its own: a file laid out otherwise must
# fail with the change shown as a diff and be left as it is; --fix must lay
# it out so that the check then passes.
set -eu
root=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/tree/tools" "$work/tree/engine"
cp "$root/.clang-format" "$work/tree/"
cp "$root/tools/check-format.sh" "$work/tree/tools/"
printf 'int Twice(int x) { return 2 * x; }\n\nint Next(int x)\n{\n    const int next = x + 1;\n    return next;\n}\n' > "$work/tree/engine/good.cpp"
printf 'int  Twice( int x ) {return 2*x;}\nint Next(int x) {\n  return x + 1;\n}\n' > "$work/tree/engine/bad.cpp"
cp "$work/tree/engine/bad.cpp" "$work/bad.orig"
cd "$work/tree"
git init -q . && git add -A

fail() { echo "FAIL: $*" >&2; exit 1; }
if tools/check-format.sh . >"$work/out" 2>"$work/err"; then fail "an unformatted file passed"; fi
grep -q '^--- engine/bad.cpp$' "$work/out" || fail "no diff for engine/bad.cpp: $(cat "$work/out")"
grep -q '^+int Twice(int x) { return 2 \* x; }$' "$work/out" || fail "the diff does not show the layout: $(cat "$work/out")"
if grep -q 'good.cpp' "$work/out"; then fail "a formatted file was reported"; fi
cmp -s engine/bad.cpp "$work/bad.orig" || fail "the check changed the file"
tools/check-format.sh --fix .
tools/check-format.sh . || fail "the check fails after --fix"
echo "check-format.sh reports, shows and fixes as expected"
