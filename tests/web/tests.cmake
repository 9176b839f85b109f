# The browser build (scripts/build-web.sh into KELPORAN_WEB_BUILD_DIR, which scripts/test.sh
# makes after the desktop build) played in headless Chromium through its DevTools protocol, with
# node's own test runner: label web (ctest --test-dir build -L web). Each file starts its own
# server on a free port and its own browser. The sanitizer build leaves them out: the page
# is built from the same sources once, by the plain build.
find_program(KP_NODE node)
if(KELPORAN_WEB AND NOT KELPORAN_SANITIZE)
  foreach(part title play keep sound notices)
    add_test(NAME web_${part} COMMAND ${KP_NODE} --test --test-reporter=tap ${CMAKE_CURRENT_LIST_DIR}/${part}.test.mjs)
    set_tests_properties(web_${part} PROPERTIES LABELS web TIMEOUT 420
      ENVIRONMENT "KELPORAN_WEB_DIR=${KELPORAN_WEB_BUILD_DIR}/kelporan-web;KELPORAN_GAME_DIR=${KELPORAN_GAME_DIR};KELPORAN_SIM=$<TARGET_FILE:kelporan-sim>")
  endforeach()
endif()
