# The engine fuzz check (LLVMFuzzerTestOneInput) as a library of its own, shared
# by the libFuzzer binary and the corpus replay test, so that the check is
# compiled once per build. Included from both places; the first one defines it.
if(NOT TARGET engine_fuzz_check)
  add_library(engine_fuzz_check STATIC ${CMAKE_CURRENT_LIST_DIR}/fuzz_engine.cpp)
  target_link_libraries(engine_fuzz_check PUBLIC rationary_engine)
  # The result lists held in memory that the engine's tests use too.
  target_include_directories(engine_fuzz_check PRIVATE ${CMAKE_CURRENT_LIST_DIR}/../tests/support)
endif()
