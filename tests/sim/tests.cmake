# The play turn, the commands and the screens, played on the game's core through the headless
# simulator; and kelporan-sim itself.
kp_add_test(sim_test
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/script_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/play_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/screens_test.cpp
  LIBS kp_sim)
target_compile_definitions(sim_test PRIVATE KELPORAN_SIM_EXE="$<TARGET_FILE:kelporan-sim>")
add_dependencies(sim_test kelporan-sim vodrelsh)
if(TARGET kp_content)
  add_dependencies(sim_test kp_content)
endif()

# The high-score table: entries made by scripted games, the title's turns and F5; a process
# of its own, so that its game starts fresh.
kp_add_test(sim_scores_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/scores_test.cpp LIBS kp_sim)
target_compile_definitions(sim_scores_test PRIVATE KELPORAN_SIM_EXE="$<TARGET_FILE:kelporan-sim>")
add_dependencies(sim_scores_test kelporan-sim)
if(TARGET kp_content)
  add_dependencies(sim_scores_test kp_content)
endif()

# The cost of the title, play and game-over frame routines on the real pack.
kp_add_benchmark(bench_screens SOURCES ${CMAKE_CURRENT_LIST_DIR}/bench_screens.cpp LIBS kp_sim)
if(TARGET bench_screens AND TARGET kp_content)
  add_dependencies(bench_screens kp_content)
endif()

# The game's behaviour, pinned: kelporan-sim's lines on recorded scripts (random play of both
# game types with every kind of event, and a planned game to the win) keep their bytes.
if(TARGET kp_content)
  add_test(NAME pinned_behaviour
    COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/pinned/check.sh $<TARGET_FILE:kelporan-sim> ${KELPORAN_GAME_DIR}/vodrelsh.gsl)
  set_tests_properties(pinned_behaviour PROPERTIES TIMEOUT 300 ENVIRONMENT "SDL_VIDEODRIVER=dummy;SDL_AUDIODRIVER=dummy")

  # Every game of those scripts, recorded and played again from its replay file.
  add_test(NAME sim_replay_roundtrip
    COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/replay_roundtrip.sh $<TARGET_FILE:kelporan-sim> ${KELPORAN_GAME_DIR}/vodrelsh.gsl)
  set_tests_properties(sim_replay_roundtrip PROPERTIES TIMEOUT 300 ENVIRONMENT "SDL_VIDEODRIVER=dummy;SDL_AUDIODRIVER=dummy")
endif()

# kelporan-plan: its landings follow the game's keys, and its scripts replay in kelporan-sim
# frame for frame.
kp_add_test(sim_plan_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/plan_test.cpp LIBS kp_plan)
target_compile_definitions(sim_plan_test PRIVATE
  KELPORAN_SIM_EXE="$<TARGET_FILE:kelporan-sim>" KELPORAN_PLAN_EXE="$<TARGET_FILE:kelporan-plan>")
add_dependencies(sim_plan_test kelporan-sim kelporan-plan)
if(TARGET kp_content)
  add_dependencies(sim_plan_test kp_content)
endif()
