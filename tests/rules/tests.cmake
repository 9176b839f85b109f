# Tests of the playfield rules (no drawing).
kp_add_test(kp_rules_tests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/pieces_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/scans_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/clearing_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/random_test.cpp
  LIBS kp_rules)
