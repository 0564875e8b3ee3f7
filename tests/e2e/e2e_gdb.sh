#!/bin/bash
# Real X input during a running search. A search takes milliseconds, too
# short to act in by hand, so the program runs under gdb (batch mode,
# non-stop: only the window's thread stops) with a breakpoint in the walk at
# a chosen denominator. While it is stopped there, xdotool sends the input (a
# click, Alt+C, typing, a second Find, the window manager's close request,
# About); then the program goes on, its own pump dispatches the input inside
# the search, and the lists are read back with xclip.
#
# The pump dispatches at most once per clock tick, so the input runs at a
# later denominator than the one stopped at. gdb logs, for every handler that
# ran, how many searches were running and the denominator of the innermost
# one (gdb_actions.py); the engine's replay of exactly those actions
# (replay_driver) gives the lists the window must show.
#   e2e_gdb.sh PROGRAM REPLAY_DRIVER CLOSE_REQUEST SEARCH_SOURCE OUT_DIR
set -euo pipefail
program=$1
replay=$2
close_request=$3
search_source=$4
out=$5
prefix=e2e-gdb
# shellcheck source=tests/e2e/window_driver.sh
. "$(dirname "$0")/window_driver.sh"
here=$(cd "$(dirname "$0")" && pwd)

gdb_pid=""
stop_gdb() { stop_process "$gdb_pid"; gdb_pid=""; }
show_gdb_log() {
  if [ -s "${gdb_log:-}" ]; then
    echo "--- gdb log:" >&2
    tail -n 60 "$gdb_log" >&2
  fi
}
cleanup_hook=stop_gdb
fail_hook=show_gdb_log

driver_setup gdb readelf
# gdb needs the debug information to find q (build.sh builds RelWithDebInfo).
if ! readelf -S "$program" | grep -q '\.debug_info'; then
  echo "$program has no debug information: skipped"
  exit 77
fi
for f in "$program" "$replay" "$close_request"; do [ -x "$f" ] || fail "no program $f"; done
# The line of the walk's pump call; gdb stops at the next line with code,
# where q is the denominator whose pump call has just returned.
pump_line=$(grep -n '(\*pump)();' "$search_source" | head -n 1 | cut -d: -f1)
[ -n "$pump_line" ] || fail "no pump call found in $search_source"
# The build may record source paths relative to the tree (a file prefix
# map); gdb matches the last components of the name either way.
source_name=engine/$(basename "$search_source")

step="starting Xvfb"
start_xvfb "$work" "$out/$prefix-xvfb.log" "$start_timeout" || fail "no X server"
mkdir -m 700 "$work/runtime"
echo "X server on $DISPLAY"

case_timeout=60  # one case, from the start of the program to its end

# start_under_gdb STOPS...: the program under gdb, which stops the walk at
# each STOP ("Q ACTION_FILE", in the order given; each is armed once the one
# before it has been reached) and runs the action file while it is stopped.
start_under_gdb() {
  local k=0 stop q file
  gdb_log=$work/gdb.log
  : >"$gdb_log"
  {
    echo "set pagination off"
    echo "set confirm off"
    echo "set non-stop on"
    # The engine lives in the shared library: the breakpoints are set once
    # it is loaded, at main.
    echo "tbreak main"
    echo "run"
    echo "set \$log_file = \"$gdb_log\""
    echo "set \$stage = 0"
    echo "source $here/gdb_actions.py"
    for stop in "$@"; do
      read -r q file <<<"$stop"
      echo "tbreak $source_name:$pump_line if q == $q && \$stage == $k"
      echo "commands"
      echo "silent"
      echo "python LOG.write(\"STOP $((k + 1)) at q = $q\\n\")"
      echo "shell bash $file"
      echo "python LOG.write(\"RESUMED $((k + 1))\\n\")"
      echo "set \$stage = $((k + 1))"
      echo "continue"
      echo "end"
      k=$((k + 1))
    done
    echo "continue"
  } >"$work/gdb.commands"
  step="starting the program under gdb"
  LC_ALL=C QT_QPA_PLATFORM=xcb XDG_RUNTIME_DIR="$work/runtime" \
    timeout "$case_timeout" gdb -q -batch -x "$work/gdb.commands" "$program" >>"$gdb_log" 2>&1 &
  gdb_pid=$!
  wait_for_window
  if grep -E '^(No source file|Function ".*" not defined|No symbol)' "$gdb_log" >&2; then
    fail "gdb could not set its breakpoints"
  fi
  echo "$window" >"$work/window"
  app_pid=$(x xdotool getwindowpid "$window")
  [ -n "$app_pid" ] || fail "no process for window $window"
}

