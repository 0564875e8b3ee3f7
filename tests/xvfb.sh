# shellcheck shell=sh
# Shell functions for the tests that need a real X server; sourced, POSIX sh.

# start_xvfb DIR LOG SECONDS
# Starts a virtual X server of its own, waits at most SECONDS for it, sets
# xvfb_pid and exports DISPLAY. Returns 1 with the reason on standard error
# when no server comes up.
# The display number is drawn at random from 1000-50999 rather than taken as
# the first free one: parallel tests start and stop servers all the time, and
# a number that a server is giving up at that moment is a bad one to take.
# A number in use makes Xvfb end at once, and the next attempt draws another;
# a server that reports its display (-displayfd, once it accepts
# connections) must also answer a client before it counts as up.
# -noreset: by default the server resets when its last client leaves, and a
# client that connects at that moment (a window manager started just after a
# check like the one here) is dropped with it.
start_xvfb() {
  xvfb_dir=$1
  xvfb_log=$2
  xvfb_wait=$3
  xvfb_attempt=0
  : >"$xvfb_log"
  while [ "$xvfb_attempt" -lt 5 ]; do
    xvfb_attempt=$((xvfb_attempt + 1))
    xvfb_number=$((1000 + $(od -An -N2 -tu2 /dev/urandom) % 50000))
    echo "--- attempt $xvfb_attempt: display :$xvfb_number" >>"$xvfb_log"
    rm -f "$xvfb_dir/display"
    Xvfb ":$xvfb_number" -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$xvfb_dir/display" 2>>"$xvfb_log" &
    xvfb_pid=$!
    xvfb_tries=0
    while [ ! -s "$xvfb_dir/display" ] && kill -0 "$xvfb_pid" 2>/dev/null; do
      xvfb_tries=$((xvfb_tries + 1))
      if [ "$xvfb_tries" -gt $((xvfb_wait * 10)) ]; then
        echo "Xvfb reported no display within $xvfb_wait s:" >&2
        cat "$xvfb_log" >&2
        return 1
      fi
      sleep 0.1
    done
    if [ -s "$xvfb_dir/display" ] &&
       timeout 10 xdpyinfo -display ":$xvfb_number" >/dev/null 2>>"$xvfb_log"; then
      DISPLAY=":$xvfb_number"
      export DISPLAY
      unset WAYLAND_DISPLAY
      return 0
    fi
    echo "--- no client could connect to :$xvfb_number" >>"$xvfb_log"
    kill "$xvfb_pid" 2>/dev/null || true
    wait "$xvfb_pid" 2>/dev/null || true
    xvfb_pid=""
  done
  echo "no X server came up in $xvfb_attempt attempts:" >&2
  cat "$xvfb_log" >&2
  return 1
}

# use_work_dir: sets work to a new private directory and makes the end of
# the script stop the program (app_pid) and the X server (xvfb_pid) where
# they still run and remove the directory; INT ends the script with 130,
# TERM and HUP with 143.
use_work_dir() {
  work=$(mktemp -d)
  xvfb_pid="" app_pid=""
  trap end_work_dir EXIT
  trap 'exit 130' INT
  trap 'exit 143' TERM HUP
}
end_work_dir() {
  stop_process "$app_pid"
  stop_process "$xvfb_pid"
  rm -rf "$work"
}

# stop_process PID: ends a process this script started, if it still runs.
stop_process() {
  if [ -n "$1" ]; then
    kill "$1" 2>/dev/null || true
    wait "$1" 2>/dev/null || true
  fi
}

# find_window SECONDS: sets window to the first visible window titled
# "Rationary" that appears within SECONDS; returns 1 when none does.
find_window() {
  window=$(timeout "$1" xdotool search --sync --onlyvisible --name '^Rationary$' | head -n 1) || true
  [ -n "$window" ]
}

# press_alt_e WINDOW: gives WINDOW the focus and types Alt+E, the Exit
# button's accelerator; returns 1 when the window takes no focus.
press_alt_e() {
  timeout 10 xdotool windowfocus --sync "$1" || return 1
  timeout 10 xdotool key --clearmodifiers alt+e
}

# wait_for_end PID SECONDS: waits at most SECONDS for the process PID, one
# this script started, to end, and sets exit_status to its exit status;
# returns 1 when it still runs then.
wait_for_end() {
  exit_tries=0
  while kill -0 "$1" 2>/dev/null; do
    exit_tries=$((exit_tries + 1))
    [ "$exit_tries" -le $(($2 * 10)) ] || return 1
    sleep 0.1
  done
  # shellcheck disable=SC2034  # read by the caller
  exit_status=0
  wait "$1" || exit_status=$?
}
