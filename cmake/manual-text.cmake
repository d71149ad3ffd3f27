# cmake -DMANUAL=foncal.1 -DOUTPUT=foncal.txt -P manual-text.cmake: the manual page as plain text, 78
# columns wide, with CR LF line ends for Windows editors.
set(ENV{MANWIDTH} 78)
execute_process(COMMAND man -l "${MANUAL}" COMMAND col -bx
                OUTPUT_VARIABLE text RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cannot render ${MANUAL}")
endif()
string(REPLACE "\n" "\r\n" text "${text}")
file(WRITE "${OUTPUT}" "${text}")
