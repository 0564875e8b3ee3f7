#!/bin/sh
# One entry point for people and CI.
#   ./build.sh run   install what is missing, build, start the window
#   ./build.sh test  install what is missing, build, run every test
set -eu
cd "$(dirname "$0")"
mode="${1:-test}"

./tools/install-deps.sh

JOBS="$(nproc 2>/dev/null || echo 2)"

configure() {
  dir="$1"; shift
  cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
}

configure_and_build() {
  configure "$@"
  cmake --build "$1" -j "$JOBS"
}

case "$mode" in
  run)
    configure build -DRATIONARY_GUI=ON
    cmake --build build -j "$JOBS" --target rationary
    exe=build/shell/rationary
    if [ ! -x "$exe" ]; then
      echo "The window is not built yet: $exe is missing." >&2
      exit 1
    fi
    if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
      echo "No display: DISPLAY and WAYLAND_DISPLAY are both unset." >&2
      echo "Run it on a desktop session, or under a virtual X server:" >&2
      echo "  xvfb-run -a $exe" >&2
      exit 1
    fi
    exec "$exe"
    ;;
  test)
    configure_and_build build -DRATIONARY_GUI=ON -DRATIONARY_TESTS=ON -DRATIONARY_BENCH=ON -DRATIONARY_SANITIZE=OFF
    ctest --test-dir build --output-on-failure -j "$JOBS"
    if [ "${RATIONARY_SKIP_SANITIZE:-0}" != 1 ]; then
      configure_and_build build-asan -DRATIONARY_GUI=ON -DRATIONARY_TESTS=ON -DRATIONARY_SANITIZE=ON -DRATIONARY_BENCH=OFF
      ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
        ctest --test-dir build-asan --output-on-failure -j "$JOBS" -LE nosan
    fi
    ;;
  *)
    echo "usage: $0 run|test" >&2
    exit 2
    ;;
esac
