# umbrafield-shot (SHOT) started away from the textures finds them beside
# itself, in the build's texture folder (TEXTURES), and writes its picture
# where it was started; a texture that cannot be read is named in one line on
# stderr, and the picture is still drawn. Pictures are compared with
# ImageMagick's compare (COMPARE).
set(work "${WORK}")
file(REMOVE_RECURSE "${work}")
file(MAKE_DIRECTORY "${work}/empty" "${work}/all_broken" "${work}/one_missing")
set(textures Floor04.bmp rock.bmp stoneblocks.bmp marmorizato.bmp)

# run(DIR OUT): the second frame, written to OUT, started in DIR; sets rc and err.
macro(run dir out)
  execute_process(COMMAND ${CMAKE_COMMAND} -E env SDL_VIDEODRIVER=offscreen "${SHOT}" --frame 2 --out "${out}"
                  WORKING_DIRECTORY "${dir}" RESULT_VARIABLE rc OUTPUT_QUIET ERROR_VARIABLE err TIMEOUT 120)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "umbrafield-shot in ${dir} exited with ${rc}: ${err}")
  endif()
endmacro()

# differing(A B VAR): the number of pixels that differ between two pictures.
function(differing a b var)
  execute_process(COMMAND "${COMPARE}" -metric AE "${a}" "${b}" null: RESULT_VARIABLE rc ERROR_VARIABLE count)
  if(NOT rc EQUAL 0 AND NOT rc EQUAL 1)
    message(FATAL_ERROR "compare ${a} ${b} failed: ${count}")
  endif()
  string(STRIP "${count}" count)
  set(${var} ${count} PARENT_SCOPE)
endfunction()

run("${TEXTURES}" "${work}/reference.png")
if(NOT err STREQUAL "")
  message(FATAL_ERROR "in the texture folder, stderr holds: ${err}")
endif()

run("${work}/empty" "found.png")
if(NOT err STREQUAL "")
  message(FATAL_ERROR "from an empty folder, stderr holds: ${err}")
endif()
file(GLOB written "${work}/empty/*")
if(NOT written STREQUAL "${work}/empty/found.png")
  message(FATAL_ERROR "the picture is not where the program was started: ${written}")
endif()
differing("${work}/empty/found.png" "${work}/reference.png" n)
if(NOT n EQUAL 0)
  message(FATAL_ERROR "started away from the textures, ${n} pixels differ from the picture taken beside them")
endif()

# Every texture present but unreadable: the folder is used as it is, each file
# is named once, and the world is drawn untextured, unlike the reference.
foreach(t ${textures})
  file(WRITE "${work}/all_broken/${t}" "")
endforeach()
run("${work}/all_broken" "${work}/untextured.png")
foreach(t ${textures})
  set(line "umbrafield-shot: cannot read the texture ${t} in ${work}/all_broken")
  string(FIND "${err}" "${line}" first)
  string(FIND "${err}" "${line}" last REVERSE)
  if(first EQUAL -1 OR NOT first EQUAL last)
    message(FATAL_ERROR "${t} is not named exactly once: ${err}")
  endif()
endforeach()
differing("${work}/untextured.png" "${work}/reference.png" n)
if(n LESS 100000)
  message(FATAL_ERROR "the textured picture differs from the untextured one in only ${n} pixels")
endif()

# One texture missing from a copy of the folder: exactly one line, naming it,
# the folder and the platform's reason.
foreach(t Floor04.bmp stoneblocks.bmp marmorizato.bmp)
  file(COPY "${TEXTURES}/${t}" DESTINATION "${work}/one_missing")
endforeach()
run("${work}/one_missing" "${work}/one_missing.png")
string(REGEX MATCHALL "[^\n]*\n" lines "${err}")
list(LENGTH lines count)
set(reason " \\(its objects are drawn untextured\\): the file does not exist \\(error 2\\)\n$")
if(NOT count EQUAL 1 OR NOT err MATCHES "^umbrafield-shot: cannot read the texture rock\\.bmp in ${work}/one_missing${reason}")
  message(FATAL_ERROR "with rock.bmp missing, stderr is not one line naming it and the folder:\n${err}")
endif()
differing("${work}/one_missing.png" "${work}/reference.png" n)
if(n EQUAL 0)
  message(FATAL_ERROR "without rock.bmp, the picture is the same as with it")
endif()
