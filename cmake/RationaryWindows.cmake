# The cross build of the Windows programs (included by the top CMakeLists.txt
# when the target is Windows).
#
# form2bin and the engine driver and rationary-cli that the Windows ones are
# compared with come from a native build of this tree in host/
# (cmake/RationaryHostTools.cmake).
include(RationaryHostTools)

if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  message(FATAL_ERROR "The Windows build needs MinGW-w64 g++ (its long double is the x87 80-bit format)")
endif()
enable_language(RC)

# The toolchain file links the C and C++ runtimes statically.
# Unicode Win32 API; nothing of the rarely used parts of windows.h.
add_compile_definitions(UNICODE _UNICODE WIN32_LEAN_AND_MEAN NOMINMAX _WIN32_WINNT=0x0601)

if(RATIONARY_GUI)
  add_subdirectory(vcl)
  add_subdirectory(shell)
endif()
add_subdirectory(windows)
