#!/bin/sh
# The window's start-up on a real X server. Starts Xvfb on a display it picks
# itself, then
#  1. runs the start-up test program on the xcb platform, which also saves a
#     screenshot (startup-test.png);
#  2. starts the program, waits for its window, saves a screenshot of the
#     screen with ImageMagick (rationary.png), presses Alt+E and checks that
#     the program ends with status 0.
# Xvfb, and the program if it is still running, are always stopped.
#   shell_xvfb_startup.sh <start-up test> <program> <output directory>
set -eu
# shellcheck source=tests/xvfb.sh
. "$(dirname "$0")/../xvfb.sh"
startup_test=$1
program=$2
out_dir=$3
mkdir -p "$out_dir"

work=$(mktemp -d)
xvfb_pid=""
program_pid=""
cleanup() {
  stop_process "$program_pid"
  stop_process "$xvfb_pid"
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 1' INT TERM

start_xvfb "$work" "$out_dir/xvfb.log" 10 || exit 1
export QT_QPA_PLATFORM=xcb
mkdir -m 700 "$work/runtime"
export XDG_RUNTIME_DIR="$work/runtime"
echo "X server on $DISPLAY"

# 1. The start-up checks, in process.
RATIONARY_TEST_SCREENSHOT="$out_dir/startup-test.png" "$startup_test" -platform xcb
test -s "$out_dir/startup-test.png"

# 2. The program itself.
"$program" &
program_pid=$!
if ! find_window 20; then echo "no window named Rationary appeared" >&2; exit 1; fi
sleep 0.5  # let it paint
import -window root "$out_dir/rationary.png"
echo "screenshots: $out_dir/startup-test.png $out_dir/rationary.png"
if ! press_alt_e "$window"; then echo "the window takes no focus" >&2; exit 1; fi
if ! wait_for_end "$program_pid" 10; then echo "the program did not end within 10 s of Alt+E" >&2; exit 1; fi
program_pid=""
if [ "$exit_status" -ne 0 ]; then echo "the program ended with status $exit_status" >&2; exit 1; fi
echo "the program ended with status 0"
