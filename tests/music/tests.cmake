# The MIDI layer, the sound and music player, and the renderer of MIDI files.
if(TARGET kp_music)
  kp_add_test(music_mididata_test
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/mididata_test.cpp
    LIBS kp_music)
  kp_add_test(music_midiplayer_test
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/midiplayer_test.cpp
    LIBS kp_music)
  kp_add_test(music_midisynth_test
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/midisynth_test.cpp
    LIBS kp_music)
endif()
