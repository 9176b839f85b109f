# The real game program under the virtual X display that scripts/test.sh provides.
add_test(NAME e2e_game_window
  COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/game_window.sh ${KELPORAN_GAME_DIR})
set_tests_properties(e2e_game_window PROPERTIES TIMEOUT 120 LABELS e2e RUN_SERIAL TRUE)

# Every window on one canvas, as the browser shows them: the skin's outline, the help window
# over the main window, dragging and Alt+F4 (played once more when a busy display drops an
# event, as the flows below are).
add_test(NAME e2e_one_canvas
  COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/twice.sh ${CMAKE_CURRENT_LIST_DIR}/one_canvas.sh ${KELPORAN_GAME_DIR})
set_tests_properties(e2e_one_canvas PROPERTIES TIMEOUT 120 LABELS e2e RUN_SERIAL TRUE)

add_test(NAME e2e_no_display
  COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/no_display.sh ${KELPORAN_GAME_DIR})
set_tests_properties(e2e_no_display PROPERTIES TIMEOUT 60 LABELS e2e)

add_test(NAME e2e_silent_start
  COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/silent_start.sh ${KELPORAN_GAME_DIR})
set_tests_properties(e2e_silent_start PROPERTIES TIMEOUT 120 LABELS e2e RUN_SERIAL TRUE)

# Playing the real game by keyboard and mouse (xdotool), checked by pixels at known places.
# A flow that fails is played once more from the start: a virtual display on a busy machine
# drops a key or a grab now and then. Both attempts are in the test's output. The sanitizer
# build leaves these flows out: its game runs too slowly for a player's pace, and the same
# code is played there through kelporan-sim.
if(NOT KELPORAN_SANITIZE)
  foreach(flow title play focus_pause dialogs confirm options)
    add_test(NAME e2e_${flow}
      COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/twice.sh ${CMAKE_CURRENT_LIST_DIR}/${flow}.sh ${KELPORAN_GAME_DIR})
    set_tests_properties(e2e_${flow} PROPERTIES TIMEOUT 600 LABELS e2e RUN_SERIAL TRUE)
  endforeach()
  # A game of each type played to a new high score with level-ups, a pause, a focus loss and
  # a question; each game's replay played again by kelporan-sim ends the same way. A few
  # minutes a run: kelporan-plan --advise gives each piece its keys.
  add_test(NAME e2e_replay_game
    COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/twice.sh ${CMAKE_CURRENT_LIST_DIR}/replay_game.sh ${KELPORAN_GAME_DIR}
            $<TARGET_FILE:kelporan-sim> $<TARGET_FILE:kelporan-plan>)
  set_tests_properties(e2e_replay_game PROPERTIES TIMEOUT 900 LABELS e2e RUN_SERIAL TRUE)
endif()

# Signals and a lost display end the game from a modal loop.
add_test(NAME e2e_ending
  COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/ending.sh ${KELPORAN_GAME_DIR})
set_tests_properties(e2e_ending PROPERTIES TIMEOUT 180 LABELS e2e RUN_SERIAL TRUE)

add_test(NAME e2e_no_soundfont
  COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/no_soundfont.sh ${KELPORAN_GAME_DIR})
set_tests_properties(e2e_no_soundfont PROPERTIES TIMEOUT 120 LABELS e2e RUN_SERIAL TRUE)

# A help page module cut short gives the help window without its page, not the end of the game.
add_test(NAME e2e_damaged_help
  COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/damaged_help.sh ${KELPORAN_GAME_DIR})
set_tests_properties(e2e_damaged_help PROPERTIES TIMEOUT 180 LABELS e2e RUN_SERIAL TRUE)

# The scale keys on the real game: up to the largest factor that fits the screen, and back.
add_test(NAME e2e_scale_keys
  COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/scale_keys.sh ${KELPORAN_GAME_DIR})
set_tests_properties(e2e_scale_keys PROPERTIES TIMEOUT 120 LABELS e2e RUN_SERIAL TRUE)
