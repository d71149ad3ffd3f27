# cmake -DMANUAL=foncal.1 -DOUTPUT=foncal.txt -P manual-text.cmake: the manual page as plain text for the
# Windows zip, 78 columns wide, with CR LF line ends for Windows editors.
#
# What holds only on a Unix host stands in the page between the comment lines
#   .\" unix-only begin   and   .\" unix-only end
# and is left out; a comment line that begins with .\"W holds a line of the Windows text, put in instead.
cmake_minimum_required(VERSION 3.25)
file(READ "${MANUAL}" page)
set(begin_marker ".\\\" unix-only begin\n")
set(end_marker ".\\\" unix-only end\n")
string(LENGTH "${end_marker}" end_length)
while(TRUE)
  string(FIND "${page}" "${begin_marker}" begin)
  if(begin EQUAL -1)
    break()
  endif()
  string(SUBSTRING "${page}" ${begin} -1 rest)
  string(FIND "${rest}" "${end_marker}" end)
  if(end EQUAL -1)
    message(FATAL_ERROR "${MANUAL}: a unix-only part without its end")
  endif()
  math(EXPR after "${begin} + ${end} + ${end_length}")
  string(SUBSTRING "${page}" 0 ${begin} head)
  string(SUBSTRING "${page}" ${after} -1 tail)
  set(page "${head}${tail}")
endwhile()
string(REPLACE "\n.\\\"W " "\n" page "${page}")

get_filename_component(directory "${OUTPUT}" DIRECTORY)
if(NOT directory)
  set(directory ".")
endif()
set(windows_page "${directory}/foncal-windows.1")
file(WRITE "${windows_page}" "${page}")

set(ENV{MANWIDTH} 78)
execute_process(COMMAND man -l "${windows_page}" COMMAND col -bx
                OUTPUT_VARIABLE text RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cannot render ${MANUAL}")
endif()
string(REPLACE "\n" "\r\n" text "${text}")
file(WRITE "${OUTPUT}" "${text}")
