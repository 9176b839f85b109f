# Tests, fuzz targets and the benchmark of the game data.
kp_add_test(kp_dib_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/dib_test.cpp LIBS kp_dib)
target_include_directories(kp_dib_test PRIVATE ${CMAKE_CURRENT_LIST_DIR})

kp_add_test(kp_data_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/compstream_test.cpp
          ${CMAKE_CURRENT_LIST_DIR}/binutil_test.cpp
          ${CMAKE_CURRENT_LIST_DIR}/config_test.cpp
  LIBS kp_data)
target_include_directories(kp_data_test PRIVATE ${CMAKE_CURRENT_LIST_DIR})
