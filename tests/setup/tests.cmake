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

# hsetupsh.exe under Wine, with a shortcut reader of our own cross-built beside it.
if(KELPORAN_WINDOWS_SETUP)
  find_program(KP_WINE wine)
  set(KP_LNKINFO_EXE ${KP_SETUP_WIN_DIR}/lnkinfo.exe)
  add_custom_command(OUTPUT ${KP_LNKINFO_EXE}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${KP_SETUP_WIN_DIR}
    COMMAND ${KP_MINGW_CXX} -std=c++20 -O2 -Wall -Wextra -municode -static -s -o ${KP_LNKINFO_EXE}
            ${CMAKE_CURRENT_LIST_DIR}/lnkinfo.cpp -lole32 -luuid
    DEPENDS ${CMAKE_CURRENT_LIST_DIR}/lnkinfo.cpp
    COMMENT "Cross-building lnkinfo.exe for the Wine test"
    VERBATIM)
  add_custom_target(setup_lnkinfo DEPENDS ${KP_LNKINFO_EXE})
  if(KP_WINE)
    kp_add_test(setup_wine_test
      SOURCES ${CMAKE_CURRENT_LIST_DIR}/setup_wine_test.cpp ${CMAKE_CURRENT_LIST_DIR}/processrun.cpp
      LIBS kp_setup_logic
      ENV "WINEDEBUG=-all"
      LABELS wine)
    target_compile_definitions(setup_wine_test PRIVATE
      KP_WINE_DIR="${KP_SETUP_WIN_DIR}" KP_SETUP_EXE="${KP_SETUP_EXE}" KP_LNKINFO_EXE="${KP_LNKINFO_EXE}")
    add_dependencies(setup_wine_test hsetupsh_win setup_lnkinfo)
  endif()
endif()
