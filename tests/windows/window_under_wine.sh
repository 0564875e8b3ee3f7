#!/bin/bash
# The Windows program under Wine on a virtual X server of its own, driven
# from outside with synthetic keyboard and mouse input (xdotool) and read
# back through the clipboard (xclip), as a person at the screen would use it:
#  - start-up: one window titled Rationary, 627 x 379 and centred on the
#    screen, the entry field empty and focused, the three lists empty;
#  - the empty entry's Find (target 0), then for each number of a table:
#    clear the entry, type the number, press Find (a click or Alt+F), and
#    copy each list (click, Ctrl+A, Ctrl+C) to compare it with the column
#    that the Linux engine driver lists for the same text;
#  - Tab moves from the entry past the first list to Find; there Enter and
#    Escape press nothing and Space presses Find;
#  - Cancel while idle (Alt+C) changes nothing and the next Find runs to its
#    end; a number too large for the search shows the engine's message in an
#    error box captioned Rationary, and the window carries on;
#  - About shows a message box captioned Rationary with the About text and
#    one OK button;
#  - Alt+E ends the program with status 0; a second start ends by a click on
#    the window's close box, also with status 0.
# Screenshots of the window after a search and of the About box are kept.
#  - the x87 control word of the running program's window thread is 0x037F
#    (64-bit precision, round to nearest), read by the probe.
#   window_under_wine.sh PROGRAM.exe HOST_ENGINE_DRIVER WINE_SH PREFIX PROBE.exe OUT_DIR ABOUT_NOTICE ABOUT_ADDRESS
set -euo pipefail
# shellcheck source=tests/e2e/window_driver.sh
. "$(dirname "$0")/../e2e/window_driver.sh"

program=$1
driver=$2
wine_sh=$3
wine_prefix=$4
probe_exe=$5
out=$6
about_notice=$7
about_address=$8
prefix=window         # the names of the output files: window-failure.png, ...
crlf_copies=1
idle_check=0         # the process started here is Wine's launcher, not the program

# The table of the Linux window's test, after the empty entry (target 0);
# the last neighbours too must give different lists.
cases=(" click" "${typed_cases[@]}" "1.41421356237 click")
too_large=123456789012345678901234567890

# The outer size of the window and the client positions of what is clicked:
# the caption bar (19 pixels) and the 4-pixel frame lie outside the client
# area, so a client point (x, y) is at (x + 4, y + 23) in the window.
form_width=627 form_height=379
entry_at="180 65"
find_at="348 67"
about_at="564 67"
list_at=("104 295" "304 295" "504 295")  # fractions, ratios, values
list_names=(fractions ratios values)
close_box_at="$((form_width - 13)) 12"

# Timeouts in seconds.
start_timeout=60    # Xvfb and the window appear (Wine's first start in a prefix is slow)
step_timeout=10     # one xdotool or xclip call
copy_timeout=5      # the clipboard holds what Ctrl+C copied
empty_wait=2        # how long a copy of an empty list is waited for
search_timeout=30   # the values list reads as expected
exit_timeout=15     # the program ends after Alt+E or the close box
quiet_wait=1.5      # how long a key that must press nothing is given

driver_setup
[ -f "$program" ] || fail "no program $program"
[ -x "$driver" ] || fail "no engine driver $driver"
# Wine's desktop process for this X server goes with the Wine server.
stop_wine() {
  "$wine_sh" "$wine_prefix" --stop 2>/dev/null || true
}
cleanup_hook=stop_wine

# The expected lists: the engine driver's output for all numbers, one column
# file per list and case (numbered in the order of the cases).
expected_case_lists "$driver"
too_large_message=$(printf '%s\n' "$too_large" | "$driver" | sed -n 's/^!! //p')
[ -n "$too_large_message" ] || fail "the driver reports no failure for $too_large"

step="starting Xvfb"
start_xvfb "$work" "$out/window-xvfb.log" "$start_timeout" || fail "no X server"
echo "X server on $DISPLAY"

