#!/bin/bash
# rationary-cli --jobs=2 against --jobs=1, whole process, wall-clock, in one
# run: the same seeded numbers (0 to 999 with 1 to 12 decimals) read from a
# file, the answers to /dev/null, in json and in tsv. The two runs alternate
# ROUNDS times so that a change of the machine's load falls on both; the
# figures are the medians, the ratio that of the medians. The load (uptime)
# is shown before and after. Beside them, "halves": two --jobs=1 processes
# at once, each on half the numbers, the most that two processors of this
# machine give two programs that share nothing (on a virtual machine two busy
# processors are often each slower than one alone; each half pays its own
# start-up).
#   [PIN=1] bench/cli_jobs.sh BUILD_DIR [COUNT] [ROUNDS]
# e.g. bench/cli_jobs.sh build 100000 7
set -euo pipefail
build=$1 count=${2:-100000} rounds=${3:-7}
cli=$build/cli/rationary-cli
[ -x "$cli" ] || { echo "no program $cli (build it first)" >&2; exit 2; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

python3 - "$count" >"$work/numbers.txt" <<'EOF'
import random, sys
rng = random.Random(20261217)
for _ in range(int(sys.argv[1])):
    places = rng.randrange(1, 13)
    print(f"{rng.randrange(1000)}." + "".join(rng.choice("0123456789") for _ in range(places)))
EOF

# With PIN=1, on a machine with more than two processors, the runs are held
# to the two idlest over half a second: a two-processor machine's figure
# where the machine is not shared (on a busy shared machine another
# program's threads on those two cost --jobs=2 more than --jobs=1, so the
# runs are free by default).
pin=()
cpus=$(nproc)
if [ "${PIN:-0}" = 1 ] && [ "$cpus" -gt 2 ] && command -v taskset >/dev/null; then
  two=$(python3 - <<'EOF'
import os, time
def idle():
    with open("/proc/stat") as stat:
        return {int(f[0][3:]): int(f[4]) + int(f[5]) for f in (line.split() for line in stat)
                if f[0].startswith("cpu") and f[0] != "cpu"}
before = idle(); time.sleep(0.5); after = idle()
allowed = sorted(os.sched_getaffinity(0), key=lambda cpu: before.get(cpu, 0) - after.get(cpu, 0))
print(",".join(map(str, sorted(allowed[:2]))))
EOF
)
  pin=(taskset -c "$two")
  echo "processors: $cpus, the runs held to the two idlest, $two"
else
  echo "processors: $cpus (--jobs=2: two threads answer, the reading thread one of them)"
fi
echo "load before: $(uptime)"

# Prints "WALL CPU" in seconds of one run.
measure() {
  local times
  TIMEFORMAT='%R %U %S'
  times=$({ time "${pin[@]}" "$cli" "$@" <"$work/numbers.txt" >/dev/null 2>"$work/stderr"; } 2>&1)
  [ ! -s "$work/stderr" ] || { echo "rationary-cli $*: $(head -c 300 "$work/stderr")" >&2; exit 1; }
  awk '{ printf "%.4f %.4f\n", $1, $2 + $3 }' <<<"$times"
}

# The same for the two halves answered at once by two processes.
measure_halves() {
  local times
  TIMEFORMAT='%R %U %S'
  times=$({ time {
    "${pin[@]}" "$cli" "$@" <"$work/half1" >/dev/null 2>"$work/stderr1" &
    "${pin[@]}" "$cli" "$@" <"$work/half2" >/dev/null 2>"$work/stderr2"
    wait
  }; } 2>&1)
  if [ -s "$work/stderr1" ] || [ -s "$work/stderr2" ]; then
    echo "rationary-cli $* on a half: $(cat "$work/stderr1" "$work/stderr2" | head -c 300)" >&2
    exit 1
  fi
  awk '{ printf "%.4f %.4f\n", $1, $2 + $3 }' <<<"$times"
}

median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

half=$(((count + 1) / 2))
head -n "$half" "$work/numbers.txt" >"$work/half1"
tail -n +"$((half + 1))" "$work/numbers.txt" >"$work/half2"

printf '%-6s %-8s %12s %12s %14s\n' format jobs "wall s" "cpu s" "wall us/number"
for format in json tsv; do
  "$cli" --format=$format --jobs=1 <"$work/numbers.txt" >"$work/one"
  "$cli" --format=$format --jobs=2 <"$work/numbers.txt" >"$work/two"
  cmp -s "$work/one" "$work/two" || { echo "--format=$format: --jobs=2 differs from --jobs=1" >&2; exit 1; }
  : >"$work/times1"; : >"$work/times2"; : >"$work/timesh"
  for _ in $(seq "$rounds"); do
    measure --format=$format --jobs=1 >>"$work/times1"
    measure --format=$format --jobs=2 >>"$work/times2"
    measure_halves --format=$format --jobs=1 >>"$work/timesh"
  done
  for jobs in 1 2 h; do
    wall=$(cut -d' ' -f1 "$work/times$jobs" | median)
    cpu=$(cut -d' ' -f2 "$work/times$jobs" | median)
    name=--jobs=$jobs
    [ "$jobs" != h ] || name=halves
    printf '%-6s %-8s %12.4f %12.4f %14.3f\n' "$format" "$name" "$wall" "$cpu" \
      "$(awk -v w="$wall" -v n="$count" 'BEGIN { print w * 1e6 / n }')"
    eval "wall$jobs=$wall"
  done
  # shellcheck disable=SC2154  # set by the eval above
  awk -v a="$wall1" -v b="$wall2" -v h="$wallh" -v f="$format" 'BEGIN {
    printf "%-6s --jobs=2 is %.2fx --jobs=1 (goal 1.7x); two halves at once %.2fx\n", f, a / b, a / h }'
done
echo "load after: $(uptime)"
