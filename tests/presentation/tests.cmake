# Tests of the playfield layer: pictures, sprites, sound voices and the frame timer.
kp_add_test(kp_dx_tests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/dxdraws_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/dxsprite_test.cpp
  LIBS kp_dx)
target_include_directories(kp_dx_tests PRIVATE ${CMAKE_CURRENT_LIST_DIR})
