# The window layer: application and message loop, forms as SDL windows, controls, bitmaps and
# canvas drawing, fonts, cursors, hints and message boxes.
set(KP_VCL_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/vclgraphics.cpp
  ${CMAKE_CURRENT_LIST_DIR}/vclfonts.cpp
  ${CMAKE_CURRENT_LIST_DIR}/vclkeys.cpp
  ${CMAKE_CURRENT_LIST_DIR}/vclcontrols.cpp
  ${CMAKE_CURRENT_LIST_DIR}/vclforms.cpp
  ${CMAKE_CURRENT_LIST_DIR}/vcldialogs.cpp
  ${CMAKE_CURRENT_LIST_DIR}/dxform.cpp)
# Regions come from the shaped-window helpers; the window layer applies them.
if(EXISTS ${CMAKE_CURRENT_LIST_DIR}/vclregion.cpp)
  list(APPEND KP_VCL_SOURCES ${CMAKE_CURRENT_LIST_DIR}/vclregion.cpp)
endif()
add_library(kp_vcl STATIC ${KP_VCL_SOURCES})
target_include_directories(kp_vcl PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(kp_vcl PUBLIC kp_base kp_dib PkgConfig::SDL2 PkgConfig::SDL2_TTF PkgConfig::FONTCONFIG)
