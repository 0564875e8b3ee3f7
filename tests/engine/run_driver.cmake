# Feeds INPUT to the engine driver and compares its output with EXPECTED.
execute_process(COMMAND ${DRIVER} INPUT_FILE ${INPUT} OUTPUT_FILE ${ACTUAL} RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "engine driver failed with ${rc}")
endif()
execute_process(COMMAND diff -u ${EXPECTED} ${ACTUAL} RESULT_VARIABLE differ OUTPUT_VARIABLE diff_text)
if(NOT differ EQUAL 0)
  message(FATAL_ERROR "output differs from ${EXPECTED}:\n${diff_text}")
endif()
