# Cross-building for 32-bit ARM with hardware floating point (Debian armhf):
# its long double is IEEE binary64.
#   ./build.sh cross armhf
# or cmake -S . -B build-armhf -DCMAKE_TOOLCHAIN_FILE=cmake/toolchain-linux-armhf.cmake
# The engine uses its software extended arithmetic there.
set(CMAKE_SYSTEM_PROCESSOR arm)
set(RATIONARY_CROSS_TRIPLET arm-linux-gnueabihf)
set(RATIONARY_CROSS_EMULATOR qemu-arm)
# Debian's name of the architecture (the package's, dpkg-buildflags' host).
set(RATIONARY_DEBIAN_ARCH armhf)
# The programs are linked statically, so that qemu-arm runs them without the
# target's C library installed here.
set(RATIONARY_CROSS_STATIC ON)
# GCC notes on every std::vector of a small struct that its passing changed
# in GCC 7.1; everything here is built by one GCC, so the note says nothing.
set(CMAKE_CXX_FLAGS_INIT -Wno-psabi)
include(${CMAKE_CURRENT_LIST_DIR}/LinuxCrossToolchain.cmake)
