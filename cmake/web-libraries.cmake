# The libraries of the browser build, from scripts/build-web-libs.sh's prefix
# (KELPORAN_WEB_PREFIX): all static, under the names the desktop build finds them by.

set(KELPORAN_WEB_PREFIX "" CACHE PATH "The prefix scripts/build-web-libs.sh built the browser's libraries into")
if(NOT EXISTS "${KELPORAN_WEB_PREFIX}/lib/libSDL2.a")
  message(FATAL_ERROR "No browser libraries in KELPORAN_WEB_PREFIX='${KELPORAN_WEB_PREFIX}': "
    "build the game with scripts/build-web.sh")
endif()

# kp_web_library(TARGET lib...): an imported target linking the prefix's libraries, in order.
function(kp_web_library target)
  set(files "")
  foreach(lib ${ARGN})
    list(APPEND files ${KELPORAN_WEB_PREFIX}/lib/lib${lib}.a)
  endforeach()
  add_library(${target} INTERFACE IMPORTED GLOBAL)
  set_target_properties(${target} PROPERTIES
    INTERFACE_INCLUDE_DIRECTORIES "${KELPORAN_WEB_PREFIX}/include/SDL2;${KELPORAN_WEB_PREFIX}/include"
    INTERFACE_LINK_LIBRARIES "${files}")
endfunction()

kp_web_library(PkgConfig::SDL2 SDL2)
set_property(TARGET PkgConfig::SDL2 PROPERTY INTERFACE_COMPILE_DEFINITIONS _REENTRANT)
kp_web_library(ZLIB::ZLIB z)
kp_web_library(PkgConfig::SDL2_TTF SDL2_ttf freetype z)
kp_web_library(PkgConfig::SDL2_IMAGE SDL2_image)
set(CMAKE_PREFIX_PATH ${KELPORAN_WEB_PREFIX} ${CMAKE_PREFIX_PATH})
list(APPEND CMAKE_FIND_ROOT_PATH ${KELPORAN_WEB_PREFIX})
