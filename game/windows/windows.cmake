# Shaped windows and bitmap buttons.
add_library(kp_formutil STATIC ${CMAKE_CURRENT_LIST_DIR}/formutil.cpp)
target_include_directories(kp_formutil PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(kp_formutil PUBLIC kp_vcl kp_dx kp_dxform)
