#!/bin/bash
# Input faster than any search ends, from outside: the real window on a
# virtual X server, with 3.14159 typed,
#  1. an auto-clicker on Find: CLICKS clicks with no delay (xdotool);
#  2. a queued burst: the program stopped (SIGSTOP), clicks on Find and Alt+F
#     presses queued at the X server meanwhile, then let go (SIGCONT), so
#     that it finds them all pending at once.
# Each Find pressed during a search nests a search in it. After each burst
# the program must still run and, once idle, the lists must be what nested
# complete searches leave: the whole list of the search that started last,
# then for each search it was nested in the rest of that one's list, from
# the denominator where it was interrupted (a final part of the list).
# Afterwards a Find on another number lists exactly what the engine driver
# lists, the resident memory is at most RSS_GROWTH_KB above what it was
# after the first search, and Alt+E ends the program with status 0.
#   e2e_burst.sh PROGRAM ENGINE_DRIVER OUT_DIR [CLICKS]
set -euo pipefail
program=$1
driver=$2
out=$3
clicks=${4:-20000}
prefix=e2e-burst
# shellcheck source=tests/e2e/window_driver.sh
. "$(dirname "$0")/window_driver.sh"

queued_clicks=3000 queued_keys=1000
burst_timeout=180   # the program idles again after a burst
rss_growth_kb=32768  # the queued events raise the heap's high-water mark by 5 to 18 MB
max_searches=64     # the window's bound on nested searches

# A program stopped by this script is let go again before it is ended.
stopped=""
resume_program() { if [ -n "$stopped" ]; then kill -CONT "$stopped" 2>/dev/null || true; stopped=""; fi; }
cleanup_hook=resume_program
fail_hook=resume_program

driver_setup
[ -x "$program" ] || fail "no program $program"
[ -x "$driver" ] || fail "no engine driver $driver"

step="expected lists from the engine driver"
printf '%s\n' 3.14159 0.333333333333333333333 >"$work/numbers"
expected_lists "$driver" "$work/numbers"
paste "$work/expected.1.1" "$work/expected.1.2" "$work/expected.1.3" >"$work/rows.pi"

rss_kb() { awk '/^VmRSS:/ { print $2 }' "/proc/$app_pid/status" 2>/dev/null || echo 0; }

# Whether the program still runs (fail names the signal that ended it).
require_running() { kill -0 "$app_pid" 2>/dev/null || fail "the program has ended"; }

# check_nested_lists: the three lists after a burst on 3.14159 (see above).
check_nested_lists() {
  local i
  for i in 0 1 2; do
    step="copying the ${list_names[i]} list after the burst"
    copy_list "$i" "$work/burst.$i" || fail "nothing was copied"
    echo >>"$work/burst.$i"
  done
  step="checking the lists after the burst"
  paste "$work/burst.0" "$work/burst.1" "$work/burst.2" >"$work/rows.burst"
  awk -F '\t' -v max_searches="$max_searches" '
    NR == FNR { row[$0] = FNR; last = FNR; if (FNR == 1) first = $0; next }
    NF != 3 { print "line " FNR " is not one row of three lists: " $0; exit 1 }
    !($0 in row) { print "line " FNR " is no row of the list: " $0; exit 1 }
    {
      k = row[$0]
      if (FNR <= last && k != FNR) { print "line " FNR " is not the row the last search lists there: " $0; exit 1 }
      if (FNR > last && prev != last && k != prev + 1) { print "line " FNR " leaves out a row: " $0; exit 1 }
      if (k == last) searches++
      prev = k; lines = FNR
    }
    END {
      if (lines < last) { print "only " lines " lines"; exit 1 }
      if (prev != last) { print "the lists end before the last row"; exit 1 }
      if (searches > max_searches) { print searches " searches listed: more than " max_searches " ran at once"; exit 1 }
      printf "%d lines: the last search, then the rest of %d searches it was nested in\n", lines, searches - 1
    }
  ' "$work/rows.pi" "$work/rows.burst" >"$work/check" || {
    cat "$work/check" >&2
    head -n 40 "$work/rows.burst" >&2
    fail "the lists are not those of nested complete searches"
  }
  cat "$work/check"
}

start_program "$program"

current=3.14159
type_number 3.14159
step="the first Find"
click_at "$find_at"
wait_until_idle
compare_lists 1
rss_before=$(rss_kb)
echo "3.14159: the lists as expected; resident memory ${rss_before} kB"

step="auto-clicker: $clicks clicks on Find with no delay"
started=$SECONDS
# shellcheck disable=SC2086
timeout "$burst_timeout" xdotool mousemove --window "$window" $find_at click --repeat "$clicks" --delay 0 1 ||
  { require_running; fail "xdotool did not send the clicks within $burst_timeout s"; }
echo "sent $clicks clicks in $((SECONDS - started)) s"
require_running
wait_until_idle "$burst_timeout"
require_running
echo "idle again $((SECONDS - started)) s after the first click"
check_nested_lists
echo "resident memory $(rss_kb) kB"

step="queued burst: $queued_clicks clicks and $queued_keys Alt+F while stopped"
kill -STOP "$app_pid"
stopped=$app_pid
x xdotool click --repeat "$queued_clicks" --delay 0 1
timeout "$burst_timeout" xdotool key --repeat "$queued_keys" --delay 0 alt+f || fail "xdotool key did not end"
started=$SECONDS
resume_program
require_running
wait_until_idle "$burst_timeout"
require_running
echo "idle again $((SECONDS - started)) s after SIGCONT"
check_nested_lists
echo "resident memory $(rss_kb) kB"

current=0.333333333333333333333
type_number "$current"
step="Find after the bursts"
x xdotool key alt+f
wait_until_idle
compare_lists 2
rss_after=$(rss_kb)
echo "$current: the lists as expected; resident memory ${rss_after} kB (before the bursts ${rss_before} kB)"
[ "$rss_after" -le $((rss_before + rss_growth_kb)) ] ||
  fail "resident memory grew from $rss_before kB to $rss_after kB (more than $rss_growth_kb kB)"
current=""

step="exit by Alt+E"
x xdotool key alt+e
wait_for_exit 0
