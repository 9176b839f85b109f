# The playfield rules: board, pieces, moves, clearing scans, gravity, the clearing round, the
# points, piece dealing and the game's random generator. No drawing: tests and the headless simulator link this alone.
add_library(kp_rules STATIC
  ${CMAKE_CURRENT_LIST_DIR}/board.cpp
  ${CMAKE_CURRENT_LIST_DIR}/moves.cpp
  ${CMAKE_CURRENT_LIST_DIR}/scans.cpp
  ${CMAKE_CURRENT_LIST_DIR}/clearing.cpp
  ${CMAKE_CURRENT_LIST_DIR}/piecegen.cpp
  ${CMAKE_CURRENT_LIST_DIR}/random.cpp)
target_include_directories(kp_rules PUBLIC ${CMAKE_CURRENT_LIST_DIR})
