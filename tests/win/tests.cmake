# The Windows game (scripts/build-windows.sh, which scripts/test.sh runs after this build)
# played under Wine, in the label wine-game: one Wine prefix for the run, made by the first
# test, shared by the flows, each run alone on the display with a window manager. A Windows
# folder or a Wine that cannot be had fails the tests, with the reason, rather than leaving
# them out.
if(KELPORAN_WINDOWS_GAME AND NOT KELPORAN_WINDOWS_SETUP)
  message(FATAL_ERROR "KELPORAN_WINDOWS_GAME needs KELPORAN_WINDOWS_SETUP: the tests install the game with hsetupsh.exe")
endif()
if(KELPORAN_WINDOWS_GAME AND NOT KELPORAN_SANITIZE)
  set(win_game ${KELPORAN_WINDOWS_BUILD_DIR}/kelporan)
  set(win_prefix ${CMAKE_BINARY_DIR}/wine-game/prefix)
  set(win_dir ${CMAKE_CURRENT_LIST_DIR})
  add_test(NAME wine_game_prefix COMMAND bash ${win_dir}/prefix.sh ${win_game} ${win_prefix})
  set_tests_properties(wine_game_prefix PROPERTIES TIMEOUT 120 LABELS wine-game RUN_SERIAL TRUE
    FIXTURES_SETUP wine_game)
  set(flows
    "window\;${KELPORAN_GAME_DIR}"
    "play\;${KELPORAN_GAME_DIR}\;$<TARGET_FILE:kelporan-sim>"
    "install\;${KELPORAN_WINDOWS_BUILD_DIR}/kelporan-${PROJECT_VERSION}-win64.zip\;${KP_LNKINFO_EXE}")
  # The file calls' Windows forms, by a test program of the Windows build.
  add_test(NAME wine_sysio COMMAND wine ${KELPORAN_WINDOWS_BUILD_DIR}/bin/kp_sysio_test.exe)
  set_tests_properties(wine_sysio PROPERTIES TIMEOUT 120 LABELS wine-game RUN_SERIAL TRUE
    FIXTURES_REQUIRED wine_game
    ENVIRONMENT "WINEPREFIX=${win_prefix};WINEDEBUG=-all;WINEDLLOVERRIDES=mscoree,mshtml=")
  foreach(flow IN LISTS flows)
    list(GET flow 0 name)
    list(SUBLIST flow 1 -1 args)
    add_test(NAME wine_game_${name}
      COMMAND bash ${CMAKE_SOURCE_DIR}/tests/e2e/twice.sh ${win_dir}/${name}.sh ${win_game} ${win_prefix} ${args})
    set_tests_properties(wine_game_${name} PROPERTIES TIMEOUT 300 LABELS wine-game RUN_SERIAL TRUE
      FIXTURES_REQUIRED wine_game)
  endforeach()
  # The shortcut reader the install flow reads the menu's shortcuts with.
  add_custom_target(wine_game_helpers ALL)
  add_dependencies(wine_game_helpers setup_lnkinfo)
endif()
