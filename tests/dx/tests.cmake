# Tests of the playfield layer: pictures, sprites, sound voices and the frame timer.
kp_add_test(kp_dx_tests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/dxdraws_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/dxsprite_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/dxsounds_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/dxclass_test.cpp
  LIBS kp_dx)
target_include_directories(kp_dx_tests PRIVATE ${CMAKE_CURRENT_LIST_DIR})

# The cost of composing one playfield frame on the back surface.
kp_add_benchmark(bench_frame SOURCES ${CMAKE_CURRENT_LIST_DIR}/bench_frame.cpp LIBS kp_dx)
if(TARGET bench_frame)
  target_include_directories(bench_frame PRIVATE ${CMAKE_CURRENT_LIST_DIR})
endif()
