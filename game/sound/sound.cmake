# The game's sound and music player: effects through the playfield layer's wave list, music
# through the MIDI layer.
add_library(kp_sound STATIC ${CMAKE_CURRENT_LIST_DIR}/soundplayer.cpp)
# gamesound.h: the narrow sound interface the playfield rules call.
target_include_directories(kp_sound PUBLIC ${CMAKE_CURRENT_LIST_DIR} ${CMAKE_SOURCE_DIR}/game/rules)
target_link_libraries(kp_sound PUBLIC kp_midi kp_dx kp_data kp_base)
