# Tests of the setup program: the logic against an in-memory system, the Linux program in a
# scratch home, and (with KELPORAN_WINDOWS_SETUP) the Windows program under Wine.

kp_add_test(setup_logic_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/setup_logic_test.cpp ${CMAKE_CURRENT_LIST_DIR}/fakesystem.cpp
  LIBS kp_setup_logic)

# Run with the test's own variables: the whole-program test answers real message boxes on the
# X display that the test run provides.
kp_add_test(setup_linux_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/setup_linux_test.cpp ${CMAKE_CURRENT_LIST_DIR}/processrun.cpp
  LIBS kp_setup_linux
  ENV "KP_SETUP_TEST=linux")
target_compile_definitions(setup_linux_test PRIVATE KP_HSETUPSH="$<TARGET_FILE:hsetupsh>")
add_dependencies(setup_linux_test hsetupsh)
