# The host half of a cross build (the Windows one and the Linux ones).
#
# form2bin, which compiles form descriptions at build time, and the engine
# driver and rationary-cli, whose output the cross-built ones are compared
# with, must run on the build machine: a native build of this same tree,
# restricted to them, runs as an external project and is rebuilt whenever its
# sources change. RATIONARY_HOST_BUILD_DIR is its folder (host/ in the build
# tree unless set; several cross builds of one machine may share one).
include(ExternalProject)

set(RATIONARY_HOST_BUILD_DIR ${CMAKE_BINARY_DIR}/host CACHE PATH
    "Build folder of the native tools that a cross build runs")
set(RATIONARY_HOST_DIR ${RATIONARY_HOST_BUILD_DIR})
set(RATIONARY_HOST_FORM2BIN ${RATIONARY_HOST_DIR}/tools/form2bin)
set(RATIONARY_HOST_ENGINE_DRIVER ${RATIONARY_HOST_DIR}/tests/engine/engine_driver)
set(RATIONARY_HOST_CLI ${RATIONARY_HOST_DIR}/cli/rationary-cli)
ExternalProject_Add(rationary_host_tools
  SOURCE_DIR ${PROJECT_SOURCE_DIR}
  BINARY_DIR ${RATIONARY_HOST_DIR}
  CMAKE_ARGS -DCMAKE_BUILD_TYPE=RelWithDebInfo -DRATIONARY_HOST_TOOLS=ON -DRATIONARY_GUI=OFF
             -DRATIONARY_TESTS=ON -DRATIONARY_BENCH=OFF -DRATIONARY_FUZZ=OFF -DRATIONARY_SANITIZE=OFF
  BUILD_COMMAND ${CMAKE_COMMAND} --build <BINARY_DIR> --target form2bin engine_driver rationary-cli
  INSTALL_COMMAND ""
  BUILD_ALWAYS ON
  BUILD_BYPRODUCTS ${RATIONARY_HOST_FORM2BIN} ${RATIONARY_HOST_ENGINE_DRIVER} ${RATIONARY_HOST_CLI}
  USES_TERMINAL_BUILD ON)

add_executable(form2bin IMPORTED GLOBAL)
set_target_properties(form2bin PROPERTIES IMPORTED_LOCATION ${RATIONARY_HOST_FORM2BIN})
add_dependencies(form2bin rationary_host_tools)
add_executable(host_engine_driver IMPORTED GLOBAL)
set_target_properties(host_engine_driver PROPERTIES IMPORTED_LOCATION ${RATIONARY_HOST_ENGINE_DRIVER})
add_dependencies(host_engine_driver rationary_host_tools)
add_executable(host_rationary_cli IMPORTED GLOBAL)
set_target_properties(host_rationary_cli PROPERTIES IMPORTED_LOCATION ${RATIONARY_HOST_CLI})
add_dependencies(host_rationary_cli rationary_host_tools)
