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

deb=$debs/rationary_${version}_$(dpkg --print-architecture).deb
[ -f "$deb" ] || fail "no package $deb"
rm -rf "$scratch"
mkdir -p "$scratch"
root=$scratch/root
dpkg-deb -x "$deb" "$root"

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
unset LD_LIBRARY_PATH

QT_QPA_PLATFORM=xcb "$exe" >"$scratch/app.log" 2>&1 &
app_pid=$!

if ! window=$(timeout 30 xdotool search --sync --onlyvisible --name '^Rationary$' | head -n1) ||
   [ -z "$window" ]; then
  cat "$scratch/app.log" >&2
  fail "no window titled Rationary appeared within 30 s"
fi
echo "window $window: $(xdotool getwindowname "$window")"

timeout 10 xdotool windowfocus --sync "$window" || fail "the window $window takes no focus"
xdotool key --clearmodifiers alt+e
for _ in $(seq 100); do
  kill -0 "$app_pid" 2>/dev/null || break
  sleep 0.1
done
if kill -0 "$app_pid" 2>/dev/null; then
  cat "$scratch/app.log" >&2
  fail "the program still runs 10 s after Alt+E"
fi
rc=0
wait "$app_pid" || rc=$?
app_pid=''
cat "$scratch/app.log"
[ "$rc" = 0 ] || fail "the program ended with status $rc"
