# Tests, fuzz targets and the benchmark of the game data.

kp_add_test(kp_data_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/compstream_test.cpp
          ${CMAKE_CURRENT_LIST_DIR}/binutil_test.cpp
          ${CMAKE_CURRENT_LIST_DIR}/config_test.cpp
  LIBS kp_data)
target_include_directories(kp_data_test PRIVATE ${CMAKE_CURRENT_LIST_DIR})

# The high-score tables and their place in the settings file.
kp_add_test(kp_highscores_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/highscores_test.cpp LIBS kp_data)

kp_add_test(kp_pack_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/gsl_test.cpp
          ${CMAKE_CURRENT_LIST_DIR}/gslpack_test.cpp
  LIBS kp_gslpack kp_data PkgConfig::SDL2_IMAGE ZLIB::ZLIB)
target_include_directories(kp_pack_test PRIVATE ${CMAKE_CURRENT_LIST_DIR})
target_compile_definitions(kp_pack_test PRIVATE GSLPACK_EXE="$<TARGET_FILE:gslpack>")
add_dependencies(kp_pack_test gslpack)

# Fuzz targets (clang builds with KELPORAN_FUZZ on).
kp_add_fuzzer(kp_fuzz_pack SOURCES ${CMAKE_CURRENT_LIST_DIR}/fuzz_pack.cpp LIBS kp_data ZLIB::ZLIB)
kp_add_fuzzer(kp_fuzz_config SOURCES ${CMAKE_CURRENT_LIST_DIR}/fuzz_config.cpp LIBS kp_data)

# Loading a 2 MB pack against inflating its body alone.
kp_add_benchmark(kp_pack_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/pack_bench.cpp LIBS kp_gslpack kp_data)

# Replays: the file form, and the folder that keeps one per table entry.
kp_add_test(kp_replays_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/replay_test.cpp
          ${CMAKE_CURRENT_LIST_DIR}/replaystore_test.cpp
  LIBS kp_replays ZLIB::ZLIB)
target_include_directories(kp_replays_test PRIVATE ${CMAKE_CURRENT_LIST_DIR})
kp_add_fuzzer(kp_fuzz_replay SOURCES ${CMAKE_CURRENT_LIST_DIR}/fuzz_replay.cpp LIBS kp_replays ZLIB::ZLIB)
