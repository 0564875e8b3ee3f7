#!/bin/bash
# The window as a screen reader sees it: on a D-Bus session of its own with
# the accessibility bus (at-spi-bus-launcher), the program started with the
# toolkit's accessibility on, its AT-SPI tree read with pyatspi. The main
# window must be a frame named "Rationary" holding the named entry, lists and
# buttons; the About box, opened with a click, a window named "Rationary"
# that shows the About text. Then OK, Alt+E and a clean end.
#   atspi_tree.sh PROGRAM OUT_DIR
set -euo pipefail
program=$1 out=$2
if [ -z "${RATIONARY_ATSPI_SESSION:-}" ]; then
  RATIONARY_ATSPI_SESSION=1 exec dbus-run-session -- "$0" "$@"
fi
. "$(dirname "$0")/common.sh"
rm -rf "$out"
mkdir -p "$out"

bus_pid=''
cleanup() {
  desktop_cleanup
  stop_process "$bus_pid"
}
start_desktop "$out" bare
trap cleanup EXIT
/usr/libexec/at-spi-bus-launcher --launch-immediately >"$out/bus.log" 2>&1 &
bus_pid=$!

QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 start_program "$out/app.log" "$program"
tree=$(dirname "$0")/atspi_tree.py
/usr/bin/python3 "$tree" main || fail "the main window's accessibility tree is not as it should be"

# About (client 528,32, 65 x 25), clicked.
xdotool mousemove --window "$window" 560 44 click 1
/usr/bin/python3 "$tree" about || fail "the About box is not announced as a window"
box=$(timeout 10 xdotool search --sync --onlyvisible --name '^Rationary$' | grep -vx "$window" | head -n 1) ||
  fail "the About box has no window of its own"
xdotool windowfocus --sync "$box" key Return
for _ in $(seq 50); do
  xdotool search --onlyvisible --name '^Rationary$' | grep -qx "$box" || break
  sleep 0.1
done
exit_program "$out/app.log"
