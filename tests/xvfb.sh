# shellcheck shell=sh
# Shell functions for the tests that need a real X server; sourced, POSIX sh.

# start_xvfb DIR LOG SECONDS
# Starts a virtual X server of its own on the first free display (-displayfd
# makes Xvfb pick it and report its number once it accepts connections),
# waits at most SECONDS for it, sets xvfb_pid and exports DISPLAY. Returns 1
# with the reason on standard error when the server does not come up.
start_xvfb() {
  xvfb_dir=$1
  xvfb_log=$2
  xvfb_wait=$3
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$xvfb_dir/display" 2>"$xvfb_log" &
  xvfb_pid=$!
  xvfb_tries=0
  while [ ! -s "$xvfb_dir/display" ]; do
    if ! kill -0 "$xvfb_pid" 2>/dev/null; then
      echo "Xvfb ended:" >&2
      cat "$xvfb_log" >&2
      return 1
    fi
    xvfb_tries=$((xvfb_tries + 1))
    if [ "$xvfb_tries" -gt $((xvfb_wait * 10)) ]; then
      echo "Xvfb reported no display within $xvfb_wait s" >&2
      return 1
    fi
    sleep 0.1
  done
  DISPLAY=":$(head -n 1 "$xvfb_dir/display")"
  export DISPLAY
  unset WAYLAND_DISPLAY
}

# stop_process PID: ends a process this script started, if it still runs.
stop_process() {
  if [ -n "$1" ]; then
    kill "$1" 2>/dev/null || true
    wait "$1" 2>/dev/null || true
  fi
}
