# LoadImageA over BMP files: what the one header reader takes and refuses, the
# pixels kept bottom row first, and the same checks in front of SDL's decoder.
umbrafield_test(test_bitmap_load ${CMAKE_CURRENT_LIST_DIR}/test_bitmap_load.cpp)
target_link_libraries(test_bitmap_load PRIVATE platform_internal)
# The decoders behind it: run-length files, the core header, masks of any
# width, short colour tables, and the files ImageMagick writes of those kinds.
umbrafield_test(test_bitmap_decode ${CMAKE_CURRENT_LIST_DIR}/test_bitmap_decode.cpp)
