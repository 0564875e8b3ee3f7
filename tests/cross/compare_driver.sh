#!/bin/bash
# A cross-built engine driver (the Windows one under Wine, a Linux one under
# qemu-user) must print exactly what the x86-64 Linux one prints for a corpus
# of target texts.
#   compare_driver.sh HOST_DRIVER CORPUS OUT_DIR [--crlf] -- RUNNER...
# RUNNER... runs the cross-built driver (wine.sh PREFIX engine_driver.exe;
# qemu-s390x engine_driver). --crlf: every line it writes must end in CR LF
# (the Windows C runtime), which is taken off before comparing.
set -eu
# shellcheck source=tests/cross/runner_output.sh
. "$(dirname "$0")/runner_output.sh"
host=$1 corpus=$2 out=$3
runner_arguments "compare_driver.sh HOST_DRIVER CORPUS OUT_DIR [--crlf] -- RUNNER..." "$out" "$corpus" "${@:4}"
echo "corpus: $(grep -c '' "$corpus") targets in $corpus"

"$host" <"$corpus" >"$out/host.out" || { echo "the x86-64 driver failed" >&2; exit 1; }
start=$(date +%s)
"${runner[@]}" <"$corpus" >"$out/cross.raw" || { echo "the cross-built driver failed ($?): ${runner[*]}" >&2; exit 1; }
echo "cross-built driver: $(($(date +%s) - start)) s"

if [ "$crlf" = 1 ]; then
  without_cr "the cross-built driver wrote" "$out/cross.raw" "$out/cross.out" || exit 1
else
  cp "$out/cross.raw" "$out/cross.out"
fi
if ! cmp -s "$out/host.out" "$out/cross.out"; then
  echo "the cross-built driver's output differs from the x86-64 one's:" >&2
  diff -u --label x86-64 --label cross "$out/host.out" "$out/cross.out" | head -n 60 >&2
  exit 1
fi
echo "equal: $(grep -c '^## ' "$out/host.out") targets, $(grep -vc '^## ' "$out/host.out") lines"
