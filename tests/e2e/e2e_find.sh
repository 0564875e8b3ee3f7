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
# shellcheck source=tests/xvfb.sh
. "$(dirname "$0")/../xvfb.sh"

program=$1
driver=$2
out=$3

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

# Client positions of the controls: the points clicked, and the right and
# bottom edges of the controls, which the window must take in.
entry_at="176 42"
find_at="344 44"
list_at=("100 272" "300 272" "500 272")  # fractions, ratios, values
list_names=(fractions ratios values)
min_width=593 min_height=321

# Timeouts in seconds.
start_timeout=30    # Xvfb and the window appear
step_timeout=10     # one xdotool or xclip call
copy_timeout=5      # the clipboard holds what Ctrl+C copied
search_timeout=30   # the values list reads as expected, then the program idles
exit_timeout=10     # the program ends after Alt+E

step="start"
current=""
fail() {
  echo "FAIL${current:+ [$current]} $step: $*" >&2
  if [ -n "${app_pid:-}" ] && ! kill -0 "$app_pid" 2>/dev/null; then
    echo "(the program is no longer running)" >&2
  fi
  # What the screen shows: the visible windows (an error box has one of its
  # own) and a picture of it.
  if [ -n "${xvfb_pid:-}" ] && kill -0 "$xvfb_pid" 2>/dev/null && [ -n "${DISPLAY:-}" ]; then
    local w name
    for w in $(timeout 5 xdotool search --onlyvisible --name '' 2>/dev/null); do
      name=$(timeout 5 xdotool getwindowname "$w" 2>/dev/null) || continue
      [ -n "$name" ] && echo "visible window $w: $name" >&2
    done
    timeout 10 import -window root "$out/e2e-failure.png" 2>/dev/null &&
      echo "screen at the failure: $out/e2e-failure.png" >&2
  fi
  if [ -s "$out/e2e-program.log" ]; then
    echo "--- program output:" >&2
    cat "$out/e2e-program.log" >&2
  fi
  exit 1
}

for tool in Xvfb xdotool xclip import diff timeout; do
  command -v "$tool" >/dev/null || fail "$tool is not installed (tools/install-deps.sh installs it)"
done
[ -x "$program" ] || fail "no program $program"
[ -x "$driver" ] || fail "no engine driver $driver"
mkdir -p "$out"
rm -f "$out"/e2e-*

