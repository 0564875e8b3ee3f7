#!/bin/bash
# Every installed hicolor PNG has the pixel size of the folder it is in, and
# all the sizes the desktop needs are there next to the scalable SVG.
#   check_icons.sh BUILD_DIR SCRATCH_DIR APP_ID
set -euo pipefail
. "$(dirname "$0")/common.sh"
build=$1 scratch=$2 app_id=$3

root=$scratch/root
stage "$build" "$root" desktop
hicolor=$root$PREFIX/share/icons/hicolor

# png_size FILE: "WIDTHxHEIGHT" from the PNG header, or nothing if FILE is no PNG.
png_size() {
  [ "$(od -An -tx1 -N8 "$1" | tr -d ' \n')" = 89504e470d0a1a0a ] || return 0
  od -An -tu1 -j16 -N8 "$1" |
    awk '{ printf "%dx%d", (($1*256+$2)*256+$3)*256+$4, (($5*256+$6)*256+$7)*256+$8 }'
}

for size in 16 32 48 64 128 256; do
  png=$hicolor/${size}x${size}/apps/$app_id.png
  [ -f "$png" ] || fail "missing $png"
  got=$(png_size "$png")
  [ "$got" = "${size}x${size}" ] || fail "$png is ${got:-not a PNG}, expected ${size}x${size}"
done
svg=$hicolor/scalable/apps/$app_id.svg
grep -q '<svg' "$svg" || fail "$svg is not an SVG image"

# Nothing else is installed into the icon theme.
extra=$(find "$hicolor" -type f ! -name "$app_id.png" ! -name "$app_id.svg")
[ -z "$extra" ] || fail "unexpected files in the icon theme: $extra"
