# The BMP seed generator: one target, for the fuzz targets' corpus and for the
# replay tests of the ordinary build, whichever of the two comes first.
if(NOT TARGET bmp_seeds)
  add_executable(bmp_seeds ${CMAKE_CURRENT_LIST_DIR}/bmp_seeds.cpp)
  target_include_directories(bmp_seeds PRIVATE ${PROJECT_SOURCE_DIR}/tests/support)
endif()
