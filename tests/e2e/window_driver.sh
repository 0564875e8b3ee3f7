# shellcheck shell=bash
# shellcheck disable=SC2034,SC2154  # variables set by, or for, the sourcing script
# Driving the program's window from outside on a virtual X server: start it,
# click and type with xdotool, read the lists back through the clipboard
# with xclip, tell a busy program from an idle one, and fail with what the
# screen showed. Sourced by the end-to-end scripts and the Windows program's
# window test under Wine (bash), which set their own positions and timeouts
# after sourcing it.
#
# The sourcing script sets, before it calls anything here:
#   out       the output directory (screenshots, logs)
#   prefix    the names of this script's files in it ("e2e" -> e2e-failure.png)
# and uses these, which the functions set or read:
#   work      a private temporary directory (made by driver_setup)
#   app_pid   the program's process, window its window
#   step, current  what is being done, for the failure message
# shellcheck source=tests/xvfb.sh
. "$(dirname "${BASH_SOURCE[0]}")/../xvfb.sh"

# Client positions of the controls: the points clicked, and the right and
# bottom edges of the controls, which the window must take in.
entry_at="176 42"
find_at="344 44"
cancel_at="416 44"
exit_at="488 44"
about_at="560 44"
list_at=("100 272" "300 272" "500 272")  # fractions, ratios, values
list_names=(fractions ratios values)
min_width=593 min_height=321

# The numbers the window is tried with, in the order they are typed, each
# with the way Find is pressed ("NUMBER HOW"). Neighbours must give different
# lists, or a search that never ran could not be told from one that did.
typed_cases=(
  "3.14159 click"
  "0.5 alt+f"
  "0.001 click"
  "2.718281828459045 alt+f"
  "0.333333333333333333333 click"
  "3,14159 alt+f"
)
# run_cases keeps a screenshot of the window after this number's search.
screenshot_case=3.14159
# Whether a search's end can be read from the program's process (not under
# Wine, whose launcher is the process started here).
idle_check=1

# Timeouts in seconds.
start_timeout=30    # Xvfb and the window appear
step_timeout=10     # one xdotool or xclip call
copy_timeout=5      # the clipboard holds what Ctrl+C copied
search_timeout=30   # the values list reads as expected, then the program idles
exit_timeout=10     # the program ends

step="start"
current=""
fail_hook=""  # a function the sourcing script wants run first on failure
fail() {
  echo "FAIL${current:+ [$current]} $step: $*" >&2
  [ -n "$fail_hook" ] && "$fail_hook"
  if [ -n "${app_pid:-}" ] && ! kill -0 "$app_pid" 2>/dev/null; then
    local status=0
    wait "$app_pid" 2>/dev/null || status=$?
    if [ "$status" -eq 127 ]; then
      echo "(the program is no longer running)" >&2
    elif [ "$status" -gt 128 ]; then
      echo "(the program is no longer running: killed by signal $((status - 128)), status $status)" >&2
    else
      echo "(the program is no longer running: status $status)" >&2
    fi
  fi
  if [ -n "${xvfb_pid:-}" ] && ! kill -0 "$xvfb_pid" 2>/dev/null; then
    echo "(the X server is no longer running; its log:)" >&2
    tail -n 20 "$out/$prefix-xvfb.log" >&2
  fi
  # What the screen shows: the visible windows (an error box has one of its
  # own) and a picture of it.
  if [ -n "${xvfb_pid:-}" ] && kill -0 "$xvfb_pid" 2>/dev/null && [ -n "${DISPLAY:-}" ]; then
    local w name
    for w in $(timeout 5 xdotool search --onlyvisible --name '' 2>/dev/null); do
      name=$(timeout 5 xdotool getwindowname "$w" 2>/dev/null) || continue
      [ -n "$name" ] && echo "visible window $w: $name" >&2
    done
    timeout 10 import -window root "$out/$prefix-failure.png" 2>/dev/null &&
      echo "screen at the failure: $out/$prefix-failure.png" >&2
  fi
  if [ -s "$out/$prefix-program.log" ]; then
    echo "--- program output:" >&2
    tail -n 100 "$out/$prefix-program.log" >&2
  fi
  exit 1
}

# driver_setup TOOL...: checks that the tools are there, empties the output
# files of this script, makes the work directory and sets up the cleanup.
xvfb_pid="" app_pid="" clip_pids=() cleanup_hook=""
driver_setup() {
  local tool
  for tool in Xvfb xdpyinfo xdotool xclip import diff timeout "$@"; do
    command -v "$tool" >/dev/null || fail "$tool is not installed (tools/install-deps.sh installs it)"
  done
  mkdir -p "$out"
  rm -f "$out/$prefix"-*
  work=$(mktemp -d)
  trap driver_cleanup EXIT
  trap 'exit 130' INT
  trap 'exit 143' TERM HUP
}
driver_cleanup() {
  local pid
  [ -n "$cleanup_hook" ] && "$cleanup_hook"
  stop_process "$app_pid"
  for pid in "${clip_pids[@]}"; do stop_process "$pid"; done
  stop_process "$xvfb_pid"
  rm -rf "$work"
}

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

