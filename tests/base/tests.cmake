# The basics under both platform layers: the Windows bitmap decoder and where a program keeps
# its per-user files.
kp_add_test(kp_dib_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/dib_test.cpp LIBS kp_dib)
# The data tests' picture fixtures.
target_include_directories(kp_dib_test PRIVATE ${CMAKE_SOURCE_DIR}/tests/data)
kp_add_fuzzer(kp_fuzz_dib SOURCES ${CMAKE_CURRENT_LIST_DIR}/fuzz_dib.cpp LIBS kp_dib)

# The per-user folders and the choice between the program's folder and the data folder.
kp_add_test(kp_userfiles_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/userfiles_test.cpp LIBS kp_data kp_base)
