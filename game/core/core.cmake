# The running game without a window: modes, play turn, commands, the screens' logic, the
# overlays' and the fish's motion. It draws nothing and opens no window or sound device:
# tests and the headless simulator run it alone.
add_library(kp_core STATIC
  ${CMAKE_CURRENT_LIST_DIR}/game.cpp
  ${CMAKE_CURRENT_LIST_DIR}/frontend.cpp
  ${CMAKE_CURRENT_LIST_DIR}/playturn.cpp
  ${CMAKE_CURRENT_LIST_DIR}/screens.cpp
  ${CMAKE_CURRENT_LIST_DIR}/titlereplays.cpp
  ${CMAKE_CURRENT_LIST_DIR}/looks.cpp
  ${CMAKE_CURRENT_LIST_DIR}/scene.cpp
  ${CMAKE_CURRENT_LIST_DIR}/overlays.cpp
  ${CMAKE_CURRENT_LIST_DIR}/fish.cpp
  ${CMAKE_CURRENT_LIST_DIR}/replayplayer.cpp)
target_include_directories(kp_core PUBLIC ${CMAKE_CURRENT_LIST_DIR})
# The sprite root holds the sprites as plain data; the presentation draws them from the scene.
target_link_libraries(kp_core PUBLIC kp_rules kp_settings kp_replays kp_sprites)
