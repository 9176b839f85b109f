# Tests of the playfield rules (no drawing) and of the board drawing and side panels.
kp_add_test(kp_rules_tests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/pieces_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/scans_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/random_test.cpp
  LIBS kp_rules)

kp_add_test(kp_boarddraw_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/boarddraw_test.cpp
  LIBS kp_boarddraw)

# Panel text is drawn with the real font files; no display is needed.
kp_add_test(kp_panels_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/panels_test.cpp
  LIBS kp_panels)
