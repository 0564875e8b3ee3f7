#!/bin/bash
# lintian, pedantic, on the Debian package: no error and no warning, and no
# hardening tag at any level (the executable is built with the distribution's
# hardening flags). Every tag is printed; lintian's own overrides, if the
# package ever ships some, each carry their reason beside them.
#   check_deb_lintian.sh DEB_DIR VERSION
set -euo pipefail
. "$(dirname "$0")/common.sh"
debs=$1 version=$2

deb=$debs/rationary_${version}_$(dpkg --print-architecture).deb
[ -f "$deb" ] || fail "no package $deb"

# lintian ends with a non-zero status only for its own failures here; the
# tags are judged below. Its note that it runs as root is not a tag.
report=$(lintian --display-info --pedantic --display-experimental --show-overrides --fail-on none "$deb" 2>&1) ||
  { echo "$report" >&2; fail "lintian could not check $deb"; }
report=$(grep -v '^running with root privileges is not recommended!$' <<<"$report" || true)
[ -n "$report" ] && echo "$report"

bad=$(grep -E '^(E|W): ' <<<"$report" || true)
[ -z "$bad" ] || fail "lintian reports errors or warnings:
$bad"
hardening=$(grep -E '^[A-Z]: [^ ]+: hardening-' <<<"$report" || true)
[ -z "$hardening" ] || fail "lintian reports missing hardening:
$hardening"
overridden=$(grep -E '^O: ' <<<"$report" || true)
if [ -n "$overridden" ]; then
  overrides=$(dpkg-deb --fsys-tarfile "$deb" | tar -xO ./usr/share/lintian/overrides/rationary 2>/dev/null || true)
  # Each override line is preceded by a comment that gives its reason.
  awk '/^#/ { reason = 1; next } /^[[:space:]]*$/ { next } { if (!reason) { print; bad = 1 } reason = 0 }
       END { exit bad }' <<<"$overrides" || fail "a lintian override has no reason beside it"
fi
echo "lintian: no error, no warning, no hardening tag"
