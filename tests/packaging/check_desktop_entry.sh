#!/bin/bash
# The installed desktop entry passes desktop-file-validate (hints allowed,
# warnings and errors not) and names an installed icon.
#   check_desktop_entry.sh BUILD_DIR SCRATCH_DIR APP_ID
set -euo pipefail
. "$(dirname "$0")/common.sh"
build=$1 scratch=$2 app_id=$3

root=$scratch/root
stage "$build" "$root" desktop
desktop=$root$PREFIX/share/applications/$app_id.desktop
[ -f "$desktop" ] || fail "no desktop entry at $desktop"

if ! report=$(desktop-file-validate "$desktop" 2>&1); then
  echo "$report" >&2
  fail "desktop-file-validate rejects $desktop"
fi
echo "$report"
if grep -E ': (error|warning): ' <<<"$report" >/dev/null; then
  fail "desktop-file-validate warns about $desktop"
fi

icon=$(desktop_key "$desktop" Icon)
[ "$icon" = "$app_id" ] || fail "Icon=$icon, expected the application id $app_id"
[ -f "$root$PREFIX/share/icons/hicolor/scalable/apps/$icon.svg" ] ||
  fail "the Icon $icon is not installed in hicolor/scalable/apps"