# start_program: starts it under Wine, sets app_pid and window.
start_program() {
  step="starting the program"
  "$wine_sh" "$wine_prefix" "$program" >"$out/window-program.log" 2>&1 &
  app_pid=$!
  find_window "$start_timeout" || fail "no window titled Rationary appeared within $start_timeout s"
  # No window manager runs, so nobody else moves the keyboard focus.
  x xdotool windowfocus --sync "$window"
}

# wait_for_exit WHAT: the program must end with status 0 within exit_timeout.
wait_for_exit() {
  wait_for_end "$app_pid" "$exit_timeout" || fail "the program still runs $exit_timeout s after $1"
  app_pid=""
  [ "$exit_status" -eq 0 ] || fail "the program ended with status $exit_status after $1"
  echo "the program ended with status 0 after $1"
}

# The entry's text as the user copies it.
copy_entry() {
  mark_clipboard
  x xdotool key ctrl+a ctrl+c
  read_copy
}

# The visible windows titled Rationary other than the main window: message boxes.
message_box() {
  local w
  for w in $(timeout "$step_timeout" xdotool search --onlyvisible --name '^Rationary$' 2>/dev/null); do
    [ "$w" != "$window" ] && { echo "$w"; return 0; }
  done
  return 1
}
# probe ARGS...: the window probe under Wine (see probe/window_probe.cpp).
probe() {
  WINE_TIMEOUT=$step_timeout "$wine_sh" "$wine_prefix" "$probe_exe" "$@"
}
# check_box WHAT FILE [SCREENSHOT]: waits for a message box, writes what the
# probe reads of it (caption, text, buttons, owner) into FILE, and closes it
# with Enter, which presses its one button.
check_box() {
  local box="" t
  for ((t = 0; t < step_timeout * 10; t++)); do
    box=$(message_box) && break
    sleep 0.1
  done
  [ -n "$box" ] || fail "no message box captioned Rationary appeared for $1"
  probe box Rationary | tr -d '\r' >"$2" || fail "the probe finds no box for $1"
  if [ -n "${3:-}" ]; then x import -window "$box" "$3"; fi
  x xdotool windowfocus --sync "$box"
  x xdotool key Return
  for ((t = 0; t < step_timeout * 10; t++)); do
    message_box >/dev/null || break
    sleep 0.1
  done
  message_box >/dev/null && fail "the $1 box is still open after Enter"
  x xdotool windowfocus --sync "$window"
}
# expect_box FILE WHAT TEXT_FILE: the box had the caption Rationary, the text
# of TEXT_FILE, one OK button, and its owner (the main window) was disabled.
expect_box() {
  {
    echo "caption: Rationary"
    sed '1s/^/text: /' "$3"
    echo "button: OK"
    echo "owner: disabled"
  } >"$work/box-expected"
  # The probe lists the children in Z order; compare as sets of lines, but
  # keep the text's own lines in order.
  if ! diff -u --label expected --label "$2 box" <(sort "$work/box-expected") <(sort "$1") >&2; then
    fail "the $2 box is not as expected"
  fi
}

# --- start-up ---
start_program
step="start-up geometry"
eval "$(x xdotool getwindowgeometry --shell "$window")"
screen=$(x xdotool getdisplaygeometry)
echo "window $window: ${WIDTH}x${HEIGHT} at $X,$Y on a ${screen% *}x${screen#* } screen"
[ "$WIDTH" -eq "$form_width" ] && [ "$HEIGHT" -eq "$form_height" ] ||
  fail "the window is ${WIDTH}x${HEIGHT}, not ${form_width}x${form_height}"
