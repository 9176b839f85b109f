# Game data: the bitmap decoder, the resource pack loader with its component-stream reader,
# the named item list and the settings store.

# Windows bitmaps (packed DIBs, BMP files, icons) into ARGB8888 surfaces.
add_library(kp_dib STATIC ${CMAKE_CURRENT_LIST_DIR}/dib.cpp)
target_include_directories(kp_dib PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(kp_dib PUBLIC kp_base)

add_library(kp_data STATIC
  ${CMAKE_CURRENT_LIST_DIR}/compstream.cpp
  ${CMAKE_CURRENT_LIST_DIR}/binutil.cpp
  ${CMAKE_CURRENT_LIST_DIR}/config.cpp)
target_include_directories(kp_data PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(kp_data PUBLIC kp_dib kp_base ZLIB::ZLIB)
if(TARGET kp_dx AND EXISTS ${CMAKE_SOURCE_DIR}/game/presentation/dxsounds.h)
  target_sources(kp_data PRIVATE ${CMAKE_CURRENT_LIST_DIR}/gsl.cpp)
  target_link_libraries(kp_data PUBLIC kp_dx PRIVATE PkgConfig::SDL2_IMAGE)
endif()
