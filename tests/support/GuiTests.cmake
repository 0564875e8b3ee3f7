# What the GUI tests share, whatever folder they are in.

# Under the sanitizers, leaks that system libraries keep to the end are not
# ours: the environment entry that suppresses them, for every test that runs
# the toolkit, in process or as the built program.
set(RATIONARY_TEST_LSAN_OPTIONS LSAN_OPTIONS=suppressions=${CMAKE_CURRENT_LIST_DIR}/lsan.supp)

# cmake -DCOMMAND=... -DEXPECT=... -P ${RATIONARY_EXPECT_OUTPUT}: exit status 0
# and output matching a regular expression.
set(RATIONARY_EXPECT_OUTPUT ${CMAKE_CURRENT_LIST_DIR}/expect_output.cmake)

find_package(Qt6 REQUIRED COMPONENTS Test)

# rationary_gui_test(NAME <name> COMMAND <command>... [LABELS <labels>...]
#                    [TIMEOUT <seconds>] [ENVIRONMENT <entries>...])
# A test that runs the toolkit in process on the offscreen platform, with a
# private runtime directory of its folder's (Qt wants one) and the leak
# suppressions. LABELS defaults to gui, TIMEOUT to 120.
function(rationary_gui_test)
  cmake_parse_arguments(PARSE_ARGV 0 arg "" "NAME;TIMEOUT" "COMMAND;LABELS;ENVIRONMENT")
  if(NOT arg_LABELS)
    set(arg_LABELS gui)
  endif()
  if(NOT arg_TIMEOUT)
    set(arg_TIMEOUT 120)
  endif()
  set(runtime ${CMAKE_CURRENT_BINARY_DIR}/gui-runtime)
  file(MAKE_DIRECTORY ${runtime})
  file(CHMOD ${runtime} PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
  set(environment QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR=${runtime} ${RATIONARY_TEST_LSAN_OPTIONS} ${arg_ENVIRONMENT})
  add_test(NAME ${arg_NAME} COMMAND ${arg_COMMAND})
  set_tests_properties(${arg_NAME} PROPERTIES LABELS "${arg_LABELS}" TIMEOUT ${arg_TIMEOUT} ENVIRONMENT "${environment}")
endfunction()

# rationary_qt_test(<name> SOURCES <files>... LINK <targets>... [LABELS ...]
#                   [TIMEOUT <seconds>] [ENVIRONMENT <entries>...])
# A Qt Test program (moc run on its sources, linked with Qt Test) and the
# test of the same name that runs it, as rationary_gui_test.
function(rationary_qt_test name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "TIMEOUT" "SOURCES;LINK;LABELS;ENVIRONMENT")
  add_executable(${name} ${arg_SOURCES})
  target_link_libraries(${name} PRIVATE ${arg_LINK} Qt6::Test)
  set_target_properties(${name} PROPERTIES AUTOMOC ON)
  rationary_gui_test(NAME ${name} COMMAND ${name} LABELS ${arg_LABELS} TIMEOUT ${arg_TIMEOUT}
                     ENVIRONMENT ${arg_ENVIRONMENT})
endfunction()
