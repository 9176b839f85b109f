# Tests of the window layer: canvas drawing, bitmaps, forms, controls, input routing, the
# message loop, hints, cursors and message boxes.
kp_add_test(kp_vcl_tests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/graphics_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/input_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/application_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/controls_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/gamepad_test.cpp
  LIBS kp_vcl kp_dxform)
target_include_directories(kp_vcl_tests PRIVATE ${CMAKE_CURRENT_LIST_DIR})

# The X11 driver with no display to open (the test chooses the driver itself).
kp_add_test(kp_vcl_nodisplay_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/nodisplay_test.cpp
  LIBS kp_vcl)
target_include_directories(kp_vcl_nodisplay_tests PRIVATE ${CMAKE_CURRENT_LIST_DIR})

# A real (virtual) X display: the test run provides one through DISPLAY.
kp_add_test(kp_vcl_x11_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/x11_smoke_test.cpp
  LIBS kp_vcl
  ENV "")
target_include_directories(kp_vcl_x11_tests PRIVATE ${CMAKE_CURRENT_LIST_DIR})

# Whole-number window scaling: the factor, its sources, the remembered file, the magnifier
# and forms at 2x and 3x (its own program: the tests change the application's scale).
kp_add_test(kp_vcl_scale_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/scale_test.cpp
  LIBS kp_vcl)
target_include_directories(kp_vcl_scale_tests PRIVATE ${CMAKE_CURRENT_LIST_DIR})
kp_add_benchmark(kp_vcl_bench_magnify
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/bench_magnify.cpp
  LIBS kp_vcl)

# Every window on one canvas, as the browser shows them (its own program: the canvas is
# chosen when the video system starts).
kp_add_test(kp_vcl_canvas_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/canvas_test.cpp
  LIBS kp_vcl)
target_include_directories(kp_vcl_canvas_tests PRIVATE ${CMAKE_CURRENT_LIST_DIR})
# The window layer's own cases again with every window on the canvas: input routing, the
# message loop, modal forms, hints and controls behave as on the desktop. Left out are the
# cases that read a form's own SDL window, which the canvas does not give each form.
add_test(NAME vcl_tests_on_one_canvas
  COMMAND kp_vcl_tests
    --gtest_filter=-Forms.WindowFollowsCaptionSizePositionAndState:Painting.ImageCanvasMakesABitmapAndRepaintsOnChange:Painting.SurfaceViewShowsEachPresentedFrameAtItsPlace:Painting.DrawingOnAControlOutsidePaintReachesTheScreen:Painting.FormShapeFollowsTheRegionWhereTheDriverCanShape)
set_tests_properties(vcl_tests_on_one_canvas PROPERTIES
  ENVIRONMENT "${KP_HEADLESS_ENV};KELPORAN_ONE_CANVAS=1" TIMEOUT 300)

# Window regions: rectangles, unions and the outline of a skin.
kp_add_test(vcl_region_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/region_test.cpp LIBS kp_vcl)
