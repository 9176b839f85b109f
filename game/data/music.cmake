# Music and sound: the MIDI layer (piece data, track outputs, the timed player and the
# built-in FluidSynth synthesizer behind output port 0) and the game's sound and music player.
if(TARGET kp_dx AND TARGET kp_data)
  add_library(kp_music STATIC
    ${CMAKE_CURRENT_LIST_DIR}/mididata.cpp
    ${CMAKE_CURRENT_LIST_DIR}/midiport.cpp
    ${CMAKE_CURRENT_LIST_DIR}/midisynth.cpp
    ${CMAKE_CURRENT_LIST_DIR}/midioutputs.cpp
    ${CMAKE_CURRENT_LIST_DIR}/midiplayer.cpp
    ${CMAKE_CURRENT_LIST_DIR}/mmp.cpp)
  # gamesound.h: the narrow sound interface the playfield rules call.
  target_include_directories(kp_music PUBLIC ${CMAKE_CURRENT_LIST_DIR} ${CMAKE_SOURCE_DIR}/game/rules)
  target_link_libraries(kp_music PUBLIC kp_dx kp_data kp_base PkgConfig::FLUIDSYNTH Threads::Threads)
endif()
