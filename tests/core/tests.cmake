# Tests of the running game without a window: the overlays' and the title sprites' motion on
# hand-made pictures (drawn through the playfield painter where a test looks at pixels).
kp_add_test(kp_sprites_tests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/overlays_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/fish_test.cpp
  LIBS kp_core kp_playfield)
target_include_directories(kp_sprites_tests PRIVATE ${CMAKE_CURRENT_LIST_DIR} ${CMAKE_SOURCE_DIR}/tests/dx)

# The cost of one title frame and one game-over frame.
kp_add_benchmark(bench_sprites SOURCES ${CMAKE_CURRENT_LIST_DIR}/bench_sprites.cpp LIBS kp_core kp_playfield)
if(TARGET bench_sprites)
  target_include_directories(bench_sprites PRIVATE ${CMAKE_CURRENT_LIST_DIR} ${CMAKE_SOURCE_DIR}/tests/dx)
endif()
