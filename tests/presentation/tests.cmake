# Tests of the drawing: the board and the falling piece, the side panels and the high-score
# table drawn on the playfield (text in the panels' font); no display is needed.
kp_add_test(kp_boarddraw_tests SOURCES ${CMAKE_CURRENT_LIST_DIR}/boarddraw_test.cpp LIBS kp_playfield)
target_include_directories(kp_boarddraw_tests PRIVATE ${CMAKE_SOURCE_DIR}/tests/rules)

kp_add_test(kp_panels_tests SOURCES ${CMAKE_CURRENT_LIST_DIR}/panels_test.cpp LIBS kp_panels)

kp_add_test(kp_scoreboard_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/scoreboard_test.cpp LIBS kp_playfield)
target_include_directories(kp_scoreboard_test PRIVATE ${CMAKE_SOURCE_DIR}/tests/core ${CMAKE_SOURCE_DIR}/tests/dx)

# The landing shadow and calmer flashing drawn from real games on hand-made pictures.
kp_add_test(kp_playfield_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/playfield_test.cpp LIBS kp_playfield)
target_include_directories(kp_playfield_test PRIVATE ${CMAKE_SOURCE_DIR}/tests/core ${CMAKE_SOURCE_DIR}/tests/dx)
