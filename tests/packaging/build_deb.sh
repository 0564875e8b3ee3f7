#!/bin/bash
# Builds the Debian packages from the build tree with cpack into DEB_DIR, which
# then holds exactly them: rationary, librationary1, librationary-dev and
# (with the Python module built) python3-rationary, each
# <name>_<version>_<arch>.deb.
#   build_deb.sh BUILD_DIR DEB_DIR VERSION
set -euo pipefail
. "$(dirname "$0")/common.sh"
build=$1 out=$2 version=$3

rm -rf "$out" "$out.work"
mkdir -p "$out"
(cd "$build" && cpack -G DEB --config "$build/CPackConfig.cmake" -B "$out.work") ||
  fail "cpack -G DEB failed"

for name in rationary librationary1 librationary-dev python3-rationary; do
  expected=${name}_${version}_$(deb_arch).deb
  if [ "$name" = python3-rationary ] && ! grep -q 'CPACK_COMPONENTS_ALL.*python' "$build/CPackConfig.cmake"; then
    continue
  fi
  [ -f "$out.work/$expected" ] || { ls -l "$out.work" >&2; fail "cpack made no $expected"; }
  mv "$out.work/$expected" "$out/"
done
rm -rf "$out.work"
