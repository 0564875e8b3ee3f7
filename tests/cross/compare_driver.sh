#!/bin/sh
# A cross-built engine driver (the Windows one under Wine, a Linux one under
# qemu-user) must print exactly what the x86-64 Linux one prints for a corpus
# of target texts.
#   compare_driver.sh HOST_DRIVER CORPUS OUT_DIR [--crlf] -- RUNNER...
# RUNNER... runs the cross-built driver (wine.sh PREFIX engine_driver.exe;
# qemu-s390x engine_driver). --crlf: every line it writes must end in CR LF
# (the Windows C runtime), which is taken off before comparing.
set -eu
host=$1 corpus=$2 out=$3
shift 3
crlf=0
if [ "${1:-}" = --crlf ]; then crlf=1; shift; fi
[ "${1:-}" = -- ] || { echo "usage: compare_driver.sh HOST_DRIVER CORPUS OUT_DIR [--crlf] -- RUNNER..." >&2; exit 2; }
shift
mkdir -p "$out"
[ -s "$corpus" ] || { echo "no corpus $corpus" >&2; exit 1; }
echo "corpus: $(grep -c '' "$corpus") targets in $corpus"

"$host" <"$corpus" >"$out/host.out" || { echo "the x86-64 driver failed" >&2; exit 1; }
start=$(date +%s)
"$@" <"$corpus" >"$out/cross.raw" || { echo "the cross-built driver failed ($?): $*" >&2; exit 1; }
echo "cross-built driver: $(($(date +%s) - start)) s"

if [ "$crlf" = 1 ]; then
  bare=$(tr -d '\r' <"$out/cross.raw" | grep -c '' || true)
  ended=$(grep -c "$(printf '\r')\$" "$out/cross.raw" || true)
  if [ "$bare" != "$ended" ]; then
    echo "the cross-built driver wrote $bare lines, of which only $ended end in CR LF" >&2
    exit 1
  fi
  tr -d '\r' <"$out/cross.raw" >"$out/cross.out"
else
  cp "$out/cross.raw" "$out/cross.out"
fi
if ! cmp -s "$out/host.out" "$out/cross.out"; then
  echo "the cross-built driver's output differs from the x86-64 one's:" >&2
  diff -u --label x86-64 --label cross "$out/host.out" "$out/cross.out" | head -n 60 >&2
  exit 1
fi
echo "equal: $(grep -c '^## ' "$out/host.out") targets, $(grep -vc '^## ' "$out/host.out") lines"
