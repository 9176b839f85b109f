# The player's options and their file, on their own for the fuzz target.
add_library(kp_options STATIC ${CMAKE_CURRENT_LIST_DIR}/options.cpp)
target_include_directories(kp_options PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(kp_options PUBLIC kp_core kp_settings kp_replays kp_vcl kp_base)

# The main window and everything it drives, as a library so that tests can build it
# headless, and the game program itself in the game folder.
add_library(kp_shell STATIC
  ${CMAKE_CURRENT_LIST_DIR}/main.cpp
  ${CMAKE_CURRENT_LIST_DIR}/commands.cpp
  ${CMAKE_CURRENT_LIST_DIR}/gamepad.cpp
  ${CMAKE_CURRENT_LIST_DIR}/optionswindow.cpp
  ${CMAKE_CURRENT_LIST_DIR}/playerinput.cpp
  ${CMAKE_CURRENT_LIST_DIR}/startup.cpp)
target_include_directories(kp_shell PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(kp_shell PUBLIC
  kp_options kp_core kp_playfield kp_formutil kp_dialogs kp_panels kp_rules kp_data kp_sound kp_dx kp_vcl kp_resources kp_base)

add_executable(vodrelsh ${CMAKE_CURRENT_LIST_DIR}/vodrelsh.cpp)
target_link_libraries(vodrelsh PRIVATE kp_shell)
set_target_properties(vodrelsh PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${KELPORAN_GAME_DIR})
# Building the game builds its whole folder: the pack and the help page beside it.
if(TARGET kp_content)
  add_dependencies(vodrelsh kp_content)
endif()
