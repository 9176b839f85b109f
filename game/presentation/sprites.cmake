# The playfield's overlays (ready/go, level-up, game over) and the title screen's fish and
# starfish: sprites and sequences the main window creates and drives frame by frame.
add_library(kp_sprites STATIC
  ${CMAKE_CURRENT_LIST_DIR}/overlays.cpp
  ${CMAKE_CURRENT_LIST_DIR}/fish.cpp)
target_include_directories(kp_sprites PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(kp_sprites PUBLIC kp_rules kp_dx)
