# Cross-building for 64-bit ARM (Debian arm64): its long double is IEEE binary128.
#   ./build.sh cross arm64
# or cmake -S . -B build-arm64 -DCMAKE_TOOLCHAIN_FILE=cmake/toolchain-linux-arm64.cmake
# The engine uses its software extended arithmetic there.
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(RATIONARY_CROSS_TRIPLET aarch64-linux-gnu)
set(RATIONARY_CROSS_EMULATOR qemu-aarch64)
# Debian's name of the architecture (the package's, dpkg-buildflags' host).
set(RATIONARY_DEBIAN_ARCH arm64)
# With the window the programs are linked dynamically: the window needs
# Debian's arm64 Qt, with which the arm64 C library comes as a multiarch
# package, so qemu-aarch64 finds the dynamic loader and the libraries in /lib
# and /usr/lib/aarch64-linux-gnu. Without it (RATIONARY_GUI=OFF) nothing of
# arm64's is installed here, and they are linked statically as on the others.
if(DEFINED RATIONARY_GUI AND NOT RATIONARY_GUI)
  set(RATIONARY_CROSS_STATIC ON)
else()
  set(RATIONARY_CROSS_STATIC OFF)
endif()
include(${CMAKE_CURRENT_LIST_DIR}/LinuxCrossToolchain.cmake)
