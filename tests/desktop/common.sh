# shellcheck shell=bash
# Shared by the desktop tests: a virtual X server, optionally with a real
# window manager (openbox), and the program's window on it.
# shellcheck source=tests/xvfb.sh
. "$(dirname "${BASH_SOURCE[0]}")/../xvfb.sh"

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

xvfb_pid='' wm_pid='' app_pid=''
desktop_cleanup() {
  stop_process "$app_pid"
  stop_process "$wm_pid"
  stop_process "$xvfb_pid"
}

# start_desktop WORK_DIR WM: Xvfb, and openbox on it when WM is "openbox";
# returns once the window manager has announced itself on the root window.
start_desktop() {
  local work=$1 wm=$2
  trap desktop_cleanup EXIT
  trap 'exit 1' TERM INT HUP
  mkdir -p "$work/runtime" "$work/config"
  chmod 700 "$work/runtime"
  export XDG_RUNTIME_DIR=$work/runtime XDG_CONFIG_HOME=$work/config
  start_xvfb "$work" "$work/xvfb.log" 10 || fail "no X server"
  if [ "$wm" = openbox ]; then
    openbox --sm-disable >"$work/openbox.log" 2>&1 &
    wm_pid=$!
    for _ in $(seq 100); do
      xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && return 0
      kill -0 "$wm_pid" 2>/dev/null || { cat "$work/openbox.log" >&2; fail "openbox ended"; }
      sleep 0.1
    done
    fail "openbox did not announce itself within 10 s"
  fi
}

# start_program LOG PROGRAM [ARGS...]: starts it on xcb and sets window to
# its visible window titled "Rationary".
start_program() {
  local log=$1
  shift
  QT_QPA_PLATFORM=xcb "$@" >"$log" 2>&1 &
  app_pid=$!
  if ! find_window 20; then
    cat "$log" >&2
    fail "no window titled Rationary appeared within 20 s"
  fi
}

# exit_program LOG: Alt+E, then the program must end with status 0.
exit_program() {
  local log=$1
  press_alt_e "$window" || fail "the window takes no focus"
  wait_for_end "$app_pid" 10 || { cat "$log" >&2; fail "the program still runs 10 s after Alt+E"; }
  app_pid=''
  [ "$exit_status" = 0 ] || { cat "$log" >&2; fail "the program ended with status $exit_status"; }
}
