#!/bin/bash
# The captions fit the form's sizes with nothing but the fonts that the
# package depends on: fontconfig is given only the font folders of the
# fonts-* packages in Depends, and the start-up test measures the label's and
# the buttons' captions against the form's widths and heights there.
#   check_deb_fonts.sh DEB_DIR SCRATCH_DIR VERSION STARTUP_TEST
set -euo pipefail
. "$(dirname "$0")/common.sh"
debs=$1 scratch=$2 version=$3 startup_test=$4

find_deb "$debs" "$version"
fresh_dir "$scratch"
mkdir -p "$scratch/cache" "$scratch/runtime"
chmod 700 "$scratch/runtime"

fonts=$(dpkg-deb -f "$deb" Depends | tr ',|' '\n\n' | awk '$1 ~ /^fonts-/ { print $1 }' | sort -u)
[ -n "$fonts" ] || fail "the package depends on no font package"
dirs=""
for package in $fonts; do
  dpkg-query -W -f='${Status}\n' "$package" 2>/dev/null | grep -q "install ok installed" ||
    fail "the package depends on $package, which is not installed here"
  dirs+=$(dpkg -L "$package" | grep -E '\.(ttf|otf|pfb)$' | xargs -r -n1 dirname | sort -u)$'\n'
done
[ -n "$(tr -d '\n' <<<"$dirs")" ] || fail "the font packages $fonts hold no font file"

conf=$scratch/fonts.conf
{
  echo '<?xml version="1.0"?>'
  echo '<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">'
  echo '<fontconfig>'
  sort -u <<<"$dirs" | grep -v '^$' | sed 's|.*|  <dir>&</dir>|'
  echo "  <cachedir>$scratch/cache</cachedir>"
  echo '</fontconfig>'
} >"$conf"
cat "$conf"
echo "fonts seen: $(FONTCONFIG_FILE=$conf fc-list : family | sort -u | paste -sd ';')"

FONTCONFIG_FILE=$conf QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR=$scratch/runtime \
  "$startup_test" fontFitsTheLayout || fail "the captions do not fit with the fonts of $fonts alone"