# action_file NAME COMMAND...: a shell file that gdb runs while the program
# is stopped ($window in it is the program's window); it ends with a pause,
# so that the X server has delivered the input to the program's event
# reader before the program goes on.
action_file() {
  local file=$work/action.$1
  shift
  {
    echo "export DISPLAY=$DISPLAY"
    echo "set -e"
    echo "window=\$(cat $work/window)"
    printf '%s\n' "$@"
    echo "sleep 0.3"
  } >"$file"
  echo "$file"
}

# wait_in_log PATTERN: until the gdb log has a line matching PATTERN.
wait_in_log() {
  local deadline=$((SECONDS + search_timeout))
  until grep -q -- "$1" "$gdb_log"; do
    [ "$SECONDS" -lt "$deadline" ] || fail "gdb logged no '$1' within $search_timeout s"
    kill -0 "$gdb_pid" 2>/dev/null || grep -q -- "$1" "$gdb_log" || fail "gdb ended without logging '$1'"
    sleep 0.1
  done
}

# The lists the window must show: the engine's replay of the logged actions.
replay_lists() {
  awk '$1 == "EVENT" && ($2 == "find" || $2 == "cancel" || $2 == "type") {
         line = $3 " " $4 " " $2
         if ($2 == "type") { text = $0; sub(/^EVENT type [0-9]+ [0-9]+ ?/, "", text); line = line " " text }
         print line
       }' "$gdb_log" >"$work/replay.in"
  "$replay" <"$work/replay.in" >"$work/replay.out" || {
    cat "$work/replay.in" >&2
    fail "the replay refused the logged actions"
  }
  for i in 1 2 3; do
    cut -f "$i" "$work/replay.out" >"$work/expected.1.$i"
    printf '%s' "$(cat "$work/expected.1.$i")" >"$work/expected.1.$i.tmp" && mv "$work/expected.1.$i.tmp" "$work/expected.1.$i"
  done
  [ -s "$work/expected.1.1" ] || fail "the replay lists nothing"
}

# The handlers logged in the search, as "kind@depth:q", for the report.
logged_actions() {
  awk '$1 == "EVENT" && $2 != "hit" && $3 > 0 {
         if ($2 == "type") { if (!n++) at = $3 ":q=" $4; next }
         printf "%s%s@%d:q=%d", sep, $2, $3, $4; sep = " "
       }
       END { if (n) printf "%styping@%s (%d changes)", sep, at, n }' "$gdb_log"
}

# The program ends (Alt+E, or by itself after an exit request), then gdb.
expect_exit_status_0() {
  local deadline=$((SECONDS + exit_timeout))
  while kill -0 "$gdb_pid" 2>/dev/null; do
    [ "$SECONDS" -lt "$deadline" ] || fail "the program still runs $exit_timeout s later"
    sleep 0.1
  done
  wait "$gdb_pid" 2>/dev/null || true
  gdb_pid="" app_pid=""
  grep -q '^\[Inferior 1 (process [0-9]*) exited normally\]' "$gdb_log" ||
    fail "the program did not end with status 0: $(grep -E '^\[Inferior|signal' "$gdb_log" | tail -n 2)"
}

# Types the number and presses Find.
start_search() {
  type_number 3.14159
  step="pressing Find ($1)"
  case $1 in
    click) click_at "$find_at" ;;
    alt+f) x xdotool key alt+f ;;
  esac
}

# The lists read back equal the replay's.
check_lists_against_replay() {
  step="waiting for the search"
  wait_until_idle
  replay_lists
  compare_lists 1
}

