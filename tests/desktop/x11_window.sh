#!/bin/bash
# The program's window on X11 as a desktop sees it, on a bare X server and
# under a real window manager (openbox):
#  - its outer size and place: under openbox the frame it reports
#    (_NET_FRAME_EXTENTS) plus the client area is exactly 627 x 379 and
#    centred on the screen, and the window manager's own frame window agrees;
#    without a window manager the client area is 619 x 345, centred;
#  - what ties it to its launcher: WM_CLASS's class is the desktop entry's
#    StartupWMClass, which is the entry's file name without ".desktop";
#  - its icon: _NET_WM_ICON holds the 32 x 32 icon that the package installs.
# Saves a screenshot of the screen (window-<wm>.png).
#   x11_window.sh PROGRAM DESKTOP_FILE ICON_32_PNG OUT_DIR bare|openbox
set -euo pipefail
. "$(dirname "$0")/common.sh"
program=$1 desktop=$2 icon=$3 out=$4 wm=$5
rm -rf "$out/$wm"
work=$out/$wm
mkdir -p "$work"

start_desktop "$work" "$wm"
start_program "$work/app.log" "$program"
echo "window $window under ${wm}"

screen=$(xdpyinfo | awk '/dimensions:/ { print $2 }')
screen_w=${screen%x*} screen_h=${screen#*x}

client_geometry() {  # x y width height of the client area, in root coordinates
  xwininfo -id "$window" | awk '
    /Absolute upper-left X:/ { x = $4 } /Absolute upper-left Y:/ { y = $4 }
    /^ *Width:/ { w = $2 } /^ *Height:/ { h = $2 } END { print x, y, w, h }'
}
frame_extents() {  # left right top bottom, or nothing
  xprop -id "$window" _NET_FRAME_EXTENTS | sed -n 's/.*= *//p' | tr -d ','
}

if [ "$wm" = openbox ]; then
  # The window is framed after it is mapped; the program then sizes it anew.
  outer=''
  for _ in $(seq 50); do
    read -r x y w h < <(client_geometry)
    ext=$(frame_extents)
    if [ -n "$ext" ]; then
      read -r l r t b <<<"$ext"
      outer="$((x - l)) $((y - t)) $((w + l + r)) $((h + t + b))"
      [ "${outer#* * }" = "627 379" ] && break
    fi
    sleep 0.1
  done
  [ -n "$outer" ] || fail "openbox reported no _NET_FRAME_EXTENTS"
  echo "client $x,$y ${w}x$h, frame extents $l $r $t $b, outer $outer"
  read -r ox oy ow oh <<<"$outer"
  [ "$ow x $oh" = "627 x 379" ] || fail "the outer size is ${ow}x$oh, not 627x379"
  # The frame window openbox drew: the client's top-level ancestor.
  root=$(xwininfo -root | awk '/Window id:/ { print $4 }')
  top=$(printf '0x%x' "$window")
  while :; do
    parent=$(xwininfo -children -id "$top" | awk '/Parent window id:/ { print $4 }')
    [ "$parent" = "$root" ] && break
    top=$parent
  done
  frame=$(xwininfo -id "$top" | awk '
    /Absolute upper-left X:/ { x = $4 } /Absolute upper-left Y:/ { y = $4 }
    /^ *Width:/ { w = $2 } /^ *Height:/ { h = $2 } END { print x, y, w, h }')
  echo "openbox's frame window $top: $frame"
  [ "$frame" = "$outer" ] || fail "openbox's frame window is at $frame, not at $outer"
  seen_x=$ox seen_y=$oy seen_w=$ow seen_h=$oh
else
  read -r x y w h < <(client_geometry)
  echo "client $x,$y ${w}x$h"
  [ -z "$(frame_extents)" ] || fail "a frame is reported without a window manager: $(frame_extents)"
  [ "$w x $h" = "619 x 345" ] || fail "the client area is ${w}x$h, not 619x345"
  seen_x=$x seen_y=$y seen_w=$w seen_h=$h
fi
# Centred: equal margins left and right, above and below, to a pixel.
dx=$(((screen_w - seen_w) - 2 * seen_x)) dy=$(((screen_h - seen_h) - 2 * seen_y))
[ "${dx#-}" -le 1 ] && [ "${dy#-}" -le 1 ] ||
  fail "the window at $seen_x,$seen_y ${seen_w}x$seen_h is not centred on the ${screen} screen"

# The launcher's match.
wm_class=$(xprop -id "$window" WM_CLASS | sed -n 's/.*= //p')
echo "WM_CLASS $wm_class"
class=$(sed 's/^"[^"]*", "\(.*\)"$/\1/' <<<"$wm_class")
startup_class=$(awk -F= '/^StartupWMClass=/ { print $2 }' "$desktop")
[ -n "$startup_class" ] || fail "$desktop has no StartupWMClass"
[ "$class" = "$startup_class" ] || fail "WM_CLASS's class '$class' is not the entry's StartupWMClass '$startup_class'"
[ "$class" = "$(basename "$desktop" .desktop)" ] || fail "WM_CLASS's class '$class' is not the entry's name"

# The icon.
xprop -notype -id "$window" 32c _NET_WM_ICON >"$work/icon.txt"
convert "$icon" -depth 8 "rgba:$work/icon.rgba"
python3 "$(dirname "$0")/icon_matches.py" "$work/icon.txt" "$work/icon.rgba" 32 ||
  fail "_NET_WM_ICON does not hold the installed 32x32 icon $icon"

sleep 0.3  # let it paint
import -window root "$out/window-$wm.png"
echo "screenshot: $out/window-$wm.png"
exit_program "$work/app.log"
