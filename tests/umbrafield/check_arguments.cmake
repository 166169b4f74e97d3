# Runs PROGRAM with ARGS (a command line, split as a shell would) in an empty
# folder WORK, with no display and a video driver that does not exist, so
# that a program that opened anything would fail. Passes when it exits with
# STATUS, its first line on STREAM (stdout or stderr) is LINE (or starts with
# it, when LINE ends in "..."), the other stream is empty, a refusal on
# stderr is one line of at most 512 bytes, and WORK is still empty afterwards.
# In ARGS, <LF>, <TAB> and <ESC> stand for a line feed, a tab and an escape,
# and <LONG> for 100000 letters.
separate_arguments(args UNIX_COMMAND "${ARGS}")
string(ASCII 27 escape)
string(REPEAT "a" 100000 long)
list(TRANSFORM args REPLACE "<LF>" "\n")
list(TRANSFORM args REPLACE "<TAB>" "\t")
list(TRANSFORM args REPLACE "<ESC>" "${escape}")
list(TRANSFORM args REPLACE "<LONG>" "${long}")
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env --unset=DISPLAY --unset=WAYLAND_DISPLAY SDL_VIDEODRIVER=nonexistent
          "${PROGRAM}" ${args}
  WORKING_DIRECTORY "${WORK}"
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 30)
get_filename_component(name "${PROGRAM}" NAME)
set(what "${name} ${ARGS}")
if(NOT rc STREQUAL "${STATUS}")
  message(FATAL_ERROR "${what}: exit status ${rc}, not ${STATUS}\nstdout: ${out}\nstderr: ${err}")
endif()
if(STREAM STREQUAL "stdout")
  set(text "${out}")
  set(other "${err}")
else()
  set(text "${err}")
  set(other "${out}")
  string(REGEX MATCHALL "\n" newlines "${err}")
  list(LENGTH newlines lines)
  if(NOT lines EQUAL 1)
    message(FATAL_ERROR "${what}: ${lines} lines on stderr, not one:\n${err}")
  endif()
  string(LENGTH "${err}" bytes)
  if(bytes GREATER 512)
    message(FATAL_ERROR "${what}: a line of ${bytes} bytes on stderr")
  endif()
endif()
if(NOT other STREQUAL "")
  message(FATAL_ERROR "${what}: wrote on the wrong stream: ${other}")
endif()
string(FIND "${text}" "\n" end)
string(SUBSTRING "${text}" 0 ${end} first)
if(LINE MATCHES "\\.\\.\\.$")
  string(REGEX REPLACE "\\.\\.\\.$" "" prefix "${LINE}")
  string(FIND "${first}" "${prefix}" at)
  if(NOT at EQUAL 0)
    message(FATAL_ERROR "${what}: first line\n  ${first}\ndoes not start with\n  ${prefix}")
  endif()
elseif(NOT first STREQUAL LINE)
  message(FATAL_ERROR "${what}: first line\n  ${first}\nis not\n  ${LINE}")
endif()
file(GLOB left "${WORK}/*" "${WORK}/.*")
if(left)
  message(FATAL_ERROR "${what}: left ${left} behind")
endif()
