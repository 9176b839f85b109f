# The game's sound and music player.
kp_add_test(sound_player_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/soundplayer_test.cpp
  LIBS kp_sound)
target_include_directories(sound_player_test PRIVATE ${CMAKE_SOURCE_DIR}/tests/midi)

# The synthesizer's cost on the game's own pieces and on a dense one.
kp_add_benchmark(music_bench
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/music_bench.cpp
  LIBS kp_midirender kp_data)
if(TARGET music_bench)
  target_include_directories(music_bench PRIVATE ${CMAKE_SOURCE_DIR}/tests/midi)
endif()
