# The packages of librationary beside rationary, made by the same
# `cpack -G DEB` from the install components:
#   rationary          the window, rationary-cli and their files (runtime, desktop, cli; web, the page)
#   librationary1      the shared library (library)
#   librationary-dev   headers, CMake package, pkg-config file (development)
#   python3-rationary  the Python module (python)
# Included by packaging/CMakeLists.txt before CPack, after the settings of
# rationary, whose dependencies become that package's own here.
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_GROUPING ONE_PER_GROUP)
set(CPACK_COMPONENTS_ALL runtime desktop cli library development)
set(rationary_components runtime desktop cli)
if(RATIONARY_WEB)
  # The page goes with the programs.
  list(APPEND rationary_components web)
  list(APPEND CPACK_COMPONENTS_ALL web)
endif()
foreach(component ${rationary_components})
  string(TOUPPER ${component} upper)
  set(CPACK_COMPONENT_${upper}_GROUP rationary)
endforeach()
set(CPACK_DEBIAN_RATIONARY_PACKAGE_NAME rationary)
set(CPACK_DEBIAN_LIBRARY_PACKAGE_NAME librationary1)
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_NAME librationary-dev)
set(CPACK_DEBIAN_PYTHON_PACKAGE_NAME python3-rationary)

set(library_version "${CPACK_PACKAGE_VERSION}")
set(CPACK_DEBIAN_RATIONARY_DESCRIPTION "${CPACK_PACKAGE_DESCRIPTION}")
set(CPACK_DEBIAN_RATIONARY_PACKAGE_DEPENDS "${CPACK_DEBIAN_PACKAGE_DEPENDS}, librationary1 (= ${library_version})")
set(CPACK_DEBIAN_RATIONARY_PACKAGE_RECOMMENDS "${CPACK_DEBIAN_PACKAGE_RECOMMENDS}")
unset(CPACK_DEBIAN_PACKAGE_DEPENDS)
unset(CPACK_DEBIAN_PACKAGE_RECOMMENDS)

set(about_library
  "librationary lists the fractions p/q in lowest terms, with q up to 99,999,"
  "that lie closer to a decimal number than the Hurwitz bound 1/(sqrt(5) q^2),"
  "computed in 80-bit extended precision, with the texts of the Rationary"
  "window, and answers exact queries: the best fraction under a denominator"
  "limit, convergents, the simplest fraction within a tolerance."
  "")

# librationary1: its symbols file (every symbol by its version node, see
# lib/rationary.map), its shlibs file and the ldconfig trigger.
set(CPACK_DEBIAN_LIBRARY_PACKAGE_SECTION libs)
string(JOIN "\n" CPACK_DEBIAN_LIBRARY_DESCRIPTION ${about_library} "This package holds the shared library.")
set(generated_control ${CMAKE_CURRENT_BINARY_DIR}/debian-control/librationary1)
file(MAKE_DIRECTORY ${generated_control})
foreach(file symbols shlibs triggers)
  configure_file(debian/librationary1.${file} ${generated_control}/${file} COPYONLY)
endforeach()
set(CPACK_DEBIAN_LIBRARY_PACKAGE_CONTROL_EXTRA
    "${generated_control}/symbols;${generated_control}/shlibs;${generated_control}/triggers")

set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_SECTION libdevel)
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_DEPENDS "librationary1 (= ${library_version})")
string(JOIN "\n" CPACK_DEBIAN_DEVELOPMENT_DESCRIPTION ${about_library}
  "This package holds the C++ headers, the CMake package (find_package)"
  "and the pkg-config file.")

if(TARGET rationary_python)
  list(APPEND CPACK_COMPONENTS_ALL python)
  set(CPACK_DEBIAN_PYTHON_PACKAGE_SECTION python)
  set(CPACK_DEBIAN_PYTHON_PACKAGE_DEPENDS
      "python3 (>= ${RATIONARY_PYTHON_VERSION}~), python3 (<< ${RATIONARY_PYTHON_NEXT_VERSION}), librationary1 (= ${library_version})")
  # numpy for the calls on arrays, pandas and Dask for data frames,
  # matplotlib for the notebook plot: the module imports each only for them.
  set(CPACK_DEBIAN_PYTHON_PACKAGE_SUGGESTS "python3-numpy, python3-pandas, python3-dask, python3-matplotlib")
  string(JOIN "\n" CPACK_DEBIAN_PYTHON_DESCRIPTION ${about_library}
    "This package holds the Python 3 module rationary, whose exact queries"
    "answer with fractions.Fraction, and on numpy arrays with arrays.")
endif()

# dpkg-shlibdeps finds librationary.so.1 in the build tree; the packages that
# link it name librationary1 themselves, above.
get_target_property(library_build_dir rationary_library BINARY_DIR)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ${library_build_dir})
# CPack writes maintainer scripts that run ldconfig for a package with a
# shared library; the trigger above does that job, so they come out again.
set(CPACK_POST_BUILD_SCRIPTS ${CMAKE_CURRENT_SOURCE_DIR}/debian/drop-ldconfig-scripts.cmake)

# Each package's own copyright and changelog, as Debian has them.
set(doc_components library development)
if(TARGET rationary_python)
  list(APPEND doc_components python)
endif()
foreach(component IN LISTS doc_components)
  string(TOUPPER ${component} upper)
  install(FILES debian/copyright ${changelog_gz}
          DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/${CPACK_DEBIAN_${upper}_PACKAGE_NAME} COMPONENT ${component})
endforeach()
