# The sprite root and its sprites as position and animation data alone: the running game's
# sprites, which draw nothing.
add_library(kp_sprites STATIC ${CMAKE_CURRENT_LIST_DIR}/spriteroot.cpp)
target_include_directories(kp_sprites PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(kp_sprites PUBLIC kp_base)

# The playfield layer: draw surface, pictures, drawn sprites, sound device and mixer, frame
# timer.
add_library(kp_dx STATIC
  ${CMAKE_CURRENT_LIST_DIR}/dxcollection.cpp
  ${CMAKE_CURRENT_LIST_DIR}/dxdraws.cpp
  ${CMAKE_CURRENT_LIST_DIR}/dxsprite.cpp
  ${CMAKE_CURRENT_LIST_DIR}/dxmixer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/dxsounds.cpp
  ${CMAKE_CURRENT_LIST_DIR}/dxclass.cpp)
target_include_directories(kp_dx PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(kp_dx PUBLIC kp_sprites kp_base PkgConfig::SDL2 Threads::Threads)

# The form base class of the window that holds the playfield, on the window layer.
add_library(kp_dxform STATIC ${CMAKE_CURRENT_LIST_DIR}/dxform.cpp)
target_link_libraries(kp_dxform PUBLIC kp_dx kp_vcl)
