# Cross-building for 64-bit little-endian POWER (Debian ppc64el): its long
# double is double-double.
#   ./build.sh cross ppc64el
# or cmake -S . -B build-ppc64el -DCMAKE_TOOLCHAIN_FILE=cmake/toolchain-linux-ppc64el.cmake
# The engine uses its software extended arithmetic there. The programs are
# linked statically, so that qemu-ppc64le runs them without the target's C
# library installed here.
include(${CMAKE_CURRENT_LIST_DIR}/LinuxCrossToolchain.cmake)
rationary_linux_cross_toolchain(PROCESSOR ppc64le TRIPLET powerpc64le-linux-gnu DEBIAN_ARCH ppc64el STATIC ON)
