#!/bin/sh
# One entry point for people and CI.
#   ./build.sh run   install what is missing, build, start the window
#   ./build.sh test  install what is missing, build, run every test (the
#                    Windows build's under Wine too)
#   ./build.sh windows  install what is missing, cross-build the Windows
#                    programs, their zip and installer into build-windows/
#   ./build.sh web   install what is missing, build the page into build-web/
#                    (open build-web/index.html through any static server)
set -eu
cd "$(dirname "$0")"
mode="${1:-test}"

case "$mode" in
  test|windows) ./tools/install-deps.sh windows ;;
  web) ./tools/install-deps.sh web ;;
  *) ./tools/install-deps.sh ;;
esac

JOBS="$(nproc 2>/dev/null || echo 2)"

configure() {
  dir="$1"; shift
  cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
}

configure_and_build() {
  configure "$@"
  cmake --build "$1" -j "$JOBS"
}

build_windows() {
  configure_and_build build-windows -DCMAKE_TOOLCHAIN_FILE=cmake/toolchain-mingw-w64-x86_64.cmake \
    -DRATIONARY_GUI=ON -DRATIONARY_TESTS=ON -DRATIONARY_BENCH=OFF -DRATIONARY_SANITIZE=OFF
}

# The page: the engine and the companion in WebAssembly, with Debian's
# emscripten (which finds its node modules only through NODE_PATH).
build_web() {
  NODE_PATH=/usr/share/nodejs emcmake cmake -S . -B build-web -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
  NODE_PATH=/usr/share/nodejs cmake --build build-web -j "$JOBS"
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
    if [ "${RATIONARY_SKIP_WINDOWS:-0}" = 1 ]; then
      echo "RATIONARY_SKIP_WINDOWS=1: the Windows build and its tests under Wine are SKIPPED" >&2
    else
      build_windows
      ctest --test-dir build-windows --output-on-failure -j "$JOBS"
    fi
    if [ "${RATIONARY_SKIP_SANITIZE:-0}" != 1 ]; then
      configure_and_build build-asan -DRATIONARY_GUI=ON -DRATIONARY_TESTS=ON -DRATIONARY_SANITIZE=ON -DRATIONARY_BENCH=OFF
      ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
        ctest --test-dir build-asan --output-on-failure -j "$JOBS" -LE nosan
    fi
    ;;
  windows)
    build_windows
    echo "Windows programs, zip and installer:"
    ls -l build-windows/windows/*.exe build-windows/windows/*.zip 2>/dev/null || true
    ;;
  web)
    build_web
    python3 tests/web/site_size.py build-web 800
    echo "The page: build-web/index.html; serve it, e.g. python3 -m http.server -d build-web 8000"
    ;;
  *)
    echo "usage: $0 run|test|windows|web" >&2
    exit 2
    ;;
esac
