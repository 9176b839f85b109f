# The basics every platform layer and the game share: exceptions, streams, colours, the idle
# work interface, the per-user file folders, and the Windows bitmap decoder that both the
# window layer and the pack use.
# The system's own calls (files, folders, the program's file, the locale) sit in one small
# file per platform beside them.
add_library(kp_base STATIC ${CMAKE_CURRENT_LIST_DIR}/vclclasses.cpp ${CMAKE_CURRENT_LIST_DIR}/userfiles.cpp)
if(WIN32)
  target_sources(kp_base PRIVATE ${CMAKE_CURRENT_LIST_DIR}/userfiles_win.cpp ${CMAKE_CURRENT_LIST_DIR}/sysinfo_win.cpp
    ${CMAKE_CURRENT_LIST_DIR}/sysio_win.cpp ${CMAKE_CURRENT_LIST_DIR}/widepath_win.cpp)
  target_link_libraries(kp_base PUBLIC shell32 ole32)
else()
  target_sources(kp_base PRIVATE ${CMAKE_CURRENT_LIST_DIR}/userfiles_xdg.cpp ${CMAKE_CURRENT_LIST_DIR}/sysinfo_posix.cpp
    ${CMAKE_CURRENT_LIST_DIR}/sysio_posix.cpp)
endif()
target_include_directories(kp_base PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(kp_base PUBLIC PkgConfig::SDL2)
# Also linked into the HTML page module.
set_target_properties(kp_base PROPERTIES POSITION_INDEPENDENT_CODE ON)

# Windows bitmaps (packed DIBs, BMP files, icons) into ARGB8888 surfaces.
add_library(kp_dib STATIC ${CMAKE_CURRENT_LIST_DIR}/dib.cpp)
target_link_libraries(kp_dib PUBLIC kp_base)

# The font lookup both the window layer and the HTML view use: family names to font files
# through fontconfig, whose configuration is read once for the program.
# Font files are opened from a mapping of the file, made once per file.
# On Windows and in the browser the faces are the ones the game ships in fonts/ beside the
# program.
if(WIN32)
  add_library(kp_fontlookup STATIC ${CMAKE_CURRENT_LIST_DIR}/fontlookup_shipped.cpp ${CMAKE_CURRENT_LIST_DIR}/fontfile.cpp
    ${CMAKE_CURRENT_LIST_DIR}/filemap_win.cpp)
  target_link_libraries(kp_fontlookup PUBLIC kp_base PkgConfig::SDL2_TTF Threads::Threads)
elseif(EMSCRIPTEN)
  add_library(kp_fontlookup STATIC ${CMAKE_CURRENT_LIST_DIR}/fontlookup_shipped.cpp ${CMAKE_CURRENT_LIST_DIR}/fontfile.cpp
    ${CMAKE_CURRENT_LIST_DIR}/filemap_posix.cpp)
  target_link_libraries(kp_fontlookup PUBLIC kp_base PkgConfig::SDL2_TTF Threads::Threads)
else()
  add_library(kp_fontlookup STATIC ${CMAKE_CURRENT_LIST_DIR}/fontlookup.cpp ${CMAKE_CURRENT_LIST_DIR}/fontfile.cpp
    ${CMAKE_CURRENT_LIST_DIR}/filemap_posix.cpp)
  target_link_libraries(kp_fontlookup PUBLIC PkgConfig::FONTCONFIG PkgConfig::SDL2_TTF Threads::Threads)
endif()
target_include_directories(kp_fontlookup PUBLIC ${CMAKE_CURRENT_LIST_DIR})

# SDL_image, loaded at run time when a picture first needs a decoder (see imagelib.h); in the
# browser, which loads no libraries, linked in.
if(EMSCRIPTEN)
  add_library(kp_imagelib STATIC ${CMAKE_CURRENT_LIST_DIR}/imagelib_web.cpp)
  target_include_directories(kp_imagelib PUBLIC ${CMAKE_CURRENT_LIST_DIR})
  target_link_libraries(kp_imagelib PUBLIC PkgConfig::SDL2_IMAGE PkgConfig::SDL2)
else()
  kp_find_loaded_library(KP_SDL2_IMAGE NAMES SDL2_image HINTS ${SDL2_IMAGE_LIBRARY_DIRS})
  add_library(kp_imagelib STATIC ${CMAKE_CURRENT_LIST_DIR}/imagelib.cpp)
  target_include_directories(kp_imagelib PUBLIC ${CMAKE_CURRENT_LIST_DIR})
  target_compile_definitions(kp_imagelib PRIVATE KP_SDL2_IMAGE_SONAME="${KP_SDL2_IMAGE_SONAME}")
  target_link_libraries(kp_imagelib PUBLIC PkgConfig::SDL2 ${CMAKE_DL_LIBS})
endif()
