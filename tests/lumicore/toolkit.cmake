# Rendering toolkit: view set-up and lights, texture slots, primitives, teapot,
# the triangles a scene draws captured through feedback.
umbrafield_test(test_view_lighting ${CMAKE_CURRENT_LIST_DIR}/test_view_lighting.cpp)
umbrafield_test(test_texture ${CMAKE_CURRENT_LIST_DIR}/test_texture.cpp)
umbrafield_test(test_primitives ${CMAKE_CURRENT_LIST_DIR}/test_primitives.cpp)
umbrafield_test(test_teapot ${CMAKE_CURRENT_LIST_DIR}/test_teapot.cpp)
umbrafield_test(test_feedback ${CMAKE_CURRENT_LIST_DIR}/test_feedback.cpp)
# The texture test counts the platform layer's bitmaps to see them released.
target_link_libraries(test_texture PRIVATE platform_internal)
