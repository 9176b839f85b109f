# midirender IN.mid OUT.wav: renders a MIDI file through the game's music path to a WAV file.
add_library(kp_midirender STATIC ${CMAKE_CURRENT_LIST_DIR}/midirender.cpp)
target_include_directories(kp_midirender PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(kp_midirender PUBLIC kp_midi)

add_executable(midirender ${CMAKE_CURRENT_LIST_DIR}/main.cpp)
target_link_libraries(midirender PRIVATE kp_midirender)
