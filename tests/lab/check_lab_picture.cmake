# The lab's pictures without a display: at the demo's values and with no view
# it writes the very picture umbrafield-shot writes of the same frame; with
# views and other settings it writes another, at any Size in the demo's
# drawing area; the first frame is said not to show a view of the light.
# Needs LAB, SHOT, COMPARE (ImageMagick) and WORK.
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")
function(run)
  execute_process(COMMAND ${CMAKE_COMMAND} -E env SDL_VIDEODRIVER=offscreen ${ARGN}
                  WORKING_DIRECTORY "${WORK}" RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${ARGN}: exit status ${rc}\n${out}${err}")
  endif()
  set(err "${err}" PARENT_SCOPE)
  set(out "${out}" PARENT_SCOPE)
endfunction()
function(differing a b result)
  execute_process(COMMAND "${COMPARE}" -metric AE "${WORK}/${a}" "${WORK}/${b}" null:
                  RESULT_VARIABLE rc ERROR_VARIABLE pixels)
  set(${result} "${pixels}" PARENT_SCOPE)
endfunction()

run("${SHOT}" --frame 5 --shadow 1 --out shot.png)
run("${LAB}" --frame 5 --shadow 1 --out lab.png)
if(NOT err STREQUAL "")
  message(FATAL_ERROR "the lab said something at the demo's values: ${err}")
endif()
differing(shot.png lab.png pixels)
if(NOT pixels STREQUAL "0")
  message(FATAL_ERROR "the lab's picture at the demo's values differs from umbrafield-shot's in ${pixels} pixels")
endif()

# Size 1024 in the demo's drawing area: the depth pass has a buffer of its own.
run("${LAB}" --frame 5 --shadow 1 --offset 0 --size 1024 --view depth --view frustum --view comparison
    --out views.png)
if(NOT err STREQUAL "")
  message(FATAL_ERROR "the lab said something of Size 1024 in its 800x600 drawing area: ${err}")
endif()
differing(lab.png views.png pixels)
if(pixels LESS 10000)
  message(FATAL_ERROR "the views changed only ${pixels} pixels")
endif()
run("${LAB}" --frame 5 --size 1024 --area 1024x1024 --out big.png)
if(NOT err STREQUAL "")
  message(FATAL_ERROR "a 1024 by 1024 drawing area holds Size 1024, but the lab said: ${err}")
endif()

# The first frame cannot show a view of the light, and says so in one line;
# with no --frame the picture is one where the shadows fall.
run("${LAB}" --frame 1 --view depth --view light-eye --out first.png)
if(NOT err MATCHES "^umbrafield-lab: frame 1 cannot show depth, light-eye: [^\n]*\n$")
  message(FATAL_ERROR "no one line about what frame 1 cannot show: '${err}'")
endif()
run("${LAB}" --view depth --out default.png)
run("${LAB}" --frame 60 --view depth --out sixty.png)
if(NOT err STREQUAL "")
  message(FATAL_ERROR "the lab said something at frame 60: ${err}")
endif()
differing(default.png sixty.png pixels)
if(NOT pixels STREQUAL "0")
  message(FATAL_ERROR "with no --frame the lab did not write frame 60: ${pixels} pixels differ")
endif()
# umbrafield-shot says the same of its first frame.
run("${SHOT}" --frame 1 --out first-shot.png)
if(NOT err MATCHES "^umbrafield-shot: frame 1 has no shadows: [^\n]*\n$")
  message(FATAL_ERROR "no one line about the shot's frame 1: '${err}'")
endif()

# The probe headless: its figures on stdout, for a floor point in the wall's
# shadow.
run("${LAB}" --probe 350,228)
if(NOT out MATCHES "^probe: light's depth 0\\.[0-9]+ \\([0-9.]+ u\\), texture 0\\.[0-9]+, difference -0\\.[0-9]+ \\(offset 0\\.[0-9]+ of it\\), hidden, texel [0-9.]+ x [0-9.]+ u\nprobe point: -?[0-9.]+ 0\\.000 -?[0-9.]+; texel [0-9]+ [0-9]+ of 512\n$")
  message(FATAL_ERROR "the probe's figures are not as expected: '${out}'")
endif()
message(STATUS "the lab's pictures are right")