work=$(mktemp -d)
xvfb_pid="" app_pid="" clip_pids=()
cleanup() {
  local pid
  stop_process "$app_pid"
  for pid in "${clip_pids[@]}"; do stop_process "$pid"; done
  stop_process "$xvfb_pid"
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM HUP

# Runs one X client call, bounded in time.
x() {
  timeout "$step_timeout" "$@" || fail "'$*' failed or hung (status $?)"
}

# Clicks at a client position of the window. The move and the click go to
# the server in this order, so the click lands where the pointer went; no
# --sync, which waits forever when the pointer is there already.
click_at() {
  # shellcheck disable=SC2086
  x xdotool mousemove --window "$window" $1 click 1
}

# The expected lists: the engine driver's output for all numbers, one column
# file per list and case (numbered in the order of the cases).
step="expected lists from the engine driver"
for c in "${cases[@]}"; do printf '%s\n' "${c% *}"; done >"$work/numbers"
"$driver" <"$work/numbers" >"$work/driver.out" || fail "$driver failed"
awk -v dir="$work" '
  /^## / { n++; for (i = 1; i <= 3; i++) printf "" > (dir "/expected." n "." i); next }
  /^!! / { print "the engine failed on case " n ": " $0 > "/dev/stderr"; bad = 1; next }
  {
    if (split($0, col, "\t") != 3) { print "not three columns: " $0 > "/dev/stderr"; bad = 1; next }
    for (i = 1; i <= 3; i++) print col[i] >> (dir "/expected." n "." i)
  }
  END { exit bad }
' "$work/driver.out" || fail "unusable driver output"
for ((k = 1; k <= ${#cases[@]}; k++)); do
  for i in 1 2 3; do
    f=$work/expected.$k.$i
    [ -s "$f" ] || fail "the driver lists nothing for case $k (${cases[k - 1]})"
    # The lists are copied without a line feed after their last line.
    printf '%s' "$(cat "$f")" >"$f.tmp" && mv "$f.tmp" "$f"
  done
  if [ "$k" -gt 1 ] && cmp -s "$work/expected.$k.3" "$work/expected.$((k - 1)).3"; then
    fail "cases $((k - 1)) and $k give the same values list; reorder them"
  fi
done

# A virtual X server of our own, on the first free display.
step="starting Xvfb"
start_xvfb "$work" "$out/e2e-xvfb.log" "$start_timeout" || fail "no X server"
mkdir -m 700 "$work/runtime"
echo "X server on $DISPLAY"

step="starting the program"
LC_ALL=C QT_QPA_PLATFORM=xcb XDG_RUNTIME_DIR="$work/runtime" "$program" >"$out/e2e-program.log" 2>&1 &
app_pid=$!
window=$(timeout "$start_timeout" xdotool search --sync --onlyvisible --name '^Rationary$' | head -n 1) || true
[ -n "$window" ] || fail "no window titled Rationary appeared within $start_timeout s"
geometry=$(x xdotool getwindowgeometry --shell "$window") || exit 1
eval "$geometry"
echo "window $window: ${WIDTH}x${HEIGHT}"
if [ "$WIDTH" -lt "$min_width" ] || [ "$HEIGHT" -lt "$min_height" ]; then
  fail "the window is ${WIDTH}x${HEIGHT}, too small for its controls (at least ${min_width}x${min_height})"
fi
# No window manager runs, so nobody else moves the keyboard focus.
x xdotool windowfocus --sync "$window"

# The clipboard after Ctrl+C. A marker of our own is put on the clipboard
# first, so that a copy that has not happened (yet) cannot pass for one with
# an older text. Prints the clipboard; fails when it still holds the marker
# after copy_timeout seconds.
copy_marker=""
mark_clipboard() {
  copy_marker="rationary-e2e-marker-$RANDOM$RANDOM"
  # -quiet keeps xclip in the foreground, serving until Ctrl+C takes over.
  printf '%s' "$copy_marker" | xclip -quiet -selection clipboard -i 2>/dev/null &
  clip_pids+=($!)
  local deadline=$((SECONDS + step_timeout))
  while [ "$SECONDS" -lt "$deadline" ]; do
    [ "$(timeout "$step_timeout" xclip -selection clipboard -o 2>/dev/null)" = "$copy_marker" ] && return 0
    sleep 0.05
  done
  fail "could not put a marker on the clipboard within $step_timeout s"
}
read_copy() {
  local deadline=$((SECONDS + copy_timeout)) text
  while [ "$SECONDS" -lt "$deadline" ]; do
    if text=$(timeout "$step_timeout" xclip -selection clipboard -t UTF8_STRING -o 2>/dev/null) &&
       [ "$text" != "$copy_marker" ]; then
      printf '%s' "$text"
      return 0
    fi
    sleep 0.05
  done
  return 1
}

# copy_list INDEX FILE: the text of list INDEX (0 fractions, 1 ratios,
# 2 values) as the user copies it, into FILE. Fails when nothing was copied.
copy_list() {
  mark_clipboard
  click_at "${list_at[$1]}"
  x xdotool key ctrl+a ctrl+c
  read_copy >"$2"
}

# Whether the search is over. It runs on the window's thread without pause:
# while it runs, that thread is runnable (state R) and the process's CPU time
# grows; idle, the thread sleeps in the event loop. The search is over once
# the thread has been seen asleep, with the CPU time standing still, in
# every sample for 0.6 s. The state tells a busy program that the machine
# starves of processor time from an idle one.
proc_sample() {  # prints "state ticks"
  local stat
  read -r stat <"/proc/$app_pid/stat" 2>/dev/null || { echo "gone 0"; return; }
  stat=${stat##*) }
  # shellcheck disable=SC2086
  set -- $stat
  echo "$1 $((${12} + ${13}))"
}
wait_until_idle() {
  local deadline=$((SECONDS + search_timeout)) quiet=0 state ticks before
  read -r state before < <(proc_sample)
  while [ "$quiet" -lt 6 ]; do
    [ "$SECONDS" -lt "$deadline" ] || fail "the program is still busy $search_timeout s after Find"
    sleep 0.1
    read -r state ticks < <(proc_sample)
    [ "$state" != gone ] || fail "the program has ended"
    if [ "$state" != R ] && [ $((ticks - before)) -le 1 ]; then quiet=$((quiet + 1)); else quiet=0; fi
    before=$ticks
  done
}

for ((k = 1; k <= ${#cases[@]}; k++)); do
  number=${cases[k - 1]% *}
  press=${cases[k - 1]#* }
  current=$number
  started=$SECONDS
  kill -0 "$app_pid" 2>/dev/null || fail "the program has ended"

  step="typing the number"
  click_at "$entry_at"
  x xdotool key ctrl+a BackSpace
  x xdotool type --delay 40 "$number"
  mark_clipboard
  x xdotool key ctrl+a ctrl+c
  typed=$(read_copy) || fail "the entry field copies nothing"
  [ "$typed" = "$number" ] || fail "the entry field shows '$typed'"

  step="pressing Find ($press)"
  case $press in
    click) click_at "$find_at" ;;
    alt+f) x xdotool key alt+f ;;
    *) fail "unknown way to press Find: $press" ;;
  esac

  # The values list fills as the search goes on; poll it until it reads as
  # expected, then wait until the search has really ended.
  step="waiting for the search"
  deadline=$((SECONDS + search_timeout))
  while :; do
    if copy_list 2 "$work/actual.values" && cmp -s "$work/expected.$k.3" "$work/actual.values"; then break; fi
    if [ "$SECONDS" -ge "$deadline" ]; then
      diff -u --label expected --label "values list" "$work/expected.$k.3" "$work/actual.values" >&2 || true
      fail "the values list does not read as expected $search_timeout s after Find"
    fi
    sleep 0.2
  done
  wait_until_idle

  for i in 0 1 2; do
    step="copying the ${list_names[i]} list"
    copy_list "$i" "$work/actual.$i" || fail "nothing was copied"
    if ! cmp -s "$work/expected.$k.$((i + 1))" "$work/actual.$i"; then
      diff -u --label expected --label "${list_names[i]} list" "$work/expected.$k.$((i + 1))" "$work/actual.$i" >&2 || true
      fail "the ${list_names[i]} list differs"
    fi
  done
  echo "$number: Find by $press, $(grep -c '' "$work/expected.$k.1") fractions as expected ($((SECONDS - started)) s)"

  if [ "$number" = "$screenshot_case" ]; then
    step="screenshot"
    # Undo the selections of the copies, leave the focus in the entry field
    # and the pointer off the buttons, as at the start.
    for i in 0 1 2; do
      click_at "${list_at[i]}"
      x xdotool key ctrl+Home
    done
    click_at "$entry_at"
    x xdotool key End
    sleep 0.3
    x import -window "$window" "$out/e2e-$number.png"
    [ -s "$out/e2e-$number.png" ] || fail "no screenshot"
    echo "screenshot: $out/e2e-$number.png"
  fi
done
current=""

step="exit by Alt+E"
x xdotool key alt+e
for ((t = 0; t < exit_timeout * 10; t++)); do
  kill -0 "$app_pid" 2>/dev/null || break
  sleep 0.1
done
kill -0 "$app_pid" 2>/dev/null && fail "the program still runs $exit_timeout s after Alt+E"
status=0
wait "$app_pid" || status=$?
app_pid=""
[ "$status" -eq 0 ] || fail "the program ended with status $status"
echo "the program ended with status 0"
