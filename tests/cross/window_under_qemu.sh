#!/bin/bash
# The cross-built window under qemu-user on a virtual X server of its own,
# driven from outside as the end-to-end test drives the native one: type
# 3.14159 and then 0.5, press Find, copy each of the three lists and compare
# it with what the x86-64 engine driver lists; Alt+E must then end the
# program with status 0. A screenshot of the window after 3.14159 is kept.
#   window_under_qemu.sh EMULATOR PROGRAM HOST_ENGINE_DRIVER OUT_DIR
set -euo pipefail
emulator=$1
program=$2
driver=$3
out=$4
prefix=qemu
# shellcheck source=tests/e2e/window_driver.sh
. "$(dirname "$0")/../e2e/window_driver.sh"
# Under emulation the program starts and searches several times slower.
start_timeout=120
search_timeout=120
exit_timeout=30

cases=("${typed_cases[@]:0:2}")

driver_setup "$emulator"
[ -x "$program" ] || fail "no program $program"
[ -x "$driver" ] || fail "no engine driver $driver"
expected_case_lists "$driver"

# The program runs as `EMULATOR PROGRAM`; the wrapper keeps the process the
# one the driver watches (exec).
printf '#!/bin/sh\nexec "%s" "%s" "$@"\n' "$emulator" "$program" >"$work/under-emulator"
chmod +x "$work/under-emulator"
start_program "$work/under-emulator"

run_cases

step="exit by Alt+E"
x xdotool key alt+e
wait_for_exit 0
echo "the window under $emulator ended with status 0"
