#!/bin/bash
# Real key events from xdotool on an X server: in the entry, Alt with a
# printable key that is no accelerator types nothing (Alt+A, Alt+X, Alt+1,
# Alt+Shift+S), while AltGr text still types and Alt+F still presses Find,
# whose list is then copied out.
#
# AltGr is the server's own: its keymap (pc105) puts "<", ">", "|" and "¦" on
# the four levels of the ISO key beside the left Shift, level three and four
# behind ISO_Level3_Shift (AltGr), which xdotool holds down to type "¦". The
# keymap is the server's default because this Xvfb ignores every keymap
# change a client asks for (setxkbmap, xkbcomp and xmodmap alike).
#   x11_keys.sh PROGRAM OUT_DIR
set -euo pipefail
. "$(dirname "$0")/common.sh"
program=$1 out=$2
rm -rf "$out"
mkdir -p "$out"

clip_pids=()
cleanup() {
  for pid in "${clip_pids[@]}"; do stop_process "$pid"; done
  desktop_cleanup
}
start_desktop "$out" bare
trap cleanup EXIT
xkbcomp -w0 "$DISPLAY" - | grep -A3 'key <LSGT>' | grep -q 'less, *greater, *bar, *brokenbar' ||
  fail "the server's keymap has no AltGr level on the ISO key"
start_program "$out/app.log" "$program"
timeout 10 xdotool windowfocus --sync "$window" || fail "the window takes no focus"

# copy_focused: what Ctrl+A, Ctrl+C copy from the focused control. A marker
# goes on the clipboard first, so that a copy that did not happen cannot
# pass for one.
copy_focused() {
  local marker="rationary-keys-$RANDOM$RANDOM" text
  printf '%s' "$marker" | xclip -quiet -selection clipboard -i 2>/dev/null &
  clip_pids+=($!)
  for _ in $(seq 100); do
    [ "$(timeout 5 xclip -selection clipboard -o 2>/dev/null)" = "$marker" ] && break
    sleep 0.05
  done
  xdotool key --clearmodifiers ctrl+a ctrl+c
  for _ in $(seq 100); do
    if text=$(timeout 5 xclip -selection clipboard -t UTF8_STRING -o 2>/dev/null) && [ "$text" != "$marker" ]; then
      printf '%s' "$text"
      return 0
    fi
    sleep 0.05
  done
  fail "nothing was copied"
}

xdotool key 1 period 5
xdotool key alt+a alt+x alt+1 alt+shift+s
# AltGr+Shift on the ISO key: xdotool presses ISO_Level3_Shift and Shift.
xdotool key brokenbar
sleep 0.3
entry=$(copy_focused)
echo "entry: '$entry'"
[ "$entry" = "1.5¦" ] || fail "the entry holds '$entry', expected '1.5¦' (Alt keys type nothing, AltGr text types)"

xdotool key --clearmodifiers End alt+f
sleep 0.5
xdotool key --clearmodifiers Tab  # to the fractions list
fractions=$(copy_focused)
echo "fractions: '$fractions'"
[ "$fractions" = "3 / 2" ] || fail "after Alt+F the fractions list holds '$fractions', expected '3 / 2'"

exit_program "$out/app.log"
