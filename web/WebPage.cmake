# The page: Rationary in the browser.
#
# Under emcmake (EMSCRIPTEN) the tree builds the engine, the companion's
# library and web/ only: the page and its WebAssembly, laid out as a site in
# the build folder (index.html at its top). ./build.sh web does that into
# build-web/.
#
# In a native build, RATIONARY_WEB (on where emscripten is installed) builds
# the same page in <build>/web/ as part of the build, for the page's tests and
# for the package, which installs it under /usr/share/rationary/web/. There
# the engine computes with its software extended reals (WebAssembly has no
# x87 unit).
if(EMSCRIPTEN)
  set(RATIONARY_GUI OFF CACHE BOOL "" FORCE)
  set(RATIONARY_TESTS OFF CACHE BOOL "" FORCE)
  set(RATIONARY_BENCH OFF CACHE BOOL "" FORCE)
  # The companion catches the engine's errors: WebAssembly's own exceptions.
  add_compile_options(-fwasm-exceptions)
  add_link_options(-fwasm-exceptions)
  return()
endif()

find_program(RATIONARY_EMCMAKE emcmake)
set(rationary_web_default OFF)
if(RATIONARY_EMCMAKE AND NOT WIN32 AND NOT CMAKE_CROSSCOMPILING AND NOT RATIONARY_HOST_TOOLS
   AND NOT RATIONARY_SANITIZE AND NOT RATIONARY_FUZZ)
  set(rationary_web_default ON)
endif()
option(RATIONARY_WEB "Build the page in <build>/web/ (needs Debian's emscripten)" ${rationary_web_default})

if(RATIONARY_WEB)
  if(NOT RATIONARY_EMCMAKE)
    message(FATAL_ERROR "RATIONARY_WEB needs emcmake (Debian's emscripten): tools/install-deps.sh web")
  endif()
  include(ExternalProject)
  set(RATIONARY_WEB_SITE ${CMAKE_BINARY_DIR}/web)
  # The site's files, as the package installs them.
  set(RATIONARY_WEB_FILES index.html style.css app.js plots.js sw.js rationary.js rationary.wasm icon.svg)
  # The same About lines as the window's.
  set(RATIONARY_ABOUT_NOTICE "Rationary 1.0 (c) 2026 the Rationary developers"
      CACHE STRING "First line of the About message: the notice naming the maker and the year")
  set(RATIONARY_ABOUT_ADDRESS "https://rationary.example.org"
      CACHE STRING "Second line of the About message: the maker's web address")
  # Debian's emscripten finds its node modules only through NODE_PATH.
  ExternalProject_Add(rationary_web_page
    SOURCE_DIR ${PROJECT_SOURCE_DIR}
    BINARY_DIR ${RATIONARY_WEB_SITE}
    CONFIGURE_COMMAND ${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs
      ${RATIONARY_EMCMAKE} ${CMAKE_COMMAND} -S <SOURCE_DIR> -B <BINARY_DIR> -G Ninja
      -DCMAKE_BUILD_TYPE=Release
      "-DRATIONARY_ABOUT_NOTICE=${RATIONARY_ABOUT_NOTICE}"
      "-DRATIONARY_ABOUT_ADDRESS=${RATIONARY_ABOUT_ADDRESS}"
    BUILD_COMMAND ${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs ${CMAKE_COMMAND} --build <BINARY_DIR> -j 2
    INSTALL_COMMAND ""
    BUILD_ALWAYS ON
    USES_TERMINAL_BUILD ON)
endif()
