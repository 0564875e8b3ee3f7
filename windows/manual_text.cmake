# cmake -DGROFF=... -DPAGE=rationary-cli.1 -DOUT=rationary-cli.txt -P manual_text.cmake
# A manual page as the plain text a Windows user reads in Notepad: rendered
# by groff for a terminal 78 columns wide, without bold or underlining, in
# UTF-8 and with CR LF line ends.
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env GROFF_NO_SGR=1 ${GROFF} -man -Tutf8 -P-cbou -rLL=78n -rHY=0 ${PAGE}
  OUTPUT_VARIABLE text
  ERROR_VARIABLE warnings
  RESULT_VARIABLE status)
if(NOT status EQUAL 0 OR NOT warnings STREQUAL "")
  message(FATAL_ERROR "groff cannot render ${PAGE} (status ${status}): ${warnings}")
endif()
# The blank lines groff leaves at the top and the bottom of its one page.
string(REGEX REPLACE "^\n+" "" text "${text}")
string(REGEX REPLACE "\n\n+$" "\n" text "${text}")
string(REPLACE "\n" "\r\n" text "${text}")
file(WRITE ${OUT} "${text}")
