# The MIDI layer: piece data, track outputs, the timed player and the built-in FluidSynth
# synthesizer behind output port 0, which renders into the playfield layer's mixer.
add_library(kp_midi STATIC
  ${CMAKE_CURRENT_LIST_DIR}/mididata.cpp
  ${CMAKE_CURRENT_LIST_DIR}/midiport.cpp
  ${CMAKE_CURRENT_LIST_DIR}/midisynth.cpp
  ${CMAKE_CURRENT_LIST_DIR}/sfsubset.cpp
  ${CMAKE_CURRENT_LIST_DIR}/midioutputs.cpp
  ${CMAKE_CURRENT_LIST_DIR}/midiplayer.cpp)
target_include_directories(kp_midi PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(kp_midi PUBLIC kp_dx kp_base PkgConfig::FLUIDSYNTH Threads::Threads)
