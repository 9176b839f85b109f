# kelporan-sim: the headless replay of the game on its own main window, for tests, the soak
# run and benchmarks.
add_library(kp_sim STATIC
  ${CMAKE_CURRENT_LIST_DIR}/simscript.cpp
  ${CMAKE_CURRENT_LIST_DIR}/simulator.cpp)
target_include_directories(kp_sim PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(kp_sim PUBLIC kp_shell PRIVATE PkgConfig::SDL2_IMAGE)

add_executable(kelporan-sim ${CMAKE_CURRENT_LIST_DIR}/main.cpp)
target_link_libraries(kelporan-sim PRIVATE kp_sim)
