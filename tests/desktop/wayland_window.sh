#!/bin/bash
# The program on a Wayland session without any X server: Debian's weston
# with its headless backend is the compositor. Checks that the program runs
# on the toolkit's Wayland platform (its plugin is loaded, no X one), names
# its window "Rationary" with the desktop entry's name as the app id, and
# shows the window: weston's own screenshot (screenshot.png) must hold the
# window's face. Then the program is asked to end the way a session ends
# its programs (SIGTERM) and must end by that signal, not by a crash, with
# nothing on standard error. Headless weston has no input devices, so no key
# or click can reach the window here.
#   wayland_window.sh PROGRAM APP_ID OUT_DIR
set -euo pipefail
program=$1 app_id=$2 out=$3

fail() {
  echo "FAIL: $*" >&2
  exit 1
}
stop() {
  if [ -n "$1" ]; then
    kill "$1" 2>/dev/null || true
    wait "$1" 2>/dev/null || true
  fi
}
weston_pid='' app_pid=''
trap 'stop "$app_pid"; stop "$weston_pid"' EXIT
trap 'exit 1' TERM INT HUP

rm -rf "$out"
mkdir -p "$out/runtime" "$out/shots"
chmod 700 "$out/runtime"
export XDG_RUNTIME_DIR=$out/runtime
unset DISPLAY WAYLAND_DISPLAY
socket=rationary-test

weston --backend=headless-backend.so --use-pixman --debug --socket=$socket --width=1024 --height=768 \
  --idle-time=0 >"$out/weston.log" 2>&1 &
weston_pid=$!
for _ in $(seq 100); do
  [ -S "$XDG_RUNTIME_DIR/$socket" ] && break
  kill -0 "$weston_pid" 2>/dev/null || { cat "$out/weston.log" >&2; fail "weston ended"; }
  sleep 0.1
done
[ -S "$XDG_RUNTIME_DIR/$socket" ] || fail "weston made no socket $socket within 10 s"
export WAYLAND_DISPLAY=$socket

# The window's face: its background grey (239,239,239) over a large part of
# its 627 x 379 pixels; the empty desktop has none of it.
face_pixels() {
  convert "$1" -fill black +opaque 'rgb(239,239,239)' -fill white -opaque 'rgb(239,239,239)' \
    -format '%[fx:int(mean*w*h+0.5)]' info:
}
screenshot() {  # the path of a new screenshot of weston's output
  rm -f "$out/shots"/*.png
  (cd "$out/shots" && weston-screenshooter >/dev/null 2>&1) || return 1
  ls "$out/shots"/*.png 2>/dev/null | head -n 1
}
empty=$(screenshot) || fail "weston-screenshooter took no screenshot"
[ "$(face_pixels "$empty")" -lt 1000 ] || fail "the empty desktop already looks like the window"

QT_QPA_PLATFORM=wayland WAYLAND_DEBUG=client "$program" >"$out/app.out" 2>"$out/app.err" &
app_pid=$!
shown=''
for _ in $(seq 100); do
  kill -0 "$app_pid" 2>/dev/null || { cat "$out/app.err" >&2; fail "the program ended on its own"; }
  if shot=$(screenshot) && [ "$(face_pixels "$shot")" -ge 40000 ]; then
    shown=$shot
    break
  fi
  sleep 0.2
done
[ -n "$shown" ] || { tail -n 20 "$out/app.err" >&2; fail "no window appeared on weston's output within 20 s"; }
cp "$shown" "$out/screenshot.png"
echo "window shown: $out/screenshot.png ($(face_pixels "$shown") pixels of its face)"

maps=$(cat "/proc/$app_pid/maps")
grep -q 'platforms/libqwayland' <<<"$maps" || fail "the toolkit's Wayland platform plugin is not loaded"
! grep -q 'platforms/libqxcb' <<<"$maps" || fail "the X platform plugin is loaded"
grep -q "xdg_toplevel@[0-9]*\.set_app_id(\"$app_id\")" "$out/app.err" ||
  fail "the window's app id is not $app_id"
grep -q 'xdg_toplevel@[0-9]*\.set_title("Rationary")' "$out/app.err" || fail "the window is not titled Rationary"
echo "on the wayland platform, app id $app_id, title Rationary"

kill -TERM "$app_pid"
rc=0
wait "$app_pid" || rc=$?
app_pid=''
[ "$rc" = 143 ] || { tail -n 20 "$out/app.err" >&2; fail "the program ended with status $rc, not by the SIGTERM sent"; }
messages=$(grep -Ev '^\[ *[0-9]+\.[0-9]+\] ' "$out/app.err" || true)
[ -z "$messages" ] || fail "the program wrote on standard error: $messages"
echo "ended by SIGTERM, nothing on standard error"
