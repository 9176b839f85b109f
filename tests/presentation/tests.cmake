# Tests of the playfield's overlays and the title screen's fish and starfish, on hand-made
# pictures; no display is needed.
kp_add_test(kp_sprites_tests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/overlays_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/fish_test.cpp
  LIBS kp_sprites)
target_include_directories(kp_sprites_tests PRIVATE ${CMAKE_CURRENT_LIST_DIR} ${CMAKE_SOURCE_DIR}/tests/dx)

# The high-score table drawn on the playfield (text in the panels' font).
kp_add_test(kp_scoreboard_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/scoreboard_test.cpp LIBS kp_panels)
target_include_directories(kp_scoreboard_test PRIVATE ${CMAKE_CURRENT_LIST_DIR} ${CMAKE_SOURCE_DIR}/tests/dx)

# The cost of one title frame and one game-over frame.
kp_add_benchmark(bench_sprites SOURCES ${CMAKE_CURRENT_LIST_DIR}/bench_sprites.cpp LIBS kp_sprites)
if(TARGET bench_sprites)
  target_include_directories(bench_sprites PRIVATE ${CMAKE_CURRENT_LIST_DIR} ${CMAKE_SOURCE_DIR}/tests/dx)
endif()
