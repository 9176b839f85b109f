# The HTML view that the help window shows. The view control (kp_htmlview) scrolls a page
# inside a form; the page (kp_htmlpage) lays it out with litehtml, and our document
# container draws it onto SDL surfaces with SDL_ttf and SDL_image (loaded when a page first
# shows a picture).
#
# The game loads the page from a module of its own, libkelporan-htmlview.so beside the
# program, when a view first shows a page: the title needs none of it, so the game starts
# without litehtml, gumbo and the C++ stream library they start. Tests and tools link the
# page itself (kp_htmlpage) and hand it to the view with SetHtmlPageMaker.
#
# litehtml 0.6 and the gumbo parser it uses come from Debian (liblitehtml-dev, libgumbo-dev);
# neither ships a pkg-config file, so they are found by header and library.
find_path(KP_LITEHTML_INCLUDE_DIR litehtml.h PATH_SUFFIXES litehtml REQUIRED)
find_library(KP_LITEHTML_LIBRARY litehtml REQUIRED)
find_path(KP_GUMBO_INCLUDE_DIR gumbo.h REQUIRED)
find_library(KP_GUMBO_LIBRARY gumbo REQUIRED)

# Links: what the view and the page both use.
# Opening an address with the desktop's handler is one small file per platform.
if(WIN32)
  add_library(kp_htmllinks STATIC ${CMAKE_CURRENT_LIST_DIR}/htmllinks.cpp ${CMAKE_CURRENT_LIST_DIR}/htmlopen_win.cpp)
  target_link_libraries(kp_htmllinks PUBLIC PkgConfig::SDL2)
elseif(EMSCRIPTEN)
  # A new tab of the browser.
  add_library(kp_htmllinks STATIC ${CMAKE_CURRENT_LIST_DIR}/htmllinks.cpp ${CMAKE_CURRENT_LIST_DIR}/htmlopen_web.cpp)
else()
  add_library(kp_htmllinks STATIC ${CMAKE_CURRENT_LIST_DIR}/htmllinks.cpp ${CMAKE_CURRENT_LIST_DIR}/htmlopen_posix.cpp)
endif()
target_include_directories(kp_htmllinks PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(kp_htmllinks PUBLIC kp_base)
set_target_properties(kp_htmllinks PROPERTIES POSITION_INDEPENDENT_CODE ON
  CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)

# What building and using the page takes.
add_library(kp_htmlpage_usage INTERFACE)
target_include_directories(kp_htmlpage_usage INTERFACE ${CMAKE_CURRENT_LIST_DIR})
# The engine's headers are included as <litehtml.h>; they include each other by plain name.
target_include_directories(kp_htmlpage_usage SYSTEM INTERFACE ${KP_LITEHTML_INCLUDE_DIR} ${KP_GUMBO_INCLUDE_DIR})
target_compile_definitions(kp_htmlpage_usage INTERFACE LITEHTML_UTF8)
target_link_libraries(kp_htmlpage_usage INTERFACE kp_base kp_htmllinks PkgConfig::SDL2 PkgConfig::SDL2_TTF
  ${KP_LITEHTML_LIBRARY} ${KP_GUMBO_LIBRARY} Threads::Threads)

# The page's sources, built once for both the module and kp_htmlpage.
add_library(kp_htmlpage_objects OBJECT
  ${CMAKE_CURRENT_LIST_DIR}/htmlpage.cpp
  ${CMAKE_CURRENT_LIST_DIR}/htmlfonts.cpp
  ${CMAKE_CURRENT_LIST_DIR}/htmlimages.cpp
  ${CMAKE_CURRENT_LIST_DIR}/htmlencoding.cpp
  ${CMAKE_CURRENT_LIST_DIR}/htmlnesting.cpp
  ${CMAKE_CURRENT_LIST_DIR}/htmlstylecheck.cpp
  ${CMAKE_CURRENT_LIST_DIR}/htmlprepare.cpp
  ${CMAKE_CURRENT_LIST_DIR}/htmlfiles.cpp
  ${CMAKE_CURRENT_LIST_DIR}/htmlstyle.cpp)
set_target_properties(kp_htmlpage_objects PROPERTIES POSITION_INDEPENDENT_CODE ON
  CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
target_link_libraries(kp_htmlpage_objects PRIVATE kp_htmlpage_usage)

# The page linked in, with the program's own font lookup and picture decoders.
add_library(kp_htmlpage STATIC $<TARGET_OBJECTS:kp_htmlpage_objects>)
target_link_libraries(kp_htmlpage PUBLIC kp_htmlpage_usage kp_fontlookup kp_imagelib)

if(EMSCRIPTEN)
  # A page loads no modules: the view makes its pages from the page linked in.
  add_library(kp_htmlview STATIC ${CMAKE_CURRENT_LIST_DIR}/htmlview.cpp ${CMAKE_CURRENT_LIST_DIR}/htmlpageload_web.cpp)
  target_include_directories(kp_htmlview PUBLIC ${CMAKE_CURRENT_LIST_DIR})
  target_link_libraries(kp_htmlview PUBLIC kp_vcl kp_htmlpage PkgConfig::SDL2 PkgConfig::SDL2_TTF kp_imagelib
    kp_fontlookup kp_htmllinks Threads::Threads)
  return()
endif()

# The page module the game loads, beside the program in the game folder: only its entry is
# seen from outside.
add_library(kelporan-htmlview MODULE $<TARGET_OBJECTS:kp_htmlpage_objects> ${CMAKE_CURRENT_LIST_DIR}/htmlmodule.cpp)
target_link_libraries(kelporan-htmlview PRIVATE kp_htmlpage_usage)
set_target_properties(kelporan-htmlview PROPERTIES LIBRARY_OUTPUT_DIRECTORY ${KELPORAN_GAME_DIR}
  CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
# Every name it uses of its own is its own, whatever else the program holds. Every name it
# needs is found when it is linked, except in the fuzzing build, whose sanitizer runtime only
# the programs carry.
if(NOT WIN32)
  target_link_options(kelporan-htmlview PRIVATE -Wl,-Bsymbolic)
endif()
if(NOT KELPORAN_FUZZ)
  target_link_options(kelporan-htmlview PRIVATE -Wl,--no-undefined)
endif()

# The view control; its pages come from the module unless a maker is set.
add_library(kp_htmlview STATIC
  ${CMAKE_CURRENT_LIST_DIR}/htmlview.cpp
  ${CMAKE_CURRENT_LIST_DIR}/htmlpageload.cpp)
# The look at a module's file before it is loaded is one small file per platform.
if(WIN32)
  target_sources(kp_htmlview PRIVATE ${CMAKE_CURRENT_LIST_DIR}/modulecheck_win.cpp)
else()
  target_sources(kp_htmlview PRIVATE ${CMAKE_CURRENT_LIST_DIR}/modulecheck_elf.cpp)
endif()
target_include_directories(kp_htmlview PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(kp_htmlview PUBLIC
  kp_vcl PkgConfig::SDL2 PkgConfig::SDL2_TTF kp_imagelib kp_fontlookup kp_htmllinks Threads::Threads ${CMAKE_DL_LIBS})
# Whatever shows a view needs the module built beside the game.
add_dependencies(kp_htmlview kelporan-htmlview)
