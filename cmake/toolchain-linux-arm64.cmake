# Cross-building for 64-bit ARM (Debian arm64): its long double is IEEE binary128.
#   ./build.sh cross arm64
# or cmake -S . -B build-arm64 -DCMAKE_TOOLCHAIN_FILE=cmake/toolchain-linux-arm64.cmake
# The engine uses its software extended arithmetic there.
include(${CMAKE_CURRENT_LIST_DIR}/LinuxCrossToolchain.cmake)
# With the window the programs are linked dynamically: the window needs
# Debian's arm64 Qt, with which the arm64 C library comes as a multiarch
# package, so qemu-aarch64 finds the dynamic loader and the libraries in /lib
# and /usr/lib/aarch64-linux-gnu. Without it (RATIONARY_GUI=OFF) nothing of
# arm64's is installed here, and they are linked statically as on the others.
if(DEFINED RATIONARY_GUI AND NOT RATIONARY_GUI)
  set(arm64_static ON)
else()
  set(arm64_static OFF)
endif()
rationary_linux_cross_toolchain(PROCESSOR aarch64 TRIPLET aarch64-linux-gnu DEBIAN_ARCH arm64 STATIC ${arm64_static})
unset(arm64_static)
