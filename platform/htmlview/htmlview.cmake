# The HTML view that the help window shows: litehtml lays the page out, our document
# container draws it onto SDL surfaces with SDL_ttf and SDL_image (loaded when a page first
# shows a picture), and the view control
# scrolls it inside a form.
#
# litehtml 0.6 and the gumbo parser it uses come from Debian (liblitehtml-dev, libgumbo-dev);
# neither ships a pkg-config file, so they are found by header and library.
find_path(KP_LITEHTML_INCLUDE_DIR litehtml.h PATH_SUFFIXES litehtml REQUIRED)
find_library(KP_LITEHTML_LIBRARY litehtml REQUIRED)
find_path(KP_GUMBO_INCLUDE_DIR gumbo.h REQUIRED)
find_library(KP_GUMBO_LIBRARY gumbo REQUIRED)

add_library(kp_htmlview STATIC
  ${CMAKE_CURRENT_LIST_DIR}/htmlview.cpp
  ${CMAKE_CURRENT_LIST_DIR}/htmlpage.cpp
  ${CMAKE_CURRENT_LIST_DIR}/htmlfonts.cpp
  ${CMAKE_CURRENT_LIST_DIR}/htmlimages.cpp
  ${CMAKE_CURRENT_LIST_DIR}/htmlencoding.cpp
  ${CMAKE_CURRENT_LIST_DIR}/htmlnesting.cpp
  ${CMAKE_CURRENT_LIST_DIR}/htmlstylecheck.cpp
  ${CMAKE_CURRENT_LIST_DIR}/htmlprepare.cpp
  ${CMAKE_CURRENT_LIST_DIR}/htmllinks.cpp
  ${CMAKE_CURRENT_LIST_DIR}/htmlfiles.cpp
  ${CMAKE_CURRENT_LIST_DIR}/htmlstyle.cpp)
target_include_directories(kp_htmlview PUBLIC ${CMAKE_CURRENT_LIST_DIR})
# The engine's headers are included as <litehtml.h>; they include each other by plain name.
target_include_directories(kp_htmlview SYSTEM PUBLIC ${KP_LITEHTML_INCLUDE_DIR} ${KP_GUMBO_INCLUDE_DIR})
target_compile_definitions(kp_htmlview PUBLIC LITEHTML_UTF8)
target_link_libraries(kp_htmlview PUBLIC
  kp_vcl PkgConfig::SDL2 PkgConfig::SDL2_TTF kp_imagelib kp_fontlookup
  ${KP_LITEHTML_LIBRARY} ${KP_GUMBO_LIBRARY} Threads::Threads)
