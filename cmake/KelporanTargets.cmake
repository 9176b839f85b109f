# Helpers shared by every subsystem's build fragment.

if(NOT WIN32 AND NOT EMSCRIPTEN)
  include(GoogleTest)
  find_package(GTest REQUIRED)
  find_package(benchmark QUIET)
endif()

# Includes a folder's build fragment; its paths resolve from its own folder. A fragment that
# is missing stops the configuration rather than leaving its part out of the build.
macro(kp_add_fragment file)
  include(${CMAKE_SOURCE_DIR}/${file})
endmacro()

# Logic tests run without a display and without an audio device: the tests' main program
# picks SDL's dummy drivers when KP_HEADLESS is set.
set(KP_HEADLESS_ENV "KP_HEADLESS=1")
if(NOT WIN32 AND NOT EMSCRIPTEN)
  add_library(kp_test_main STATIC ${CMAKE_SOURCE_DIR}/tests/kp_test_main.cpp)
  target_link_libraries(kp_test_main PUBLIC GTest::gtest)
  # Helpers every test may use (tests/*.h).
  target_include_directories(kp_test_main PUBLIC ${CMAKE_SOURCE_DIR}/tests)
endif()

# kp_add_test(NAME SOURCES src... LIBS lib... [ENV var=value] [LABELS l...])
# A GoogleTest executable whose cases are registered one by one with CTest, run headless
# unless ENV gives the test an environment of its own (one variable, or "" for none), in
# which case it runs on the real display, alone.
function(kp_add_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS;ENV;LABELS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock kp_test_main)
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
  set(props ENVIRONMENT "${env}" TIMEOUT 300 RUN_SERIAL ${serial})
  if(T_LABELS)
    list(APPEND props LABELS "${T_LABELS}")
  endif()
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    PROPERTIES ${props})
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

# A library the program loads with dlopen when it first needs it, rather than linking it:
# sets <PREFIX>_SONAME, the file name to load (the SONAME of the library find_library finds
# by NAMES, in HINTS), and <PREFIX>_PACKAGE, the Debian package that holds it, for the game's
# package to depend on, since the package tools see no link to it (empty without dpkg-query).
function(kp_find_loaded_library PREFIX)
  cmake_parse_arguments(ARG "" "" "NAMES;HINTS" ${ARGN})
  if(WIN32)
    # A Windows library is loaded by its DLL's name, shipped beside the program.
    list(GET ARG_NAMES 0 kp_name)
    set(${PREFIX}_SONAME ${kp_name}.dll CACHE STRING "The file name of the library loaded at run time")
    set(${PREFIX}_PACKAGE "" CACHE STRING "")
    return()
  endif()
  if(NOT DEFINED ${PREFIX}_SONAME OR NOT DEFINED ${PREFIX}_PACKAGE)
    find_library(${PREFIX}_LIBRARY NAMES ${ARG_NAMES} HINTS ${ARG_HINTS} REQUIRED)
    find_program(KP_OBJDUMP NAMES objdump REQUIRED)
    execute_process(COMMAND ${KP_OBJDUMP} -p ${${PREFIX}_LIBRARY} OUTPUT_VARIABLE kp_headers)
    string(REGEX MATCH "SONAME +([^ \n]+)" kp_soname "${kp_headers}")
    if(NOT CMAKE_MATCH_1)
      message(FATAL_ERROR "No SONAME in ${${PREFIX}_LIBRARY}")
    endif()
    set(${PREFIX}_SONAME ${CMAKE_MATCH_1} CACHE STRING "The file name of the library loaded at run time")
    set(kp_package "")
    find_program(KP_DPKG_QUERY dpkg-query)
    if(KP_DPKG_QUERY)
      get_filename_component(kp_file ${${PREFIX}_LIBRARY} REALPATH)
      execute_process(COMMAND ${KP_DPKG_QUERY} -S ${kp_file} OUTPUT_VARIABLE kp_owner ERROR_QUIET)
      string(REGEX MATCH "^([^:,]+)" kp_package "${kp_owner}")
    endif()
    set(${PREFIX}_PACKAGE "${kp_package}" CACHE STRING "The Debian package of the library loaded at run time")
  endif()
endfunction()
