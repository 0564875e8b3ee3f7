# Cross-building for 32-bit ARM with hardware floating point (Debian armhf):
# its long double is IEEE binary64.
#   ./build.sh cross armhf
# or cmake -S . -B build-armhf -DCMAKE_TOOLCHAIN_FILE=cmake/toolchain-linux-armhf.cmake
# The engine uses its software extended arithmetic there. The programs are
# linked statically, so that qemu-arm runs them without the target's C
# library installed here.
include(${CMAKE_CURRENT_LIST_DIR}/LinuxCrossToolchain.cmake)
rationary_linux_cross_toolchain(PROCESSOR arm TRIPLET arm-linux-gnueabihf DEBIAN_ARCH armhf STATIC ON)
# GCC notes on every std::vector of a small struct that its passing changed
# in GCC 7.1; everything here is built by one GCC, so the note says nothing.
set(CMAKE_CXX_FLAGS_INIT -Wno-psabi)
