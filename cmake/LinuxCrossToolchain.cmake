# The part shared by the Linux cross builds: each toolchain-linux-ARCH.cmake
# includes this and calls
#   rationary_linux_cross_toolchain(PROCESSOR p TRIPLET t DEBIAN_ARCH a STATIC ON|OFF)
# with CMAKE_SYSTEM_PROCESSOR, Debian's GNU triplet, Debian's name of the
# architecture (the package's, dpkg-buildflags' host; RATIONARY_DEBIAN_ARCH)
# and whether the programs are linked statically (RATIONARY_CROSS_STATIC).
# It sets up Debian's cross compiler <triplet>-g++, the target's libraries
# from Debian's multiarch folders (/usr/lib/<triplet>), programs from the
# build machine, and qemu-user to run the target's programs here (ctest and
# the tests' scripts run them through it): Debian's qemu-user names each of
# its programs after the processor, qemu-<processor>.
#
# A macro, not a function: what it sets is the toolchain file's own setting.
macro(rationary_linux_cross_toolchain)
  cmake_parse_arguments(_rationary_cross "" "PROCESSOR;TRIPLET;DEBIAN_ARCH;STATIC" "" ${ARGN})
  set(CMAKE_SYSTEM_NAME Linux)
  set(CMAKE_SYSTEM_PROCESSOR ${_rationary_cross_PROCESSOR})
  set(RATIONARY_CROSS_TRIPLET ${_rationary_cross_TRIPLET})
  set(RATIONARY_CROSS_EMULATOR qemu-${_rationary_cross_PROCESSOR})
  set(RATIONARY_DEBIAN_ARCH ${_rationary_cross_DEBIAN_ARCH})
  set(RATIONARY_CROSS_STATIC ${_rationary_cross_STATIC})

  set(CMAKE_C_COMPILER ${RATIONARY_CROSS_TRIPLET}-gcc)
  set(CMAKE_CXX_COMPILER ${RATIONARY_CROSS_TRIPLET}-g++)
  set(CMAKE_LIBRARY_ARCHITECTURE ${RATIONARY_CROSS_TRIPLET})
  set(CMAKE_CROSSCOMPILING_EMULATOR ${RATIONARY_CROSS_EMULATOR})

  # The cross compiler's own C library lives in /usr/<triplet>; everything else
  # the build looks for is in the multiarch folders under /usr. Programs (the
  # Qt tools moc, uic and rcc among them) always come from the build machine.
  set(CMAKE_FIND_ROOT_PATH /usr/${RATIONARY_CROSS_TRIPLET} /)
  set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
  set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
  set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
  set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
  # pkg-config reads the target's .pc files only.
  set(ENV{PKG_CONFIG_LIBDIR} /usr/lib/${RATIONARY_CROSS_TRIPLET}/pkgconfig:/usr/share/pkgconfig)
  set(ENV{PKG_CONFIG_PATH} "")
  # Qt's build tools run on the build machine: Debian's amd64 Qt tools.
  set(QT_HOST_PATH /usr CACHE PATH "Where the build machine's Qt tools are installed")

  # Without the target's C library installed as a multiarch package, qemu-user
  # finds no dynamic loader for the target: such builds link every program
  # statically (the top CMakeLists.txt), so that `qemu-ARCH program` runs it as
  # it is.
  foreach(_rationary_cross_key PROCESSOR TRIPLET DEBIAN_ARCH STATIC UNPARSED_ARGUMENTS KEYWORDS_MISSING_VALUES)
    unset(_rationary_cross_${_rationary_cross_key})
  endforeach()
  unset(_rationary_cross_key)
endmacro()
