# The seed generators: one target each, for the fuzz targets' corpus and for
# the replay tests of the ordinary build, whichever of the two comes first.
if(NOT TARGET bmp_seeds)
  add_executable(bmp_seeds ${CMAKE_CURRENT_LIST_DIR}/bmp_seeds.cpp)
  target_include_directories(bmp_seeds PRIVATE ${PROJECT_SOURCE_DIR}/tests/support)
endif()
if(NOT TARGET argument_seeds)
  add_executable(argument_seeds ${CMAKE_CURRENT_LIST_DIR}/argument_seeds.cpp)
endif()

# A target NAME, built with ALL, that has GENERATOR write its seeds into DIR.
function(seed_corpus name generator dir)
  add_custom_command(OUTPUT ${dir}/.stamp
    COMMAND ${generator} ${dir}
    COMMAND ${CMAKE_COMMAND} -E touch ${dir}/.stamp
    DEPENDS ${generator}
    COMMENT "Writing the seeds of ${generator} into ${dir}")
  add_custom_target(${name} ALL DEPENDS ${dir}/.stamp)
endfunction()
