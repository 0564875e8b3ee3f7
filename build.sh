#!/bin/sh
# One entry point for people and CI.
#   ./build.sh run   install what is missing, build, start the window
#   ./build.sh test  install what is missing, build, run every test (the
#                    Windows build's under Wine, the Linux cross builds'
#                    under qemu too)
#   ./build.sh windows  install what is missing, cross-build the Windows
#                    programs, their zip and installer into build-windows/
#   ./build.sh cross ARCH  install what is missing, cross-build the engine,
#                    rationary-cli and their tests for Linux on ARCH (arm64,
#                    armhf, ppc64el, s390x) into build-ARCH/; arm64 also
#                    the window and build-arm64/rationary_<version>_arm64.deb
#   ./build.sh web   install what is missing, build the page into build-web/
#                    (open build-web/index.html through any static server)
set -eu
cd "$(dirname "$0")"
mode="${1:-test}"

# The Linux cross builds, run here under qemu-user.
CROSS_ARCHES="arm64 armhf ppc64el s390x"
cross_arch() {
  case "${1:-}" in
    arm64|armhf|ppc64el|s390x) ;;
    *)
      echo "usage: $0 cross ARCH, ARCH one of: $CROSS_ARCHES" >&2
      exit 2
      ;;
  esac
}
# The test run takes the cross builds unless RATIONARY_SKIP_CROSS=1; the
# arm64 window and its package only with RATIONARY_CROSS_WINDOW=1, for its
# Qt is some 160 arm64 multiarch packages on a fresh machine
# (`./build.sh cross arm64` always makes them).
cross_in_test() {
  [ "${RATIONARY_SKIP_CROSS:-0}" != 1 ]
}
# RATIONARY_CROSS_ARCHES="s390x armhf" takes only those.
TEST_CROSS_ARCHES="${RATIONARY_CROSS_ARCHES:-$CROSS_ARCHES}"
cross_window_in_test() {
  [ "${RATIONARY_CROSS_WINDOW:-0}" = 1 ]
}

case "$mode" in
  test)
    if cross_in_test; then
      window=""
      if cross_window_in_test; then window=arm64-window; fi
      # shellcheck disable=SC2086
      ./tools/install-deps.sh windows cross $TEST_CROSS_ARCHES $window
    else
      ./tools/install-deps.sh windows
    fi
    ;;
  windows) ./tools/install-deps.sh windows ;;
  cross)
    cross_arch "${2:-}"
    if [ "$2" = arm64 ]; then
      ./tools/install-deps.sh cross arm64 arm64-window
    else
      ./tools/install-deps.sh cross "$2"
    fi
    ;;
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

# build_windows HOST_TOOLS: the Windows programs and their tests in
# build-windows/, with the native tools of the native build HOST_TOOLS when
# given (the test run's build/), else of build-windows/host/.
build_windows() {
  configure_and_build build-windows -DCMAKE_TOOLCHAIN_FILE=cmake/toolchain-mingw-w64-x86_64.cmake \
    -DRATIONARY_GUI=ON -DRATIONARY_TESTS=ON -DRATIONARY_BENCH=OFF -DRATIONARY_SANITIZE=OFF \
    -DRATIONARY_HOST_TOOLS_BUILT="$1"
}

# build_cross ARCH WINDOW HOST_TOOLS: build-ARCH/ for Linux on ARCH
# (cmake/toolchain-linux-ARCH.cmake), its tests included; with WINDOW=ON (arm64
# only, whose Qt is installed as multiarch packages) the window, its package
# and the Debian package's hardening flags. The native tools that the cross
# builds run come from the native build HOST_TOOLS when given (the test run's
# build/), else they are built once, in build-host/.
build_cross() {
  start=$(date +%s)
  configure_and_build "build-$1" -DCMAKE_TOOLCHAIN_FILE="cmake/toolchain-linux-$1.cmake" \
    -DRATIONARY_GUI="$2" -DRATIONARY_DISTRO_FLAGS="$2" -DRATIONARY_TESTS=ON -DRATIONARY_BENCH=OFF \
    -DRATIONARY_SANITIZE=OFF -DRATIONARY_HOST_BUILD_DIR="$PWD/build-host" -DRATIONARY_HOST_TOOLS_BUILT="$3"
  echo "build-$1: built in $(($(date +%s) - start)) s"
}

# test_cross ARCH: the tests of build-ARCH under qemu-user.
test_cross() {
  start=$(date +%s)
  ctest --test-dir "build-$1" --output-on-failure -j "$JOBS"
  echo "build-$1: tested under qemu in $(($(date +%s) - start)) s"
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
      build_windows "$PWD/build"
      ctest --test-dir build-windows --output-on-failure -j "$JOBS"
    fi
    if [ "${RATIONARY_SKIP_SANITIZE:-0}" != 1 ]; then
      configure_and_build build-asan -DRATIONARY_GUI=ON -DRATIONARY_TESTS=ON -DRATIONARY_SANITIZE=ON -DRATIONARY_BENCH=OFF
      ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
        ctest --test-dir build-asan --output-on-failure -j "$JOBS" -LE nosan
    fi
    if cross_in_test; then
      for arch in $TEST_CROSS_ARCHES; do
        cross_arch "$arch"
        window=OFF
        if [ "$arch" = arm64 ] && cross_window_in_test; then window=ON; fi
        build_cross "$arch" "$window" "$PWD/build"
        test_cross "$arch"
      done
      if ! cross_window_in_test; then
        echo "The arm64 window and its package are not built (RATIONARY_CROSS_WINDOW=1 adds them)" >&2
      fi
    else
      echo "RATIONARY_SKIP_CROSS=1: the Linux cross builds ($CROSS_ARCHES) and their tests under qemu are SKIPPED" >&2
    fi
    ;;
  windows)
    build_windows ""
    echo "Windows programs, zip and installer:"
    ls -l build-windows/windows/*.exe build-windows/windows/*.zip 2>/dev/null || true
    ;;
  cross)
    window=OFF
    if [ "$2" = arm64 ]; then window=ON; fi
    build_cross "$2" "$window" ""
    if [ "$2" = arm64 ]; then
      (cd build-arm64 && cpack -G DEB)
      echo "The arm64 package:"
      ls -l build-arm64/rationary_*_arm64.deb
    fi
    echo "Run the programs here with qemu-user, e.g. $(sed -n 's/^set(RATIONARY_CROSS_EMULATOR \(.*\))$/\1/p' "cmake/toolchain-linux-$2.cmake") build-$2/cli/rationary-cli 3.14159"
    ;;
  web)
    build_web
    python3 tests/web/site_size.py build-web 400
    echo "The page: build-web/index.html; serve it, e.g. python3 -m http.server -d build-web 8000"
    ;;
  *)
    echo "usage: $0 run|test|windows|web|cross ARCH" >&2
    exit 2
    ;;
esac
