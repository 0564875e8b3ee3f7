#!/bin/sh
# Installs the Debian packages that building, running and testing need.
# Idempotent: when everything is present it only asks dpkg and returns.
#   install-deps.sh           for the Linux build and its tests
#   install-deps.sh windows   also for the Windows build and its tests
#   install-deps.sh cross ARCH...  also for the Linux cross builds for each
#                             ARCH (arm64, armhf, ppc64el, s390x) and their
#                             tests under qemu-user; arm64-window also for
#                             the arm64 window and its package
#   (the words combine: install-deps.sh windows cross arm64 s390x)
set -eu

PACKAGES="g++ cmake ninja-build pkg-config
qt6-base-dev libgl-dev libxcb1-dev libwayland-dev
libgtest-dev libgmock-dev libbenchmark-dev
fonts-liberation fonts-dejavu-core fontconfig
xvfb xauth xdotool xclip x11-utils imagemagick
locales
clang libclang-rt-14-dev llvm clang-format
valgrind gdb
desktop-file-utils appstream librsvg2-bin dpkg-dev file groff-base
python3 man-db
lintian openbox x11-xkb-utils weston qt6-wayland at-spi2-core python3-pyatspi dbus-daemon"

# The software extended arithmetic's tests: GNU MPFR is their oracle.
SOFT_EXTENDED_PACKAGES="libmpfr-dev"
PACKAGES="$PACKAGES $SOFT_EXTENDED_PACKAGES"

# The exact core: Boost.Multiprecision (header-only, also for the cross
# builds); GMP and PARI/GP only for the benchmarks that compare with them.
EXACT_PACKAGES="libboost-dev libgmp-dev pari-gp"
PACKAGES="$PACKAGES $EXACT_PACKAGES"

# The real functions' oracle test: Arb, FLINT's ball arithmetic (the test is
# built only where it is found; the real functions themselves need nothing
# but Boost); mpmath for the benchmark that compares the real numbers' best
# fractions with it and with PARI/GP.
REAL_PACKAGES="libflint-arb-dev python3-mpmath"
PACKAGES="$PACKAGES $REAL_PACKAGES"

# librationary's Python module and its tests: pybind11, the headers of the
# system's python3, pytest; pkg-config for the consumer test (above).
LIBRARY_PACKAGES="pybind11-dev python3-dev python3-pytest"
PACKAGES="$PACKAGES $LIBRARY_PACKAGES"

# The Python module for data work and its tests: numpy and pandas for the
# array calls, Dask and dask.distributed for the cluster recipe, mypy for
# the stubs, matplotlib for the notebook plot; pip install . and
# python3 -m build (setuptools with scikit-build on the CMake build,
# pybind11's Python package, venv for the fresh environments).
PYTHON_DATA_PACKAGES="python3-numpy python3-pandas python3-dask python3-distributed mypy python3-matplotlib
python3-build python3-setuptools python3-skbuild python3-pybind11 python3-wheel python3-pip python3-venv"
PACKAGES="$PACKAGES $PYTHON_DATA_PACKAGES"

# The Windows build: the MinGW-w64 cross compiler, GoogleTest's sources, Wine
# to run the programs and their tests, icoutils for the icon and the
# resources, NSIS and zip for the installer and the archive.
# `install-deps.sh windows` adds these.
WINDOWS_PACKAGES="g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 googletest
wine wine64 fonts-wine icoutils nsis zip unzip librsvg2-bin
xvfb xauth xdotool xclip x11-utils imagemagick"

# The Linux cross builds: Debian's cross compiler for each architecture,
# qemu-user to run the programs, GoogleTest's sources for the tests. The
# programs are linked statically and need nothing of the target's but the
# cross compiler. The arm64 window (the word arm64-window) is built against
# Debian's arm64 Qt installed as multiarch packages beside the amd64 ones
# (the Qt tools moc, uic and rcc are the amd64 ones); with it comes the arm64
# C library, which qemu-aarch64 loads the dynamically linked programs with.
CROSS_PACKAGES="qemu-user googletest python3"
CROSS_PACKAGES_arm64="g++-aarch64-linux-gnu"
CROSS_PACKAGES_armhf="g++-arm-linux-gnueabihf"
CROSS_PACKAGES_ppc64el="g++-powerpc64le-linux-gnu"
CROSS_PACKAGES_s390x="g++-s390x-linux-gnu"
CROSS_WINDOW_PACKAGES_arm64="qt6-base-dev:arm64 libgl-dev:arm64 libxcb1-dev:arm64 libwayland-dev:arm64"
FOREIGN_ARCHES=""

cross=0
for word in "$@"; do
  case "$word" in
    windows) PACKAGES="$PACKAGES $WINDOWS_PACKAGES" ;;
    web) ;;  # the page's block below
    cross) cross=1; PACKAGES="$PACKAGES $CROSS_PACKAGES" ;;
    arm64|armhf|ppc64el|s390x)
      [ "$cross" = 1 ] || { echo "install-deps.sh: $word: only after the word cross" >&2; exit 2; }
      eval "PACKAGES=\"\$PACKAGES \$CROSS_PACKAGES_$word\""
      ;;
    arm64-window)
      [ "$cross" = 1 ] || { echo "install-deps.sh: $word: only after the word cross" >&2; exit 2; }
      PACKAGES="$PACKAGES $CROSS_PACKAGES_arm64 $CROSS_WINDOW_PACKAGES_arm64"
      FOREIGN_ARCHES="$FOREIGN_ARCHES arm64"
      ;;
    *) echo "install-deps.sh: unknown word $word (windows, web, cross ARCH... arm64-window)" >&2; exit 2 ;;
  esac
done

# The page: Debian's emscripten for its WebAssembly; Chromium, its driver
# and Selenium for its browser tests; npm for axe-core, the accessibility
# rules those tests check (tests/web/package-lock.json, installed below).
# `install-deps.sh web` adds these, and so does `windows` (every test).
WEB_PACKAGES="emscripten chromium chromium-driver python3-selenium python3"
web_tests=0
case "${1:-}" in
  windows|web)
    PACKAGES="$PACKAGES $WEB_PACKAGES"
    command -v npm >/dev/null 2>&1 || PACKAGES="$PACKAGES npm"
    web_tests=1
    ;;
esac

missing=""
for p in $PACKAGES; do
  if ! dpkg-query -W -f='${Status}\n' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing="$missing $p"
  fi
done

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
# The multiarch architectures whose packages the cross builds use.
for arch in $FOREIGN_ARCHES; do
  if ! dpkg --print-foreign-architectures | grep -qx "$arch"; then
    echo "Adding the package architecture $arch"
    $SUDO dpkg --add-architecture "$arch"
  fi
done

if [ -n "$missing" ]; then
  echo "Installing:$missing"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends $missing
fi

if [ "$web_tests" = 1 ]; then
  web_dir="$(dirname "$0")/../tests/web"
  want="$(sed -n 's/^ *"version": "\(.*\)",*$/\1/p' "$web_dir/package-lock.json" | tail -n 1)"
  have="$(sed -n 's/^ *"version": "\(.*\)",*$/\1/p' "$web_dir/node_modules/axe-core/package.json" 2>/dev/null | head -n 1)"
  if [ "$want" != "$have" ]; then
    echo "Installing axe-core $want for the page's tests (npm ci in tests/web)"
    npm ci --prefix "$web_dir" --no-audit --no-fund --loglevel=error
  fi
fi
