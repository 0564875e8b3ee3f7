#!/bin/bash
# The program under valgrind's memcheck on a virtual X server of its own:
# start-up, one search and Exit. Types 3.14159, presses Alt+F, reads the
# values list back through the clipboard until it holds the five fractions,
# presses Alt+E, and checks that the program ended with status 0 and that
# memcheck found no invalid access and no definitely or indirectly lost
# block. Only what the toolkit's own libraries leave is suppressed (see the
# suppressions file).
#   valgrind_memcheck.sh PROGRAM SUPPRESSIONS OUT_DIR
# RATIONARY_VALGRIND_OPTIONS adds options to valgrind's command line, for
# instance --gen-suppressions=all to write a suppression for every finding.
set -euo pipefail
# shellcheck source=tests/xvfb.sh
. "$(dirname "$0")/../xvfb.sh"

program=$1
suppressions=$2
out=$3

# Timeouts in seconds: generous, memcheck runs the program 20 to 50 times
# slower.
start_timeout=180   # Xvfb, then the window under valgrind
step_timeout=20     # one xdotool or xclip call
search_timeout=300  # the values list shows the five fractions
exit_timeout=180    # the program, with memcheck's leak search, ends after Alt+E

# Where the values list is, in client coordinates of the window.
values_at="500 272"
expected_last="3.14158999958744 (4 zc)"

fail() {
  echo "FAIL: $*" >&2
  if [ -s "$out/valgrind.log" ]; then
    echo "--- end of the valgrind log ($out/valgrind.log):" >&2
    tail -n 60 "$out/valgrind.log" >&2
  fi
  if [ -s "$out/program.log" ]; then
    echo "--- program output:" >&2
    cat "$out/program.log" >&2
  fi
  exit 1
}

for tool in valgrind Xvfb xdotool xclip timeout; do
  command -v "$tool" >/dev/null || fail "$tool is not installed (tools/install-deps.sh installs it)"
done
[ -x "$program" ] || fail "no program $program"
[ -r "$suppressions" ] || fail "no suppressions file $suppressions"
mkdir -p "$out"
rm -f "$out/valgrind.log" "$out/program.log" "$out/xvfb.log"

use_work_dir

x() {
  timeout "$step_timeout" "$@" || fail "'$*' failed or hung (status $?)"
}

start_xvfb "$work" "$out/xvfb.log" "$start_timeout" || fail "no X server"
export QT_QPA_PLATFORM=xcb
mkdir -m 700 "$work/runtime"
export XDG_RUNTIME_DIR="$work/runtime"
# No session bus, as on a build machine; a developer's own would make the
# run depend on what that bus offers.
unset DBUS_SESSION_BUS_ADDRESS || true
echo "X server on $DISPLAY"

# The forked child in which libdbus tries to start a session bus (it finds
# none) is a copy of the program that never returns to it: its heap is not
# the program's, so it stays silent.
# shellcheck disable=SC2086
valgrind --tool=memcheck --error-exitcode=97 \
  --leak-check=full --show-leak-kinds=definite,indirect --errors-for-leak-kinds=definite,indirect \
  --suppressions="$suppressions" --show-error-list=yes --num-callers=40 \
  --child-silent-after-fork=yes --log-file="$out/valgrind.log" \
  ${RATIONARY_VALGRIND_OPTIONS:-} "$program" >"$out/program.log" 2>&1 &
app_pid=$!

started=$SECONDS
find_window "$start_timeout" || fail "no window named Rationary appeared within $start_timeout s"
echo "window $window after $((SECONDS - started)) s"
x xdotool windowfocus --sync "$window"
# The entry field has the focus at start.
x xdotool type --delay 100 3.14159
x xdotool key alt+f

# Reads the values list: a click into it, select all, copy, then the
# clipboard. The copy is served by the program itself, so it is slow too.
values=""
deadline=$((SECONDS + search_timeout))
while [ "$SECONDS" -lt "$deadline" ]; do
  kill -0 "$app_pid" 2>/dev/null || fail "the program ended during the search"
  # shellcheck disable=SC2086
  x xdotool mousemove --window "$window" $values_at click 1
  x xdotool key ctrl+a ctrl+c
  sleep 1
  values=$(timeout "$step_timeout" xclip -o -selection clipboard 2>/dev/null) || values=""
  if [ "$(printf '%s\n' "$values" | wc -l)" -eq 5 ] && [ "$(printf '%s\n' "$values" | tail -n 1)" = "$expected_last" ]; then
    break
  fi
  sleep 2
done
lines=$(printf '%s\n' "$values" | wc -l)
[ "$lines" -eq 5 ] || fail "the values list shows $lines lines after $search_timeout s: $values"
echo "the values list shows the five fractions after $((SECONDS - started)) s"

press_alt_e "$window" || fail "the window takes no focus"
wait_for_end "$app_pid" "$exit_timeout" || fail "the program did not end within $exit_timeout s of Alt+E"
status=$exit_status
app_pid=""

# The main process's summary (the forked child writes none).
summary() { grep -E "$1" "$out/valgrind.log" | tail -n 1 | sed 's/^==[0-9]*== *//'; }
errors=$(summary 'ERROR SUMMARY:')
definite=$(summary 'definitely lost:')
indirect=$(summary 'indirectly lost:')
possible=$(summary 'possibly lost:')
reachable=$(summary 'still reachable:')
echo "valgrind: $errors"
echo "valgrind: ${definite:-definitely lost: 0 bytes}; ${indirect:-indirectly lost: 0 bytes}; ${possible:-possibly lost: 0 bytes}; ${reachable:-still reachable: 0 bytes}"
echo "valgrind: suppressions used:"
grep -E 'used_suppression:' "$out/valgrind.log" | sed -E 's/^(==|--)[0-9]+(==|--) *used_suppression: */  /' || echo "  none"
echo "valgrind log: $out/valgrind.log"

[ "$status" -ne 97 ] || fail "memcheck found errors (exit status 97)"
[ "$status" -eq 0 ] || fail "the program ended with status $status"
case "$errors" in
  "ERROR SUMMARY: 0 errors"*) ;;
  *) fail "memcheck: $errors" ;;
esac
grep -q 'All heap blocks were freed' "$out/valgrind.log" ||
  case "$definite $indirect" in
    "definitely lost: 0 bytes in 0 blocks indirectly lost: 0 bytes in 0 blocks") ;;
    *) fail "memcheck: $definite, $indirect" ;;
  esac
echo "no invalid access and no lost block outside the toolkit's suppressed ones"
