# Game data: the bitmap decoder, the resource pack loader with its component-stream reader,
# the named item list and the settings store.

# Windows bitmaps (packed DIBs, BMP files, icons) into ARGB8888 surfaces.
add_library(kp_dib STATIC ${CMAKE_CURRENT_LIST_DIR}/dib.cpp)
target_include_directories(kp_dib PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(kp_dib PUBLIC kp_base)
