#!/usr/bin/env bash
# Builds the engine fuzzer (or, with --exact, the exact core's; with
# --expression, the exact expression syntax's; with --real, the real
# numbers') with clang (in
# build-fuzz) and runs it for the given number of seconds, on one core, on a
# copy of the committed seed corpus in a scratch folder: the committed corpus
# never grows. A crash leaves its reproducer in the scratch folder's artifacts
# and makes the script fail.
#   fuzz/run-fuzz.sh [--exact | --expression | --real] <seconds>
# RATIONARY_FUZZ_BUILD overrides the build folder, RATIONARY_FUZZ_RUN the
# scratch folder; extra arguments after the seconds go to the fuzzer.
set -euo pipefail

# The target, its seed corpus, dictionary, longest input and the seconds
# one input may take.
target=fuzz_engine corpus=corpus dict=engine.dict max_len=1100 timeout=10
if [ "${1:-}" = --exact ]; then
  target=fuzz_exact corpus=exact-corpus dict=exact.dict max_len=2000
  shift
elif [ "${1:-}" = --expression ]; then
  target=fuzz_expression corpus=expression-corpus dict=expression.dict max_len=400
  shift
elif [ "${1:-}" = --real ]; then
  # Each input runs seven queries at two bounds and five enclosures,
  # sanitized: some 30 times a query's work, and a query on a number whose
  # steps reach the limits (tan(2^80000) needs pi to 80,000 bits) takes
  # half a second unsanitized.
  target=fuzz_real corpus=real-corpus dict=real.dict max_len=200 timeout=120
  shift
fi
if [ $# -lt 1 ] || ! [[ "$1" =~ ^[0-9]+$ ]]; then
  echo "usage: $0 [--exact | --expression | --real] <seconds> [libFuzzer options...]" >&2
  exit 2
fi
seconds="$1"; shift

root="$(cd "$(dirname "$0")/.." && pwd)"
build="${RATIONARY_FUZZ_BUILD:-$root/build-fuzz}"
run="${RATIONARY_FUZZ_RUN:-$build/run-$(date +%Y%m%d-%H%M%S)}"

cmake -S "$root" -B "$build" -G Ninja \
  -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DRATIONARY_FUZZ=ON -DRATIONARY_GUI=OFF -DRATIONARY_TESTS=OFF -DRATIONARY_BENCH=OFF >/dev/null
cmake --build "$build" -j 1 --target "$target"

mkdir -p "$run/corpus" "$run/artifacts"
cp -R "$root/fuzz/$corpus/." "$run/corpus/"
log="$run/fuzz.log"
echo "fuzzing for ${seconds}s in $run"

set +e
ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1}" \
UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1}" \
  "$build/fuzz/$target" -max_total_time="$seconds" -max_len="$max_len" -timeout="$timeout" -report_slow_units="$timeout" \
  -print_final_stats=1 -dict="$root/fuzz/$dict" -artifact_prefix="$run/artifacts/" \
  "$@" "$run/corpus" 2>&1 | tee "$log"
status=${PIPESTATUS[0]}
set -e

echo
echo "== summary ($log)"
grep -E '^#[0-9]+' "$log" | tail -n 1 || true
grep -E '^Done [0-9]+ runs' "$log" || true
grep -E '^stat::(number_of_executed_units|average_exec_per_sec|new_units_added|peak_rss_mb)' "$log" || true
echo "corpus: $(find "$run/corpus" -type f | wc -l) inputs in $run/corpus"

reproducers="$(find "$run/artifacts" -type f)"
if [ "$status" -ne 0 ] || [ -n "$reproducers" ]; then
  echo "FAILED (fuzzer exit status $status); reproducers:" >&2
  for file in $reproducers; do echo "  $file" >&2; done
  exit 1
fi
echo "no fault found"
