# kelporan-plan: plays a planned game (to the win, to a loss, or a Game B game under way)
# through the headless simulator and writes it as a kelporan-sim script, for the screenshots
# and for tests. With --advise it gives the keys for the pieces of a game played elsewhere.
add_library(kp_plan STATIC
  ${CMAKE_CURRENT_LIST_DIR}/advise.cpp
  ${CMAKE_CURRENT_LIST_DIR}/placement.cpp
  ${CMAKE_CURRENT_LIST_DIR}/planner.cpp)
target_include_directories(kp_plan PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(kp_plan PUBLIC kp_sim)

add_executable(kelporan-plan ${CMAKE_CURRENT_LIST_DIR}/main.cpp)
target_link_libraries(kelporan-plan PRIVATE kp_plan)
