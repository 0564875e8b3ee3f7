#!/bin/sh
# Runs a Windows program under Wine in the test prefix of the build tree.
#   wine.sh PREFIX PROGRAM.exe [ARGUMENTS...]   runs it; its status is the program's
#   wine.sh PREFIX --create                     makes the prefix anew
#   wine.sh PREFIX --stop                       ends the prefix's Wine server
# No Mono or Gecko install prompts, no Wine debug output. Every run is
# bounded in time (WINE_TIMEOUT seconds, 600 unless set).
set -eu
prefix=$1
shift
WINEPREFIX=$prefix
WINEDEBUG=-all
WINEDLLOVERRIDES="mscoree,mshtml="
export WINEPREFIX WINEDEBUG WINEDLLOVERRIDES
limit=${WINE_TIMEOUT:-600}

for tool in wine wineboot wineserver timeout; do
  if ! command -v "$tool" >/dev/null; then
    echo "$tool is not installed (./tools/install-deps.sh windows installs it)" >&2
    exit 1
  fi
done

case "${1:-}" in
  --create)
    timeout 30 wineserver -k 2>/dev/null || true
    rm -rf "$prefix"
    mkdir -p "$(dirname "$prefix")"
    start=$(date +%s)
    # Without a display, wineboot shows no progress window.
    if ! env -u DISPLAY timeout "$limit" wineboot -i >"$prefix.log" 2>&1; then
      echo "wineboot -i failed or took more than $limit s:" >&2
      cat "$prefix.log" >&2
      exit 1
    fi
    # Wine draws the windows' frames and caption bars itself, as Windows
    # does, rather than leaving them to a window manager (the tests run
    # none): the X window is then the whole outer window, close box included.
    if ! timeout "$limit" wine reg add 'HKCU\Software\Wine\X11 Driver' /v Decorated /d N /f >>"$prefix.log" 2>&1; then
      echo "could not set up the prefix's window frames:" >&2
      cat "$prefix.log" >&2
      exit 1
    fi
    timeout 60 wineserver -w || true
    [ -f "$prefix/system.reg" ] || { echo "wineboot made no prefix in $prefix" >&2; cat "$prefix.log" >&2; exit 1; }
    echo "Wine prefix $prefix made in $(($(date +%s) - start)) s ($(wine --version))"
    ;;
  --stop)
    [ -d "$prefix" ] && timeout 30 wineserver -k 2>/dev/null || true
    ;;
  *)
    [ -f "$prefix/system.reg" ] || { echo "no Wine prefix in $prefix (the fixture that makes it did not run)" >&2; exit 1; }
    exec timeout "$limit" wine "$@"
    ;;
esac