cases=(
  "Cancel by a click"
  "Cancel by Alt+C"
  "typing retargets the rest of the walk"
  "a nested Find"
  "Cancel inside a nested Find"
  "Exit during a search"
  "the close box during a search"
  "About during a search"
)
for current in "${cases[@]}"; do
  started=$SECONDS
  case $current in
    "Cancel by a click")
      start_under_gdb "150 $(action_file cancel "xdotool mousemove --window \$window $cancel_at click 1")"
      start_search click
      wait_in_log "RESUMED 1"
      check_lists_against_replay
      ;;
    "Cancel by Alt+C")
      start_under_gdb "150 $(action_file alt-c "xdotool key alt+c")"
      start_search alt+f
      wait_in_log "RESUMED 1"
      check_lists_against_replay
      ;;
    "typing retargets the rest of the walk")
      start_under_gdb "150 $(action_file retarget "xdotool mousemove --window \$window $entry_at click 1" \
        "xdotool key ctrl+a BackSpace" "xdotool type --delay 0 0.001")"
      start_search click
      wait_in_log "RESUMED 1"
      check_lists_against_replay
      ;;
    "a nested Find")
      start_under_gdb "150 $(action_file find "xdotool mousemove --window \$window $find_at click 1")"
      start_search click
      wait_in_log "RESUMED 1"
      check_lists_against_replay
      grep -q '^EVENT find 1 ' "$gdb_log" || fail "no Find ran inside the search"
      ;;
    "Cancel inside a nested Find")
      start_under_gdb "150 $(action_file find "xdotool mousemove --window \$window $find_at click 1")" \
        "300 $(action_file cancel "xdotool key alt+c")"
      start_search alt+f
      wait_in_log "RESUMED 2"
      check_lists_against_replay
      grep -q '^EVENT cancel 2 ' "$gdb_log" || fail "the Cancel did not run inside the nested search"
      ;;
    "Exit during a search" | "the close box during a search")
      if [ "$current" = "Exit during a search" ]; then
        request=$(action_file exit "xdotool mousemove --window \$window $exit_at click 1")
      else
        request=$(action_file close "$close_request \$window")
      fi
      start_under_gdb "150 $request"
      start_search click
      wait_in_log "RESUMED 1"
      step="waiting for the end"
      expect_exit_status_0
      # The search went on after the exit request and listed its fractions
      # to the last one, exactly as the replay does.
      replay_lists
      awk '$1 == "EVENT" && $2 == "terminate" { t = NR; depth = $3 }
           $1 == "EVENT" && $2 == "hit" && t { print $5 }
           END { if (!t) exit 1; if (depth != 1) exit 2 }' "$gdb_log" >"$work/hits.after" ||
        fail "the exit request did not run inside the search"
      awk -F '\t' '{ split($1, f, " / "); print f[1] "/" f[2] }' "$work/replay.out" >"$work/hits.expected"
      [ "$(tail -n 1 "$work/hits.after")" = "$(tail -n 1 "$work/hits.expected")" ] ||
        fail "after the exit request the search did not list up to $(tail -n 1 "$work/hits.expected")"
      grep '^EVENT hit' "$gdb_log" | awk '{ print $5 }' | cmp -s - "$work/hits.expected" ||
        fail "the fractions listed differ from the replay's: $(grep '^EVENT hit' "$gdb_log" | awk '{ print $5 }' | tr '\n' ' ')"
      if [ "$current" = "Exit during a search" ]; then
        grep -q '^EVENT exit 1 ' "$gdb_log" || fail "Exit did not run inside the search"
      else
        grep -q '^EVENT exit' "$gdb_log" && fail "the close request ran the Exit handler"
      fi
      echo "$current: $(logged_actions); the search listed on to $(tail -n 1 "$work/hits.after"), then status 0 ($((SECONDS - started)) s)"
      continue
      ;;
    "About during a search")
      start_under_gdb "150 $(action_file about "xdotool mousemove --window \$window $about_at click 1")"
      start_search click
      wait_in_log "EVENT about 1 "
      step="waiting for the About box"
      deadline=$((SECONDS + step_timeout))
      box=""
      while [ -z "$box" ]; do
        [ "$SECONDS" -lt "$deadline" ] || fail "no About box appeared"
        box=$(timeout "$step_timeout" xdotool search --onlyvisible --name '^Rationary$' 2>/dev/null | grep -v "^$window\$" | head -n 1) || true
        sleep 0.1
      done
      # While the box is open the search stands still: the program sleeps
      # and lists nothing more.
      hits_before=$(grep -c '^EVENT hit' "$gdb_log")
      wait_until_idle
      sleep 1
      [ "$(grep -c '^EVENT hit' "$gdb_log")" = "$hits_before" ] || fail "the search went on while the About box was open"
      read -r state _ < <(proc_sample)
      [ "$state" != R ] || fail "the program is busy while the About box is open"
      x import -window root "$out/$prefix-about.png"
      step="closing the About box"
      x xdotool windowfocus --sync "$box"
      x xdotool key Return
      x xdotool windowfocus --sync "$window"
      check_lists_against_replay
      [ "$(grep -c '^EVENT hit' "$gdb_log")" -gt "$hits_before" ] || fail "the search did not go on after the About box"
      ;;
  esac
  echo "$current: $(logged_actions); $(grep -c '' "$work/expected.1.1") fractions as the replay lists ($((SECONDS - started)) s)"
  step="exit by Alt+E"
  x xdotool key alt+e
  expect_exit_status_0
done
current=""
echo "screenshot of the About box during a search: $out/$prefix-about.png"
