#!/bin/bash
# The program where no window can be opened: for each environment of the
# table it must write exactly the expected line on standard error, nothing on
# standard output, and end with exit status 1 (not by a signal, as the
# toolkit's abort would). Then the other side: a platform that needs no
# display starts, and a platform list whose first entry fails falls back to
# the next one that works (a virtual X server of its own) and opens the
# window.
#   shell_no_display.sh PROGRAM
set -euo pipefail
# shellcheck source=tests/xvfb.sh
. "$(dirname "$0")/../xvfb.sh"
program=$1

use_work_dir

failures=0
fail() {
  echo "FAIL $*" >&2
  failures=$((failures + 1))
}

# An X display number that no server uses.
n=99
while [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ]; do n=$((n + 1)); done
dead=":$n"
mkdir -m 700 "$work/runtime"  # a runtime directory without a Wayland socket

start_hint="Start it from a desktop session, or under a virtual X server: xvfb-run -a $program"
start_hint_x="Start it from a desktop session, or under a virtual X server: QT_QPA_PLATFORM=xcb xvfb-run -a $program"
lead="rationary: No display to open the window on:"

# name | environment (env arguments) | expected standard error
cases=(
  "no display at all|-u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM|$lead DISPLAY and WAYLAND_DISPLAY are both unset. $start_hint"
  "X display without a server|-u WAYLAND_DISPLAY -u QT_QPA_PLATFORM DISPLAY=$dead|$lead the X display \"$dead\" cannot be opened. $start_hint"
  "X display on a host that does not exist|-u WAYLAND_DISPLAY -u QT_QPA_PLATFORM DISPLAY=nowhere.invalid:0|$lead the X display \"nowhere.invalid:0\" cannot be opened. $start_hint"
  "X asked for, DISPLAY unset|-u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb|$lead DISPLAY is unset (QT_QPA_PLATFORM=xcb). $start_hint"
  "Wayland asked for, no compositor, DISPLAY set|-u WAYLAND_DISPLAY DISPLAY=$dead QT_QPA_PLATFORM=wayland XDG_RUNTIME_DIR=$work/runtime|$lead the Wayland display \"wayland-0\" cannot be opened (QT_QPA_PLATFORM=wayland). $start_hint_x"
  "Wayland display named, no compositor|DISPLAY=$dead QT_QPA_PLATFORM=wayland WAYLAND_DISPLAY=wayland-test XDG_RUNTIME_DIR=$work/runtime|$lead the Wayland display \"wayland-test\" cannot be opened (QT_QPA_PLATFORM=wayland). $start_hint_x"
  "Wayland asked for, no runtime directory|-u WAYLAND_DISPLAY -u XDG_RUNTIME_DIR DISPLAY=$dead QT_QPA_PLATFORM=wayland-egl|$lead the Wayland display \"wayland-0\" cannot be opened, as XDG_RUNTIME_DIR is unset (QT_QPA_PLATFORM=wayland-egl). $start_hint_x"
  "a list of platforms, none of which connects|-u WAYLAND_DISPLAY DISPLAY=$dead QT_QPA_PLATFORM=wayland;xcb XDG_RUNTIME_DIR=$work/runtime|$lead the Wayland display \"wayland-0\" cannot be opened; the X display \"$dead\" cannot be opened (QT_QPA_PLATFORM=wayland;xcb). $start_hint"
  "a Wayland session without a compositor, then X|-u WAYLAND_DISPLAY -u QT_QPA_PLATFORM DISPLAY=$dead XDG_SESSION_TYPE=wayland XDG_RUNTIME_DIR=$work/runtime|$lead the Wayland display \"wayland-0\" cannot be opened; the X display \"$dead\" cannot be opened. $start_hint"
)

for c in "${cases[@]}"; do
  IFS='|' read -r name environment expected <<<"$c"
  status=0
  # shellcheck disable=SC2086
  timeout 60 env $environment "$program" >"$work/out" 2>"$work/err" </dev/null || status=$?
  if [ "$status" -ne 1 ]; then
    if [ "$status" -gt 128 ]; then
      fail "$name: ended by signal $((status - 128)) (status $status), not with status 1"
    else
      fail "$name: exit status $status, not 1"
    fi
  fi
  [ -s "$work/out" ] && fail "$name: wrote on standard output: $(head -c 500 "$work/out")"
  if [ "$(cat "$work/err")" != "$expected" ] || [ "$(grep -c '' "$work/err")" -ne 1 ]; then
    fail "$name: standard error reads"
    cat "$work/err" >&2
    echo "--- instead of" >&2
    echo "$expected" >&2
  fi
  echo "$name: status $status"
done

# A platform that needs no display starts and keeps running.
env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR="$work/runtime" \
  "$program" >"$work/offscreen.log" 2>&1 &
app_pid=$!
sleep 2
if kill -0 "$app_pid" 2>/dev/null; then
  echo "offscreen without a display: running"
else
  status=0
  wait "$app_pid" || status=$?
  fail "offscreen without a display: ended with status $status"
  cat "$work/offscreen.log" >&2
fi
stop_process "$app_pid"
app_pid=""

# A list whose Wayland entry fails falls back to X, where the window opens.
if start_xvfb "$work" "$work/xvfb.log" 30; then
  env -u WAYLAND_DISPLAY QT_QPA_PLATFORM="wayland;xcb" XDG_RUNTIME_DIR="$work/runtime" \
    "$program" >"$work/fallback.log" 2>&1 &
  app_pid=$!
  if ! find_window 30; then
    fail "wayland;xcb with only X: no window appeared"
    cat "$work/fallback.log" >&2
  else
    press_alt_e "$window" || true
    if ! wait_for_end "$app_pid" 10; then
      fail "wayland;xcb with only X: still running 10 s after Alt+E"
    else
      [ "$exit_status" -eq 0 ] || fail "wayland;xcb with only X: ended with status $exit_status"
      echo "wayland;xcb with only X: the window opened, Alt+E ended it with status $exit_status"
    fi
    app_pid=""
  fi
else
  fail "no X server for the fallback case"
fi

if [ "$failures" -gt 0 ]; then
  echo "$failures failures" >&2
  exit 1
fi
