# Arb (FLINT's ball arithmetic, Debian's libflint-arb-dev), the oracle the real
# functions are checked and timed against. Where it is installed this defines
# rationary_arb, a target that brings Arb's headers and libraries (with FLINT
# and GMP) and tests/real/arb_convert.h, the conversions of our dyadic numbers
# to Arb's; RATIONARY_ARB_FOUND tells the including folder whether it is there.

find_path(RATIONARY_ARB_INCLUDE arb.h)
find_library(RATIONARY_ARB_LIBRARY NAMES flint-arb arb)
find_library(RATIONARY_FLINT_LIBRARY NAMES flint)
find_library(RATIONARY_ARB_GMP_LIBRARY NAMES gmp)
if(RATIONARY_ARB_INCLUDE AND RATIONARY_ARB_LIBRARY AND RATIONARY_FLINT_LIBRARY AND RATIONARY_ARB_GMP_LIBRARY)
  set(RATIONARY_ARB_FOUND TRUE)
  if(NOT TARGET rationary_arb)
    add_library(rationary_arb INTERFACE)
    target_include_directories(rationary_arb SYSTEM INTERFACE ${RATIONARY_ARB_INCLUDE})
    target_include_directories(rationary_arb INTERFACE ${PROJECT_SOURCE_DIR}/tests/real)
    target_link_libraries(rationary_arb INTERFACE rationary_real ${RATIONARY_ARB_LIBRARY} ${RATIONARY_FLINT_LIBRARY}
                                                  ${RATIONARY_ARB_GMP_LIBRARY})
  endif()
else()
  set(RATIONARY_ARB_FOUND FALSE)
endif()
