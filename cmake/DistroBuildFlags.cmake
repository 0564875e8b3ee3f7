# The distribution's hardening flags, as Debian builds its own packages:
# dpkg-buildflags with every hardening feature on (fortify, stack protector,
# format checks, relro, bindnow; Debian's compiler builds PIE by default).
# Only the hardening part is taken: the optimisation and debug options stay
# those of the build type, and -ffile-prefix-map keeps the build reproducible
# wherever the tree lies.
#
# On by default for optimised native builds where dpkg-buildflags exists;
# off for the sanitizer and fuzzing builds, whose runtimes clash with
# _FORTIFY_SOURCE, and for cross-builds unless asked for (a Linux cross
# build then takes the flags of its Debian architecture, RATIONARY_DEBIAN_ARCH).
find_program(DPKG_BUILDFLAGS dpkg-buildflags)
set(distro_flags_default OFF)
if(DPKG_BUILDFLAGS AND NOT CMAKE_CROSSCOMPILING AND NOT RATIONARY_SANITIZE AND NOT RATIONARY_FUZZ
   AND CMAKE_BUILD_TYPE MATCHES "^(Release|RelWithDebInfo|MinSizeRel)$")
  set(distro_flags_default ON)
endif()
option(RATIONARY_DISTRO_FLAGS "Build with the hardening flags of dpkg-buildflags" ${distro_flags_default})

if(RATIONARY_DISTRO_FLAGS)
  if(NOT DPKG_BUILDFLAGS)
    message(FATAL_ERROR "RATIONARY_DISTRO_FLAGS needs dpkg-buildflags (Debian's dpkg-dev)")
  endif()
  set(host_arch)
  if(CMAKE_CROSSCOMPILING AND RATIONARY_DEBIAN_ARCH)
    set(host_arch DEB_HOST_ARCH=${RATIONARY_DEBIAN_ARCH})
  endif()
  function(rationary_buildflags kind out)
    execute_process(
      COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all ${host_arch} ${DPKG_BUILDFLAGS} --get ${kind}
      WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
      OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE
      RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
      message(FATAL_ERROR "dpkg-buildflags --get ${kind} failed")
    endif()
    separate_arguments(flags UNIX_COMMAND "${flags}")
    list(FILTER flags EXCLUDE REGEX "^-(g[0-9]*|O[0-9sgz]*)$")
    set(${out} ${flags} PARENT_SCOPE)
  endfunction()
  rationary_buildflags(CPPFLAGS cppflags)
  rationary_buildflags(CXXFLAGS cxxflags)
  rationary_buildflags(LDFLAGS ldflags)
  add_compile_options(${cppflags} ${cxxflags})
  add_link_options(${ldflags})
  message(STATUS "Hardening flags: ${cppflags} ${cxxflags} ${ldflags}")
endif()
