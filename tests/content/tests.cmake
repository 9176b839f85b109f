# Tests of the game's content: the program resources always, the built pack and help folder
# when the content is built.
kp_add_test(kp_resources_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/resources_test.cpp LIBS kp_resources kp_dib)

if(TARGET kp_content)
  kp_add_test(kp_content_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/pack_test.cpp LIBS kp_data kp_sound kp_resources)
  add_dependencies(kp_content_test kp_content)
endif()

# The browser's music: its recordings cut and faded to loop as the desktop restarts a piece.
add_test(NAME content_loop_recording
  COMMAND python3 ${CMAKE_CURRENT_LIST_DIR}/loop_recording_test.py ${CMAKE_SOURCE_DIR}/scripts/loop-recording.py)
set_tests_properties(content_loop_recording PROPERTIES TIMEOUT 60)
