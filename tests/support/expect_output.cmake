# Runs COMMAND (a ;-list) and checks that it exits with status 0 and that its
# standard output and error together match EXPECT (a regular expression).
#   cmake -DCOMMAND=... -DEXPECT=... -P expect_output.cmake
execute_process(COMMAND ${COMMAND} RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT status STREQUAL "0")
  message(FATAL_ERROR "exit status ${status}, expected 0\n--- output:\n${out}\n--- errors:\n${err}")
endif()
if(NOT "${out}${err}" MATCHES "${EXPECT}")
  message(FATAL_ERROR "output does not match '${EXPECT}'\n--- output:\n${out}\n--- errors:\n${err}")
endif()