# expected_lists DRIVER NUMBERS: the engine driver's output for the texts in
# the file NUMBERS, one column file per list and text (numbered in their
# order): $work/expected.K.I, I = 1 fractions, 2 ratios, 3 values, each
# without a line feed after its last line, as the lists are copied.
expected_lists() {
  local k i f count
  "$1" <"$2" >"$work/driver.out" || fail "$1 failed"
  awk -v dir="$work" '
    /^## / { n++; for (i = 1; i <= 3; i++) printf "" > (dir "/expected." n "." i); next }
    /^!! / { print "the engine failed on case " n ": " $0 > "/dev/stderr"; bad = 1; next }
    {
      if (split($0, col, "\t") != 3) { print "not three columns: " $0 > "/dev/stderr"; bad = 1; next }
      for (i = 1; i <= 3; i++) print col[i] >> (dir "/expected." n "." i)
    }
    END { exit bad }
  ' "$work/driver.out" || fail "unusable driver output"
  count=$(grep -c '' "$2")
  for ((k = 1; k <= count; k++)); do
    for i in 1 2 3; do
      f=$work/expected.$k.$i
      [ -s "$f" ] || fail "the driver lists nothing for text $k ($(sed -n "${k}p" "$2"))"
      printf '%s' "$(cat "$f")" >"$f.tmp" && mv "$f.tmp" "$f"
    done
  done
}

# expected_case_lists DRIVER: expected_lists for the numbers of the array
# cases ("NUMBER HOW" each). Neighbouring cases must give different values
# lists, or a search that never ran could not be told from one that did.
expected_case_lists() {
  local c k
  step="expected lists from the engine driver"
  for c in "${cases[@]}"; do printf '%s\n' "${c% *}"; done >"$work/numbers"
  expected_lists "$1" "$work/numbers"
  for ((k = 2; k <= ${#cases[@]}; k++)); do
    if cmp -s "$work/expected.$k.3" "$work/expected.$((k - 1)).3"; then
      fail "cases $((k - 1)) and $k give the same values list; reorder them"
    fi
  done
}

# start_program PROGRAM: a virtual X server of our own on the first free
# display, the program on it, its window found, large enough and focused.
start_program() {
  step="starting Xvfb"
  start_xvfb "$work" "$out/$prefix-xvfb.log" "$start_timeout" || fail "no X server"
  mkdir -m 700 "$work/runtime"
  echo "X server on $DISPLAY"
  step="starting the program"
  LC_ALL=C QT_QPA_PLATFORM=xcb XDG_RUNTIME_DIR="$work/runtime" "$1" >"$out/$prefix-program.log" 2>&1 &
  app_pid=$!
  wait_for_window
}

# wait_for_window: the program's window, found, checked and focused.
wait_for_window() {
  local geometry WIDTH HEIGHT
  find_window "$start_timeout" || fail "no window titled Rationary appeared within $start_timeout s"
  geometry=$(x xdotool getwindowgeometry --shell "$window") || exit 1
  eval "$geometry"
  echo "window $window: ${WIDTH}x${HEIGHT}"
  if [ "$WIDTH" -lt "$min_width" ] || [ "$HEIGHT" -lt "$min_height" ]; then
    fail "the window is ${WIDTH}x${HEIGHT}, too small for its controls (at least ${min_width}x${min_height})"
  fi
  # No window manager runs, so nobody else moves the keyboard focus.
  x xdotool windowfocus --sync "$window"
}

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
# read_copy [SECONDS]: prints the copied text; fails when the marker stays.
# With crlf_copies=1 (a Windows program's copies end their lines with CR LF)
# without the carriage returns.
crlf_copies=0
read_copy() {
  local deadline=$((SECONDS + ${1:-$copy_timeout})) text
  while [ "$SECONDS" -lt "$deadline" ]; do
    if text=$(timeout "$step_timeout" xclip -selection clipboard -t UTF8_STRING -o 2>/dev/null) &&
       [ "$text" != "$copy_marker" ]; then
      if [ "$crlf_copies" = 1 ]; then printf '%s' "$text" | tr -d '\r'; else printf '%s' "$text"; fi
      return 0
    fi
    sleep 0.05
  done
  return 1
}

# copy_list INDEX FILE [SECONDS]: the text of list INDEX (0 fractions,
# 1 ratios, 2 values) as the user copies it, into FILE. Fails when nothing
# was copied (within SECONDS, copy_timeout by default).
copy_list() {
  mark_clipboard
  click_at "${list_at[$1]}"
  x xdotool key ctrl+a ctrl+c
  read_copy "${3:-}" >"$2"
}

# type_number TEXT: clears the entry field, types TEXT and checks that the
# field shows it.
type_number() {
  local typed
  step="typing $1"
  click_at "$entry_at"
  x xdotool key ctrl+a BackSpace
  x xdotool type --delay 40 "$1"
  mark_clipboard
  x xdotool key ctrl+a ctrl+c
  typed=$(read_copy) || fail "the entry field copies nothing"
  [ "$typed" = "$1" ] || fail "the entry field shows '$typed'"
}

# Whether the search is over. It runs on the window's thread without pause:
# while it runs, that thread is runnable (state R) and the process's CPU time
# grows; idle, the thread sleeps in the event loop. The search is over once
# the thread has been seen asleep, with the CPU time standing still, in
# every sample for 0.6 s. The state tells a busy program that the machine
# starves of processor time (or a stopped one) from an idle one.
proc_sample() {  # prints "state ticks"
  local stat
  read -r stat <"/proc/$app_pid/stat" 2>/dev/null || { echo "gone 0"; return; }
  stat=${stat##*) }
  # shellcheck disable=SC2086
  set -- $stat
  echo "$1 $((${12} + ${13}))"
}
# wait_until_idle [SECONDS]
wait_until_idle() {
  local limit=${1:-$search_timeout}
  local deadline=$((SECONDS + limit)) quiet=0 state ticks before
  read -r state before < <(proc_sample)
  while [ "$quiet" -lt 6 ]; do
    [ "$SECONDS" -lt "$deadline" ] || fail "the program is still busy $limit s later"
    sleep 0.1
    read -r state ticks < <(proc_sample)
    [ "$state" != gone ] || fail "the program has ended"
    # Asleep (S): not running, nor stopped by a signal or a debugger.
    if [ "$state" = S ] && [ $((ticks - before)) -le 1 ]; then quiet=$((quiet + 1)); else quiet=0; fi
    before=$ticks
  done
}

# press_find HOW: presses Find by a click, by Alt+F, or by Space (when the
# button has the focus).
press_find() {
  step="pressing Find ($1)"
  case $1 in
    click) click_at "$find_at" ;;
    alt+f) x xdotool key alt+f ;;
    space) x xdotool key space ;;
    *) fail "unknown way to press Find: $1" ;;
  esac
}

