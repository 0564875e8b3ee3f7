# Cross-building for 64-bit little-endian POWER (Debian ppc64el): its long
# double is double-double.
#   ./build.sh cross ppc64el
# or cmake -S . -B build-ppc64el -DCMAKE_TOOLCHAIN_FILE=cmake/toolchain-linux-ppc64el.cmake
# The engine uses its software extended arithmetic there.
set(CMAKE_SYSTEM_PROCESSOR ppc64le)
set(RATIONARY_CROSS_TRIPLET powerpc64le-linux-gnu)
set(RATIONARY_CROSS_EMULATOR qemu-ppc64le)
# Debian's name of the architecture (the package's, dpkg-buildflags' host).
set(RATIONARY_DEBIAN_ARCH ppc64el)
# The programs are linked statically, so that qemu-ppc64le runs them without the
# target's C library installed here.
set(RATIONARY_CROSS_STATIC ON)
include(${CMAKE_CURRENT_LIST_DIR}/LinuxCrossToolchain.cmake)
