# Tests of the setup program: the logic against an in-memory system, the Linux program in a
# scratch home, and (with KELPORAN_WINDOWS_SETUP) the Windows program under Wine.

kp_add_test(setup_logic_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/setup_logic_test.cpp ${CMAKE_CURRENT_LIST_DIR}/fakesystem.cpp
  LIBS kp_setup_logic)
