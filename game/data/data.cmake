# Game data: the bitmap decoder, the resource pack loader with its component-stream reader,
# the named item list and the settings store.

# Windows bitmaps (packed DIBs, BMP files, icons) into ARGB8888 surfaces.
add_library(kp_dib STATIC ${CMAKE_CURRENT_LIST_DIR}/dib.cpp)
target_include_directories(kp_dib PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(kp_dib PUBLIC kp_base)

# The pack loader, its component-stream reader, the named item list and the settings store.
add_library(kp_data STATIC
  ${CMAKE_CURRENT_LIST_DIR}/gsl.cpp
  ${CMAKE_CURRENT_LIST_DIR}/compstream.cpp
  ${CMAKE_CURRENT_LIST_DIR}/binutil.cpp
  ${CMAKE_CURRENT_LIST_DIR}/config.cpp)
target_include_directories(kp_data PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(kp_data PUBLIC kp_dib kp_dx kp_base ZLIB::ZLIB PRIVATE PkgConfig::SDL2_IMAGE)