# screenshot FILE: the window as at the start, the lists scrolled to their
# tops, the focus in the entry field and the pointer off the buttons, into
# FILE.
screenshot() {
  local i
  step="screenshot"
  # Undo the selections of the copies.
  for i in 0 1 2; do
    click_at "${list_at[i]}"
    x xdotool key ctrl+Home
  done
  click_at "$entry_at"
  x xdotool key End
  sleep 0.3
  x import -window "$window" "$1"
  [ -s "$1" ] || fail "no screenshot"
  echo "screenshot: $1"
}

# wait_for_values K: the values list fills as a search goes on; polls it
# until it reads as the expected list of text K, for search_timeout seconds.
wait_for_values() {
  local deadline=$((SECONDS + search_timeout))
  step="waiting for the search"
  while :; do
    if copy_list 2 "$work/actual.values" && cmp -s "$work/expected.$1.3" "$work/actual.values"; then return 0; fi
    if [ "$SECONDS" -ge "$deadline" ]; then
      diff -u --label expected --label "values list" "$work/expected.$1.3" "$work/actual.values" >&2 || true
      fail "the values list does not read as expected $search_timeout s after Find"
    fi
    sleep 0.2
  done
}

# compare_lists K: copies the three lists and compares them with the
# expected lists of text K.
compare_lists() {
  local i
  for i in 0 1 2; do
    step="copying the ${list_names[i]} list"
    copy_list "$i" "$work/actual.$i" || fail "nothing was copied"
    if ! cmp -s "$work/expected.$1.$((i + 1))" "$work/actual.$i"; then
      diff -u --label expected --label "${list_names[i]} list" "$work/expected.$1.$((i + 1))" "$work/actual.$i" >&2 || true
      fail "the ${list_names[i]} list differs"
    fi
  done
}

# search_and_compare K HOW: presses Find that way for case K, waits for the
# values list and, where it can be read, the search's end, and compares the
# three lists.
search_and_compare() {
  press_find "$2"
  wait_for_values "$1"
  if [ "$idle_check" = 1 ]; then wait_until_idle; fi
  compare_lists "$1"
}

# run_cases: every case of the array cases in turn, typed into the entry
# (type_number), Find pressed as the case says and the lists compared with
# the expected lists (expected_case_lists); after screenshot_case, a
# screenshot $out/$prefix-NUMBER.png.
run_cases() {
  local k number press started
  for ((k = 1; k <= ${#cases[@]}; k++)); do
    number=${cases[k - 1]% *}
    press=${cases[k - 1]#* }
    current=${number:-(empty)}
    started=$SECONDS
    kill -0 "$app_pid" 2>/dev/null || fail "the program has ended"
    type_number "$number"
    search_and_compare "$k" "$press"
    echo "$current: Find by $press, $(grep -c '' "$work/expected.$k.1") fractions as expected ($((SECONDS - started)) s)"
    if [ "$number" = "$screenshot_case" ]; then screenshot "$out/$prefix-$number.png"; fi
  done
  current=""
}

# wait_for_exit STATUS: the program ends within exit_timeout seconds with
# exit status STATUS.
wait_for_exit() {
  wait_for_end "$app_pid" "$exit_timeout" || fail "the program still runs $exit_timeout s later"
  app_pid=""
  [ "$exit_status" -eq "$1" ] || fail "the program ended with status $exit_status"
  echo "the program ended with status $exit_status"
}
