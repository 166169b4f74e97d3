# Regions, memory DCs, DIB sections, the converting blit, palettes and global memory.
umbrafield_test(test_gdi_region ${CMAKE_CURRENT_LIST_DIR}/test_gdi_region.cpp)
target_link_libraries(test_gdi_region PRIVATE platform_internal)
