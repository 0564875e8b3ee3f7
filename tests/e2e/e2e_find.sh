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

# The numbers in the order they are typed, each with the way Find is pressed.
# Neighbours must give different lists, or a search that never ran could not
# be told from one that did.
cases=(
  "3.14159 click"
  "0.5 alt+f"
  "0.001 click"
  "2.718281828459045 alt+f"
  "0.333333333333333333333 click"
  "3,14159 alt+f"
)
screenshot_case=3.14159

driver_setup
[ -x "$program" ] || fail "no program $program"
[ -x "$driver" ] || fail "no engine driver $driver"

expected_case_lists "$driver"

start_program "$program"

for ((k = 1; k <= ${#cases[@]}; k++)); do
  number=${cases[k - 1]% *}
  press=${cases[k - 1]#* }
  current=$number
  started=$SECONDS
  kill -0 "$app_pid" 2>/dev/null || fail "the program has ended"

  type_number "$number"

  press_find "$press"
  # The values list as expected, then the search really ended.
  wait_for_values "$k"
  wait_until_idle

  compare_lists "$k"
  echo "$number: Find by $press, $(grep -c '' "$work/expected.$k.1") fractions as expected ($((SECONDS - started)) s)"

  if [ "$number" = "$screenshot_case" ]; then screenshot "$out/e2e-$number.png"; fi
done
current=""

step="exit by Alt+E"
x xdotool key alt+e
wait_for_exit 0
