# Game data: the resource pack loader with its component-stream reader, the named item list
# and the settings store.
add_library(kp_data STATIC
  ${CMAKE_CURRENT_LIST_DIR}/gsl.cpp
  ${CMAKE_CURRENT_LIST_DIR}/compstream.cpp
  ${CMAKE_CURRENT_LIST_DIR}/binutil.cpp)
target_include_directories(kp_data PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(kp_data PUBLIC kp_settings kp_dib kp_dx kp_base ZLIB::ZLIB PRIVATE kp_imagelib)

# The settings and score store and the high-score tables, on their own for the running game.
add_library(kp_settings STATIC ${CMAKE_CURRENT_LIST_DIR}/config.cpp ${CMAKE_CURRENT_LIST_DIR}/highscores.cpp
  ${CMAKE_CURRENT_LIST_DIR}/safesave.cpp)
target_include_directories(kp_settings PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(kp_settings PUBLIC kp_base kp_rules)

# Replays: the recorded games' file form and the folder that keeps one per table entry.
add_library(kp_replays STATIC ${CMAKE_CURRENT_LIST_DIR}/replay.cpp ${CMAKE_CURRENT_LIST_DIR}/replaystore.cpp)
target_include_directories(kp_replays PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(kp_replays PUBLIC kp_settings PRIVATE ZLIB::ZLIB)
