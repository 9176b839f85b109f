# Shaped windows and bitmap buttons: region building from skins, buttons and shaped forms.
kp_add_test(windows_formutil_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/formutil_test.cpp
  LIBS kp_formutil)
# The window layer's event helpers.
target_include_directories(windows_formutil_test PRIVATE ${CMAKE_CURRENT_LIST_DIR}/../vcl)
kp_add_benchmark(windows_bench_region
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/bench_region.cpp
  LIBS kp_formutil)
# Under the real (virtual) X display of the test run: the window really takes its outline.
kp_add_test(windows_shape_x11_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/shape_x11_test.cpp
  LIBS kp_formutil
  ENV ""
  LABELS x11)
target_include_directories(windows_shape_x11_test PRIVATE ${CMAKE_SOURCE_DIR}/tests/vcl)
# Shaped windows at 2x and 3x: presses, outline and picture under the dummy driver, and under
# the real (virtual) X display with the real pointer.
kp_add_test(windows_scaled_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/scaled_test.cpp
  LIBS kp_formutil)
target_include_directories(windows_scaled_test PRIVATE ${CMAKE_SOURCE_DIR}/tests/vcl)
kp_add_test(windows_scaled_x11_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/scaled_x11_test.cpp
  LIBS kp_formutil
  ENV ""
  LABELS x11)
target_include_directories(windows_scaled_x11_test PRIVATE ${CMAKE_SOURCE_DIR}/tests/vcl)
