# Tests of the HTML view: preparing page text, links, the document container's drawing,
# fonts and pictures, hostile pages, and the view control inside a form.
kp_add_test(kp_htmlview_tests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/htmlsource_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/htmllinks_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/htmlpage_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/htmlview_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/linkedpage.cpp
    ${CMAKE_CURRENT_LIST_DIR}/modulecheck_test.cpp
  LIBS kp_htmlview kp_htmlpage PkgConfig::SDL2_IMAGE)
# The window layer's event helpers.
target_include_directories(kp_htmlview_tests PRIVATE ${CMAKE_CURRENT_LIST_DIR} ${CMAKE_CURRENT_LIST_DIR}/../vcl)

# The help page: the second opening and its first paint, and scrolling steps.
kp_add_benchmark(kp_htmlview_bench
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/htmlview_bench.cpp ${CMAKE_CURRENT_LIST_DIR}/linkedpage.cpp
  LIBS kp_htmlview kp_htmlpage)

# Random pages through the document container: parse, layout and a drawing off screen.
kp_add_fuzzer(kp_fuzz_htmlview
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/htmlview_fuzz.cpp ${CMAKE_CURRENT_LIST_DIR}/linkedpage.cpp
  LIBS kp_htmlview kp_htmlpage)
