#!/bin/bash
# Builds the Debian package from the build tree with cpack into DEB_DIR, which
# then holds exactly one file: rationary_<version>_<arch>.deb.
#   build_deb.sh BUILD_DIR DEB_DIR VERSION
set -euo pipefail
. "$(dirname "$0")/common.sh"
build=$1 out=$2 version=$3

rm -rf "$out" "$out.work"
mkdir -p "$out"
(cd "$build" && cpack -G DEB --config "$build/CPackConfig.cmake" -B "$out.work") ||
  fail "cpack -G DEB failed"

expected=rationary_${version}_$(deb_arch).deb
[ -f "$out.work/$expected" ] || { ls -l "$out.work" >&2; fail "cpack made no $expected"; }
mv "$out.work/$expected" "$out/"
rm -rf "$out.work"
