#!/bin/bash
# The x87 control word of running Windows programs under Wine.
#  - x87_startup_check.exe: its TLS callback sets 0x027F before the C
#    runtime's constructors; at main the start-up code must have made it
#    0x037F (64-bit precision, round to nearest, exceptions masked). It then
#    sets 0x007F and waits; the probe must read 0x007F from the suspended
#    thread, which shows that it reads the running thread's own value.
#  - Any further PROGRAM.exe (a console program reading standard input):
#    started with its input held open, the probe must read 0x037F.
#   x87_under_wine.sh WINE_SH PREFIX PROBE.exe CHECK.exe OUT_DIR [PROGRAM.exe...]
set -euo pipefail
wine_sh=$1 prefix=$2 probe=$3 check=$4 out=$5
shift 5
mkdir -p "$out"
timeout_s=30

work=$(mktemp -d)
holder="" app=""
cleanup() {
  [ -n "$holder" ] && kill "$holder" 2>/dev/null
  [ -n "$app" ] && kill "$app" 2>/dev/null
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# start EXE: runs it under Wine with standard input from a FIFO held open
# (so that it waits in its read), output to $out/NAME.out.
start() {
  local name
  name=$(basename "$1")
  rm -f "$work/in"
  mkfifo "$work/in"
  sleep 600 >"$work/in" &
  holder=$!
  "$wine_sh" "$prefix" "$1" <"$work/in" >"$out/$name.out" 2>&1 &
  app=$!
}
stop() {
  kill "$holder" 2>/dev/null || true
  wait "$holder" 2>/dev/null || true
  holder=""
  local status=0
  wait "$app" || status=$?
  app=""
  [ "$status" -eq 0 ] || { echo "FAIL: $1 ended with status $status" >&2; exit 1; }
}
# wait_for FILE TEXT: until FILE has a line TEXT (CR removed), at most timeout_s.
wait_for() {
  local t
  for ((t = 0; t < timeout_s * 10; t++)); do
    tr -d '\r' <"$1" | grep -qx "$2" && return 0
    sleep 0.1
  done
  echo "FAIL: no line '$2' in $1 within $timeout_s s; it holds:" >&2
  cat "$1" >&2
  exit 1
}
# probe_reads EXE WORD: what the probe reads of the running EXE.
probe_reads() {
  local got
  got=$(WINE_TIMEOUT=$timeout_s "$wine_sh" "$prefix" "$probe" x87-console "$(basename "$1")" | tr -d '\r') ||
    { echo "FAIL: the probe cannot read $(basename "$1")'s control word" >&2; exit 1; }
  [ "$got" = "x87 control word: $2" ] || { echo "FAIL: the probe reads '$got' in $(basename "$1"), not $2" >&2; exit 1; }
  echo "$(basename "$1") running: $got"
}

start "$check"
wait_for "$out/$(basename "$check").out" "now: 0x007F"
tr -d '\r' <"$out/$(basename "$check").out"
grep -qx "before constructors: 0x027F" <(tr -d '\r' <"$out/$(basename "$check").out") ||
  { echo "FAIL: the TLS callback did not run before the constructors" >&2; exit 1; }
grep -qx "at main: 0x037F" <(tr -d '\r' <"$out/$(basename "$check").out") ||
  { echo "FAIL: the start-up code did not set 0x037F before main" >&2; exit 1; }
probe_reads "$check" 0x007F
stop "$check"

for program in "$@"; do
  start "$program"
  # The program is up once it waits for input; the probe reads it then.
  sleep 2
  kill -0 "$app" 2>/dev/null || { echo "FAIL: $program ended early:" >&2; cat "$out/$(basename "$program").out" >&2; exit 1; }
  probe_reads "$program" 0x037F
  stop "$program"
done
