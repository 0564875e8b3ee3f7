#!/bin/sh
# Installs the Debian packages that building, running and testing need.
# Idempotent: when everything is present it only asks dpkg and returns.
set -eu

PACKAGES="g++ cmake ninja-build pkg-config
qt6-base-dev libgl-dev libxcb1-dev libwayland-dev
libgtest-dev libgmock-dev libbenchmark-dev
fonts-liberation fonts-dejavu-core fontconfig
xvfb xauth xdotool xclip x11-utils imagemagick
locales
clang libclang-rt-14-dev llvm
valgrind gdb
desktop-file-utils appstream librsvg2-bin dpkg-dev file groff-base
python3 man-db"

missing=""
for p in $PACKAGES; do
  if ! dpkg-query -W -f='${Status}\n' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing="$missing $p"
  fi
done

if [ -n "$missing" ]; then
  echo "Installing:$missing"
  SUDO=""
  if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends $missing
fi
