# Every C++ source of the tree is as the project's .clang-format has it.
add_test(NAME source_format COMMAND bash ${CMAKE_SOURCE_DIR}/scripts/check-format.sh)
