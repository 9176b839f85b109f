# The real game program under the virtual X display that scripts/test.sh provides.
add_test(NAME e2e_game_window
  COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/game_window.sh ${KELPORAN_GAME_DIR})
set_tests_properties(e2e_game_window PROPERTIES TIMEOUT 120 LABELS e2e RUN_SERIAL TRUE)

add_test(NAME e2e_no_display
  COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/no_display.sh ${KELPORAN_GAME_DIR})
set_tests_properties(e2e_no_display PROPERTIES TIMEOUT 60 LABELS e2e)

add_test(NAME e2e_silent_start
  COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/silent_start.sh ${KELPORAN_GAME_DIR})
set_tests_properties(e2e_silent_start PROPERTIES TIMEOUT 120 LABELS e2e RUN_SERIAL TRUE)

# Playing the real game by keyboard and mouse (xdotool), checked by pixels at known places.
foreach(flow title play focus_pause dialogs confirm)
  add_test(NAME e2e_${flow}
    COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/${flow}.sh ${KELPORAN_GAME_DIR})
  set_tests_properties(e2e_${flow} PROPERTIES TIMEOUT 300 LABELS e2e RUN_SERIAL TRUE)
endforeach()
