#!/bin/bash
# Unpacks the Debian package into a scratch root, starts the program there the
# way its desktop entry says, on a virtual X server of its own, waits for the
# window titled "Rationary", exits it with Alt+E and expects a clean end.
#   run_deb.sh DEB_DIR SCRATCH_DIR VERSION APP_ID
set -euo pipefail
# shellcheck source=tests/xvfb.sh
. "$(dirname "$0")/../xvfb.sh"
. "$(dirname "$0")/common.sh"
debs=$1 scratch=$2 version=$3 app_id=$4

find_deb "$debs" "$version"
fresh_dir "$scratch"
root=$scratch/root
unpack_with_library "$debs" "$version" "$root"

# The program as the desktop entry starts it.
desktop=$root$PREFIX/share/applications/$app_id.desktop
[ -f "$desktop" ] || fail "the package has no $desktop"
exec_line=$(desktop_key "$desktop" Exec)
case "$exec_line" in
  */* | *' '* | '') fail "Exec=$exec_line is not a bare program name" ;;
esac
exe=$root$PREFIX/bin/$exec_line
[ -x "$exe" ] || fail "Exec=$exec_line is not in the package's $PREFIX/bin"

xvfb_pid='' app_pid=''
cleanup() {
  stop_process "$app_pid"
  stop_process "$xvfb_pid"
}
trap cleanup EXIT
trap 'exit 1' TERM INT HUP

start_xvfb "$scratch" "$scratch/xvfb.log" 10 || fail "no X server"

QT_QPA_PLATFORM=xcb "$exe" >"$scratch/app.log" 2>&1 &
app_pid=$!

if ! find_window 30; then
  cat "$scratch/app.log" >&2
  fail "no window titled Rationary appeared within 30 s"
fi
echo "window $window: $(xdotool getwindowname "$window")"

press_alt_e "$window" || fail "the window $window takes no focus"
if ! wait_for_end "$app_pid" 10; then
  cat "$scratch/app.log" >&2
  fail "the program still runs 10 s after Alt+E"
fi
app_pid=''
cat "$scratch/app.log"
[ "$exit_status" = 0 ] || fail "the program ended with status $exit_status"
