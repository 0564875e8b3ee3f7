# A Linux cross build (cmake/toolchain-linux-ARCH.cmake; included by the top
# CMakeLists.txt): the engine, rationary-cli and, with RATIONARY_GUI, the
# window on the target's Qt and its Debian package. form2bin, and the
# x86-64 engine driver and rationary-cli whose output the target's are
# compared with, come from a native build (cmake/RationaryHostTools.cmake).
include(RationaryHostTools)

if(RATIONARY_GUI)
  find_package(Qt6 6.2 REQUIRED COMPONENTS Widgets)
  add_subdirectory(vcl)
  add_subdirectory(shell)
  add_subdirectory(packaging)
endif()