centre_x=$(((${screen% *} - form_width) / 2)) centre_y=$(((${screen#* } - form_height) / 2))
[ $((X - centre_x)) -le 1 ] && [ $((centre_x - X)) -le 1 ] && [ $((Y - centre_y)) -le 1 ] &&
  [ $((centre_y - Y)) -le 1 ] || fail "the window is at $X,$Y, not centred at $centre_x,$centre_y"

step="start-up focus"
# Typed without a click, the text lands in the entry field only if it has
# the focus; copied back, it shows that the field was empty.
x xdotool type --delay 40 "7"
[ "$(copy_entry)" = 7 ] || fail "typing at start-up does not land in an empty entry field"
step="start-up lists"
for i in 0 1 2; do
  if copy_list "$i" "$work/start.$i" "$empty_wait"; then
    fail "the ${list_names[i]} list is not empty at start-up: $(cat "$work/start.$i")"
  fi
done

step="x87 control word"
cw=$(probe x87 Rationary | tr -d '\r') || fail "the probe cannot read the window thread's x87 control word"
[ "$cw" = "x87 control word: 0x037F" ] || fail "$cw, not 0x037F"
echo "running program: $cw"

# --- the table ---
# type_number TEXT: replaces the entry's text by TEXT.
type_number() {
  step="typing the number"
  click_at "$entry_at"
  x xdotool key ctrl+a BackSpace
  if [ -n "$1" ]; then x xdotool type --delay 40 "$1"; fi
  if [ -n "$1" ]; then
    local typed
    typed=$(copy_entry) || fail "the entry field copies nothing"
    [ "$typed" = "$1" ] || fail "the entry field shows '$typed'"
  fi
}

run_cases
last=${#cases[@]}

# --- Tab, Enter, Escape, Space ---
# The lists show the last case; the entry gets the first number of the table
# again. Enter and Escape on Find must leave the lists as they are; Space
# presses Find.
step="keyboard on Find"
again=2
type_number "${cases[again - 1]% *}"
step="Enter on Find"
x xdotool key Tab Tab
x xdotool key Return
sleep "$quiet_wait"
copy_list 2 "$work/after-enter" || fail "the values list copies nothing after Enter"
cmp -s "$work/expected.$last.3" "$work/after-enter" || fail "Enter pressed a button: the lists changed"
type_number "${cases[again - 1]% *}"
step="Escape on Find"
x xdotool key Tab Tab Escape
sleep "$quiet_wait"
kill -0 "$app_pid" 2>/dev/null || fail "Escape ended the program"
message_box >/dev/null && fail "Escape opened a box"
copy_list 2 "$work/after-escape" || fail "the values list copies nothing after Escape"
cmp -s "$work/expected.$last.3" "$work/after-escape" || fail "Escape pressed a button: the lists changed"
type_number "${cases[again - 1]% *}"
x xdotool key Tab Tab
search_and_compare "$again" space
echo "Tab reaches Find past the first list; Enter and Escape press nothing there, Space presses Find"

# --- Cancel while idle, then Find ---
step="Cancel while idle"
type_number "${cases[last - 1]% *}"
step="Cancel while idle"
x xdotool key alt+c
sleep "$quiet_wait"
copy_list 2 "$work/after-cancel" || fail "the values list copies nothing after Cancel"
cmp -s "$work/expected.$again.3" "$work/after-cancel" || fail "Cancel changed the lists"
click_at "$entry_at"
search_and_compare "$last" alt+f
echo "Cancel while idle changes nothing; the next Find runs to its end"

# --- a number too large: the error box ---
step="a number too large"
type_number "$too_large"
step="a number too large"
click_at "$find_at"
check_box "the too-large number" "$work/error-box"
printf '%s\n' "$too_large_message" >"$work/error-expected"
expect_box "$work/error-box" error "$work/error-expected"
type_number "${cases[again - 1]% *}"
search_and_compare "$again" click
echo "too large: the box says \"$too_large_message\"; the window carries on"

# --- About ---
step="About"
click_at "$about_at"
check_box About "$work/about-box" "$out/window-about.png"
printf '%s\n%s\n' "$about_notice" "$about_address" >"$work/about-expected"
expect_box "$work/about-box" About "$work/about-expected"
echo "About: captioned Rationary, the About text, one OK; screenshot: $out/window-about.png"

# --- Exit, then the close box ---
step="exit by Alt+E"
x xdotool key alt+e
wait_for_exit Alt+E
start_program
step="the close box"
click_at "$close_box_at"
wait_for_exit "a click on the close box"
