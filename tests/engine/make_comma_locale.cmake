# Compiles the de_DE.UTF-8 locale (decimal comma) into OUT.
if(EXISTS ${OUT}/de_DE.UTF-8/LC_NUMERIC)
  return()
endif()
file(MAKE_DIRECTORY ${OUT})
execute_process(COMMAND localedef -i de_DE -f UTF-8 ${OUT}/de_DE.UTF-8
                RESULT_VARIABLE rc ERROR_VARIABLE err)
# localedef returns 1 for warnings only; the locale is usable when LC_NUMERIC exists.
if(NOT EXISTS ${OUT}/de_DE.UTF-8/LC_NUMERIC)
  message(FATAL_ERROR "Could not make a comma-decimal locale with localedef (${rc}): ${err}")
endif()
