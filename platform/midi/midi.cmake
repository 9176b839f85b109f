# The MIDI layer: piece data, track outputs, the timed player and the built-in port 0. On
# Linux that is the FluidSynth synthesizer, which renders into the playfield layer's mixer; on
# Windows the system's first MIDI output device through winmm. builtinport.cpp makes the
# choice; the winmm port's logic is built everywhere, so that it is tested here too.
#
# In the browser the pieces play as recordings made at build time (midiplayer_web.cpp,
# builtinport_web.cpp and the page's platform/web/music.js), found by each piece's CRC-32.
add_library(kp_midi STATIC
  ${CMAKE_CURRENT_LIST_DIR}/mididata.cpp
  ${CMAKE_CURRENT_LIST_DIR}/midiport.cpp
  ${CMAKE_CURRENT_LIST_DIR}/winmmport.cpp
  ${CMAKE_CURRENT_LIST_DIR}/sfsubset.cpp
  ${CMAKE_CURRENT_LIST_DIR}/midioutputs.cpp
  ${CMAKE_CURRENT_LIST_DIR}/midiplayersettings.cpp)
target_include_directories(kp_midi PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(kp_midi PUBLIC kp_dx kp_base Threads::Threads PRIVATE ZLIB::ZLIB)

if(EMSCRIPTEN)
  target_sources(kp_midi PRIVATE ${CMAKE_CURRENT_LIST_DIR}/builtinport_web.cpp ${CMAKE_CURRENT_LIST_DIR}/midiplayer_web.cpp)
  return()
endif()
target_sources(kp_midi PRIVATE ${CMAKE_CURRENT_LIST_DIR}/builtinport.cpp ${CMAKE_CURRENT_LIST_DIR}/midiplayer.cpp)
if(WIN32)
  target_sources(kp_midi PRIVATE ${CMAKE_CURRENT_LIST_DIR}/winmmfunctions.cpp)
  target_link_libraries(kp_midi PUBLIC winmm)
else()
  # FluidSynth is loaded when the first synthesizer is made, so the game starts without it
  # and its own dependencies; the build uses its headers only, and the library's file name
  # (its SONAME) is taken from the library found at configure time.
  kp_find_loaded_library(KP_FLUIDSYNTH NAMES fluidsynth HINTS ${FLUIDSYNTH_LIBRARY_DIRS})
  target_sources(kp_midi PRIVATE ${CMAKE_CURRENT_LIST_DIR}/midisynth.cpp)
  target_include_directories(kp_midi SYSTEM PRIVATE ${FLUIDSYNTH_INCLUDE_DIRS})
  target_compile_definitions(kp_midi PRIVATE KP_FLUIDSYNTH_SONAME="${KP_FLUIDSYNTH_SONAME}")
endif()
