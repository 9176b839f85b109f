# Tests, fuzz targets and the benchmark of the game data.
kp_add_test(kp_dib_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/dib_test.cpp LIBS kp_dib)
target_include_directories(kp_dib_test PRIVATE ${CMAKE_CURRENT_LIST_DIR})
