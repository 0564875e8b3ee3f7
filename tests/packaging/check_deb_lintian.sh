#!/bin/bash
# lintian, pedantic, on the Debian packages (rationary and the library's
# beside it): no error and no warning, and no
# hardening tag at any level (the executable is built with the distribution's
# hardening flags). Every tag is printed; lintian's own overrides, if the
# package ever ships some, each carry their reason beside them.
#   check_deb_lintian.sh DEB_DIR VERSION COMPILE_COMMANDS
set -euo pipefail
. "$(dirname "$0")/common.sh"
debs=$1 version=$2 commands=$3

find_deb "$debs" "$version"

# lintian ends with a non-zero status only for its own failures here; the
# tags are judged below. Its note that it runs as root is not a tag.
report=$(lintian --display-info --pedantic --display-experimental --show-overrides --fail-on none "$debs"/*.deb 2>&1) ||
  { echo "$report" >&2; fail "lintian could not check the packages in $debs"; }
report=$(grep -v '^running with root privileges is not recommended!$' <<<"$report" || true)
[ -n "$report" ] && echo "$report"

bad=$(grep -E '^(E|W): ' <<<"$report" || true)
[ -z "$bad" ] || fail "lintian reports errors or warnings:
$bad"
hardening=$(grep -E '^[EWIPX]: [^ ]+: hardening-' <<<"$report" || true)
[ -z "$hardening" ] || fail "lintian reports missing hardening:
$hardening"
overridden=$(grep -E '^O: ' <<<"$report" || true)
if [ -n "$overridden" ]; then
  overrides=$(dpkg-deb --fsys-tarfile "$deb" | tar -xO ./usr/share/lintian/overrides/rationary 2>/dev/null || true)
  # Each override line is preceded by a comment that gives its reason.
  awk '/^#/ { reason = 1; next } /^[[:space:]]*$/ { next } { if (!reason) { print; bad = 1 } reason = 0 }
       END { exit bad }' <<<"$overrides" || fail "a lintian override has no reason beside it"
fi

# The hardening itself, read from every executable: full relro (a GNU_RELRO
# segment and BIND_NOW), position independence, the stack protector, and
# calls into the checked functions of _FORTIFY_SOURCE.
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
dpkg-deb -x "$deb" "$root"
# The engine the programs run is librationary, in its own package beside.
library_deb=$debs/librationary1_${version}_$(deb_arch).deb
[ -f "$library_deb" ] || fail "no package $library_deb"
dpkg-deb -x "$library_deb" "$root"
library=$(find "$root" -name librationary.so.1)
for exe in "$root"/usr/bin/*; do
  name=${exe#"$root"}
  readelf -lW "$exe" | grep -q GNU_RELRO || fail "$name has no relro segment"
  readelf -dW "$exe" | grep -Eq '\(FLAGS\).*BIND_NOW' || fail "$name is not linked with bindnow"
  readelf -dW "$exe" | grep -Eq '\(FLAGS_1\).*PIE' || fail "$name is no position-independent executable"
  # The checked calls of the engine's code are in the library it runs on.
  symbols=$(nm -D --undefined-only "$exe" "$library")
  grep -q '__stack_chk_fail' <<<"$symbols" || fail "$name is built without the stack protector"
  if grep -v '__stack_chk_fail' <<<"$symbols" | grep -Eq '__[a-z0-9_]+_chk@'; then
    echo "$name: relro, bindnow, PIE, stack protector, fortified calls"
  else
    # A program whose every copy has a size known at compile time calls no
    # checked function at all; then the compile commands of the build it came
    # from show the flag, every one of them.
    [ "$(grep -c '"command"' "$commands")" -gt 0 ] || fail "no compile commands in $commands"
    unfortified=$(grep '"command"' "$commands" | grep -v -- '-D_FORTIFY_SOURCE=[23]' || true)
    [ -z "$unfortified" ] || fail "$name calls no checked function and some sources are built without _FORTIFY_SOURCE:
$unfortified"
    echo "$name: relro, bindnow, PIE, stack protector, every source compiled with _FORTIFY_SOURCE (no call needs a check)"
  fi
done
echo "lintian: no error, no warning, no hardening tag"
