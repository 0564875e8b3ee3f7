# Cross-building for IBM Z (Debian s390x), big-endian: its long double is IEEE binary128.
#   ./build.sh cross s390x
# or cmake -S . -B build-s390x -DCMAKE_TOOLCHAIN_FILE=cmake/toolchain-linux-s390x.cmake
# The engine uses its software extended arithmetic there. The programs are
# linked statically, so that qemu-s390x runs them without the target's C
# library installed here.
include(${CMAKE_CURRENT_LIST_DIR}/LinuxCrossToolchain.cmake)
rationary_linux_cross_toolchain(PROCESSOR s390x TRIPLET s390x-linux-gnu DEBIAN_ARCH s390x STATIC ON)
