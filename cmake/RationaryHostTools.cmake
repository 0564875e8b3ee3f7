# The host half of a cross build (the Windows one and the Linux ones).
#
# form2bin, which compiles form descriptions at build time, and the engine
# driver, rationary-cli, the rendering dump and the real functions' dump, whose output the cross-built
# ones are compared with, must run on the build machine: a native build of this same tree,
# restricted to them, runs as an external project and is rebuilt whenever its
# sources change. RATIONARY_HOST_BUILD_DIR is its folder (host/ in the build
# tree unless set; several cross builds of one machine may share one).
include(ExternalProject)

set(RATIONARY_HOST_BUILD_DIR ${CMAKE_BINARY_DIR}/host CACHE PATH
    "Build folder of the native tools that a cross build runs")
# A native build of this tree that has built them already (the test run's
# build/) can serve instead: then nothing is built for the host.
set(RATIONARY_HOST_TOOLS_BUILT "" CACHE PATH
    "A native build of this tree in which form2bin, the engine driver and rationary-cli are built already")
if(RATIONARY_HOST_TOOLS_BUILT)
  set(RATIONARY_HOST_DIR ${RATIONARY_HOST_TOOLS_BUILT})
else()
  set(RATIONARY_HOST_DIR ${RATIONARY_HOST_BUILD_DIR})
endif()
set(RATIONARY_HOST_FORM2BIN ${RATIONARY_HOST_DIR}/tools/form2bin)
set(RATIONARY_HOST_ENGINE_DRIVER ${RATIONARY_HOST_DIR}/tests/engine/engine_driver)
set(RATIONARY_HOST_CLI ${RATIONARY_HOST_DIR}/cli/rationary-cli)
set(RATIONARY_HOST_RENDER_DUMP ${RATIONARY_HOST_DIR}/tests/engine/render_dump)
set(RATIONARY_HOST_REAL_DUMP ${RATIONARY_HOST_DIR}/tests/real/real_dump)
if(RATIONARY_HOST_TOOLS_BUILT)
  # form2bin only compiles the window's forms.
  set(tools ${RATIONARY_HOST_ENGINE_DRIVER} ${RATIONARY_HOST_CLI} ${RATIONARY_HOST_RENDER_DUMP}
            ${RATIONARY_HOST_REAL_DUMP})
  if(RATIONARY_GUI)
    list(APPEND tools ${RATIONARY_HOST_FORM2BIN})
  endif()
  foreach(tool ${tools})
    if(NOT EXISTS ${tool})
      message(FATAL_ERROR "RATIONARY_HOST_TOOLS_BUILT: ${tool} is missing; build it there first")
    endif()
  endforeach()
else()
  ExternalProject_Add(rationary_host_tools
    SOURCE_DIR ${PROJECT_SOURCE_DIR}
    BINARY_DIR ${RATIONARY_HOST_DIR}
    CMAKE_ARGS -DCMAKE_BUILD_TYPE=RelWithDebInfo -DRATIONARY_HOST_TOOLS=ON -DRATIONARY_GUI=OFF
               -DRATIONARY_TESTS=ON -DRATIONARY_BENCH=OFF -DRATIONARY_FUZZ=OFF -DRATIONARY_SANITIZE=OFF
    BUILD_COMMAND ${CMAKE_COMMAND} --build <BINARY_DIR> --target form2bin engine_driver rationary-cli render_dump
                  real_dump
    INSTALL_COMMAND ""
    BUILD_ALWAYS ON
    BUILD_BYPRODUCTS ${RATIONARY_HOST_FORM2BIN} ${RATIONARY_HOST_ENGINE_DRIVER} ${RATIONARY_HOST_CLI}
                     ${RATIONARY_HOST_RENDER_DUMP} ${RATIONARY_HOST_REAL_DUMP}
    USES_TERMINAL_BUILD ON)
endif()

# The tools as imported programs, built first when this build builds them.
foreach(tool form2bin:FORM2BIN host_engine_driver:ENGINE_DRIVER host_rationary_cli:CLI host_render_dump:RENDER_DUMP
             host_real_dump:REAL_DUMP)
  string(REPLACE ":" ";" tool ${tool})
  list(GET tool 0 name)
  list(GET tool 1 variable)
  add_executable(${name} IMPORTED GLOBAL)
  set_target_properties(${name} PROPERTIES IMPORTED_LOCATION ${RATIONARY_HOST_${variable}})
  if(TARGET rationary_host_tools)
    add_dependencies(${name} rationary_host_tools)
  endif()
endforeach()
