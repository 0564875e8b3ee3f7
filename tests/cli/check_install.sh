#!/bin/bash
# The `cli` install component: the program, which runs from where it is
# installed, and its manual page, a valid gzip file that `man -l` and groff
# render without a single warning, with the NAME line that whatis reads.
#   check_install.sh BUILD_DIR SCRATCH_DIR VERSION
set -euo pipefail
. "$(dirname "$0")/../packaging/common.sh"
build=$1 scratch=$2 version=$3

root=$scratch/root
stage "$build" "$root" cli
# The program runs on librationary, installed beside it from its own component.
DESTDIR=$root cmake --install "$build" --prefix "$PREFIX" --component library >"$root.library.log" 2>&1 ||
  { cat "$root.library.log" >&2; fail "cmake --install of the library component failed"; }
library=$(find "$root" -name 'librationary.so.*' -printf '%h\n' -quit)
[ -n "$library" ] || fail "the library component installs no librationary.so"
export LD_LIBRARY_PATH=$library
exe=$root$PREFIX/bin/rationary-cli
page=$root$PREFIX/share/man/man1/rationary-cli.1.gz
[ -x "$exe" ] || fail "no program at $exe"
[ "$("$exe" --version)" = "rationary-cli $version" ] || fail "$exe --version says '$("$exe" --version)'"
[ "$("$exe" --format=tsv --no-header 0.5)" = "$(printf '0.5\t1\t2\t1 / 2\tE/M=0\t0.5 ( = )')" ] ||
  fail "the installed program answers 0.5 wrongly"
[ -f "$page" ] || fail "no manual page at $page"
gzip -t "$page" || fail "$page is not a valid gzip file"

warnings=$(zcat "$page" | LC_ALL=C.UTF-8 groff -man -Tutf8 -ww -z 2>&1)
[ -z "$warnings" ] || fail "groff warns about $page: $warnings"
rendered=$scratch/rendered.txt
LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings=w -l "$page" >"$rendered" 2>"$scratch/man.err" ||
  { cat "$scratch/man.err" >&2; fail "man -l $page failed"; }
[ ! -s "$scratch/man.err" ] || fail "man -l warns about $page: $(cat "$scratch/man.err")"
grep -Eq '^ +rationary-cli +- +find the fractions' "$rendered" || fail "man -l renders no NAME section: $(head -5 "$rendered")"
zcat "$page" | grep -q '^rationary-cli \\- ' || fail "$page has no NAME line 'rationary-cli \\- ...'"
echo "installed: $exe and $page"
