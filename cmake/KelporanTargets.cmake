# Helpers shared by every subsystem's build fragment.

include(GoogleTest)
find_package(GTest REQUIRED)
find_package(benchmark QUIET)

# Includes a build fragment when it exists; its relative paths resolve from its own folder.
macro(kp_add_fragment file)
  if(EXISTS ${CMAKE_SOURCE_DIR}/${file})
    include(${CMAKE_SOURCE_DIR}/${file})
  endif()
endmacro()

# Logic tests run without a display and without an audio device.
set(KP_HEADLESS_ENV "SDL_VIDEODRIVER=dummy;SDL_AUDIODRIVER=dummy")

# kp_add_test(NAME SOURCES src... LIBS lib... [ENV var=value...] [LABELS l...])
# A GoogleTest executable whose cases are registered one by one with CTest,
# run headless unless ENV says otherwise.
function(kp_add_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS;ENV;LABELS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  target_compile_definitions(${name} PRIVATE
    KP_SOURCE_DIR="${CMAKE_SOURCE_DIR}" KP_BINARY_DIR="${CMAKE_BINARY_DIR}"
    KP_GAME_DIR="${KELPORAN_GAME_DIR}")
  set(env ${KP_HEADLESS_ENV})
  # Tests on the real (virtual) X display run alone, so that no other test's window lies
  # over theirs while they look at the screen.
  set(serial FALSE)
  if(DEFINED T_ENV OR "ENV" IN_LIST T_KEYWORDS_MISSING_VALUES)
    set(serial TRUE)
  endif()
  if(DEFINED T_ENV)
    set(env "${T_ENV}")
  elseif("ENV" IN_LIST T_KEYWORDS_MISSING_VALUES)
    # ENV "": the real display of the run (xvfb-run's), no dummy drivers.
    set(env "KP_REAL_DISPLAY=1")
  endif()
  # gtest_discover_tests takes the property's value as a list: keep the variables together.
  string(REPLACE ";" "\\;" env "${env}")
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "${env}" LABELS "${T_LABELS}" TIMEOUT 300 RUN_SERIAL ${serial})
endfunction()

# kp_add_benchmark(NAME SOURCES src... LIBS lib...): built with the project, run by hand.
function(kp_add_benchmark name)
  cmake_parse_arguments(B "" "" "SOURCES;LIBS" ${ARGN})
  if(NOT benchmark_FOUND)
    return()
  endif()
  add_executable(${name} ${B_SOURCES})
  target_link_libraries(${name} PRIVATE ${B_LIBS} benchmark::benchmark)
  target_compile_definitions(${name} PRIVATE
    KP_SOURCE_DIR="${CMAKE_SOURCE_DIR}" KP_GAME_DIR="${KELPORAN_GAME_DIR}")
endfunction()

# kp_add_fuzzer(NAME SOURCES src... LIBS lib...): a libFuzzer target, only in a clang build
# with KELPORAN_FUZZ on. The binaries land in <build>/fuzzers/, where .ci/run finds them.
function(kp_add_fuzzer name)
  cmake_parse_arguments(F "" "" "SOURCES;LIBS" ${ARGN})
  if(NOT KELPORAN_FUZZ OR NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    return()
  endif()
  add_executable(${name} ${F_SOURCES})
  target_compile_options(${name} PRIVATE -fsanitize=fuzzer,address,undefined)
  target_link_options(${name} PRIVATE -fsanitize=fuzzer,address,undefined)
  target_link_libraries(${name} PRIVATE ${F_LIBS})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzzers)
  if(NOT TARGET fuzzers)
    add_custom_target(fuzzers)
  endif()
  add_dependencies(fuzzers ${name})
endfunction()
