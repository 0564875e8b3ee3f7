# Cross-building for IBM Z (Debian s390x), big-endian: its long double is IEEE binary128.
#   ./build.sh cross s390x
# or cmake -S . -B build-s390x -DCMAKE_TOOLCHAIN_FILE=cmake/toolchain-linux-s390x.cmake
# The engine uses its software extended arithmetic there.
set(CMAKE_SYSTEM_PROCESSOR s390x)
set(RATIONARY_CROSS_TRIPLET s390x-linux-gnu)
set(RATIONARY_CROSS_EMULATOR qemu-s390x)
# Debian's name of the architecture (the package's, dpkg-buildflags' host).
set(RATIONARY_DEBIAN_ARCH s390x)
# The programs are linked statically, so that qemu-s390x runs them without the
# target's C library installed here.
set(RATIONARY_CROSS_STATIC ON)
include(${CMAKE_CURRENT_LIST_DIR}/LinuxCrossToolchain.cmake)
