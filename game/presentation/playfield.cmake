# Drawing the playfield from the running game's scene: the board and the falling piece with
# the "block" picture, the background, the high-score table, "ready" and the sprites.
add_library(kp_playfield STATIC
  ${CMAKE_CURRENT_LIST_DIR}/boarddraw.cpp
  ${CMAKE_CURRENT_LIST_DIR}/playfield.cpp)
target_include_directories(kp_playfield PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(kp_playfield PUBLIC kp_core kp_panels kp_rules kp_dx)
