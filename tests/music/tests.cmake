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
  kp_add_test(music_mmp_test
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/mmp_test.cpp
    LIBS kp_music)

  kp_add_fuzzer(fuzz_mididata
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/mididata_fuzz.cpp
    LIBS kp_music)
endif()

if(TARGET midirender)
  kp_add_test(music_midirender_test
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/midirender_test.cpp
    LIBS kp_midirender)
  target_compile_definitions(music_midirender_test PRIVATE MIDIRENDER_EXE="$<TARGET_FILE:midirender>")
  add_dependencies(music_midirender_test midirender)

  kp_add_benchmark(music_bench
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/music_bench.cpp
    LIBS kp_midirender)
endif()
