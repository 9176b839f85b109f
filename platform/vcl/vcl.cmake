# The window layer: application and message loop, forms on the desktop's windows or on one
# canvas, controls, bitmaps and canvas drawing, fonts, keys, cursors, hints, message boxes
# and regions.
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
  ${CMAKE_CURRENT_LIST_DIR}/vclregion.cpp
  ${CMAKE_CURRENT_LIST_DIR}/vclwindows.cpp
  ${CMAKE_CURRENT_LIST_DIR}/vclcanvas.cpp)
# Where the one canvas shows its picture: the page's canvas element in the browser, a window
# of its own on the desktop. The browser build composes every window on it by default; the
# desktop does so with KELPORAN_ONE_CANVAS=1 (or with this option on).
if(EMSCRIPTEN)
  target_sources(kp_vcl PRIVATE ${CMAKE_CURRENT_LIST_DIR}/vclcanvaspage_web.cpp)
  set(kp_one_canvas_default ON)
else()
  target_sources(kp_vcl PRIVATE ${CMAKE_CURRENT_LIST_DIR}/vclcanvaspage.cpp)
  set(kp_one_canvas_default OFF)
endif()
option(KELPORAN_ONE_CANVAS "Compose every window on one canvas unless KELPORAN_ONE_CANVAS=0 says otherwise"
  ${kp_one_canvas_default})
if(KELPORAN_ONE_CANVAS)
  target_compile_definitions(kp_vcl PRIVATE KELPORAN_ONE_CANVAS_DEFAULT=1)
endif()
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
