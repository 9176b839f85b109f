kp_add_test(shell_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/main_test.cpp ${CMAKE_CURRENT_LIST_DIR}/gamepad_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/optionswindow_test.cpp
  LIBS kp_shell)
# The virtual gamepad of the window layer's tests, and the dialogs' test skins.
target_include_directories(shell_test PRIVATE ${CMAKE_CURRENT_LIST_DIR}/../vcl ${CMAKE_CURRENT_LIST_DIR}/../dialogs)
# The main window starts on the game's own pack.
if(TARGET kp_content)
  add_dependencies(shell_test kp_content)
endif()

# The player's options without a window: bindings, repeat, the held-Down rule and the file.
kp_add_test(options_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/options_test.cpp LIBS kp_shell)
kp_add_fuzzer(kp_fuzz_options SOURCES ${CMAKE_CURRENT_LIST_DIR}/fuzz_options.cpp LIBS kp_options)
