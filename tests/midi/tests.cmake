# The MIDI layer and the renderer of MIDI files.
kp_add_test(midi_mididata_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/mididata_test.cpp
  LIBS kp_midi ZLIB::ZLIB)
kp_add_test(midi_midiplayer_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/midiplayer_test.cpp
  LIBS kp_midi)
kp_add_test(midi_midisynth_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/midisynth_test.cpp
  LIBS kp_midi)
# The Windows port's logic on a table of fake winmm functions, down to the game's sound player.
kp_add_test(midi_winmmport_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/winmmport_test.cpp
  LIBS kp_sound)
kp_add_test(midi_sfsubset_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/sfsubset_test.cpp
  LIBS kp_midi)

kp_add_fuzzer(fuzz_mididata
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/mididata_fuzz.cpp
  LIBS kp_midi)

kp_add_test(midi_midirender_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/midirender_test.cpp
  LIBS kp_midirender)
target_compile_definitions(midi_midirender_test PRIVATE MIDIRENDER_EXE="$<TARGET_FILE:midirender>")
add_dependencies(midi_midirender_test midirender)
