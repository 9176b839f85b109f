# The window layer: application and message loop, forms as SDL windows, controls, bitmaps and
# canvas drawing, fonts, keys, cursors, hints, message boxes and regions.
add_library(kp_vcl STATIC
  ${CMAKE_CURRENT_LIST_DIR}/vclgraphics.cpp
  ${CMAKE_CURRENT_LIST_DIR}/vclfonts.cpp
  ${CMAKE_CURRENT_LIST_DIR}/vclkeys.cpp
  ${CMAKE_CURRENT_LIST_DIR}/vclcontrols.cpp
  ${CMAKE_CURRENT_LIST_DIR}/vclforms.cpp
  ${CMAKE_CURRENT_LIST_DIR}/vclforminput.cpp
  ${CMAKE_CURRENT_LIST_DIR}/vclhints.cpp
  ${CMAKE_CURRENT_LIST_DIR}/vclactivation.cpp
  ${CMAKE_CURRENT_LIST_DIR}/vclmodifiers.cpp
  ${CMAKE_CURRENT_LIST_DIR}/vclapplication.cpp
  ${CMAKE_CURRENT_LIST_DIR}/vclgamepad.cpp
  ${CMAKE_CURRENT_LIST_DIR}/vclscale.cpp
  ${CMAKE_CURRENT_LIST_DIR}/vclscreen.cpp
  ${CMAKE_CURRENT_LIST_DIR}/vcldialogs.cpp
  ${CMAKE_CURRENT_LIST_DIR}/vclregion.cpp)
# Requests to end the program (signals; Windows' control events), one file per platform.
# The outline's last step (vclshape.h) likewise.
if(WIN32)
  target_sources(kp_vcl PRIVATE ${CMAKE_CURRENT_LIST_DIR}/vclsignals_win.cpp ${CMAKE_CURRENT_LIST_DIR}/vclshape_win.cpp)
elseif(EMSCRIPTEN)
  target_sources(kp_vcl PRIVATE ${CMAKE_CURRENT_LIST_DIR}/vclsignals_web.cpp ${CMAKE_CURRENT_LIST_DIR}/vclshape_posix.cpp)
else()
  target_sources(kp_vcl PRIVATE ${CMAKE_CURRENT_LIST_DIR}/vclsignals.cpp ${CMAKE_CURRENT_LIST_DIR}/vclshape_posix.cpp)
endif()
target_include_directories(kp_vcl PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(kp_vcl PUBLIC kp_base kp_dib kp_fontlookup PkgConfig::SDL2 PkgConfig::SDL2_TTF Threads::Threads ${CMAKE_DL_LIBS})
