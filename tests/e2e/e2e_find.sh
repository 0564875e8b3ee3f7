#!/bin/bash
# The built program on a virtual X server of its own, driven from outside with
# synthetic keyboard and mouse input (xdotool) and read back through the
# clipboard (xclip), as a person at the screen would use it. For each number:
# clear the entry field, type the number, press Find (a click on the button
# or Alt+F, alternately), wait until the search is over, copy each of the
# three lists (click, Ctrl+A, Ctrl+C) and compare it with the column that the
# engine driver lists for the same text. Finally Alt+E must end the program
# with status 0. A screenshot of the window after the first search is kept.
#   e2e_find.sh PROGRAM ENGINE_DRIVER OUT_DIR
set -euo pipefail
program=$1
driver=$2
out=$3
prefix=e2e
# shellcheck source=tests/e2e/window_driver.sh
. "$(dirname "$0")/window_driver.sh"

cases=("${typed_cases[@]}")

driver_setup
[ -x "$program" ] || fail "no program $program"
[ -x "$driver" ] || fail "no engine driver $driver"

expected_case_lists "$driver"

start_program "$program"

run_cases

step="exit by Alt+E"
x xdotool key alt+e
wait_for_exit 0
