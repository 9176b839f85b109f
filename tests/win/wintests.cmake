# Tests built by the Windows cross build and run under Wine by the Linux build's tests
# (tests/win/tests.cmake): GoogleTest from Debian's sources (libgtest-dev), linked statically,
# so that a test needs nothing beside it.
set(KP_GTEST_SRC /usr/src/googletest/googletest)
if(NOT EXISTS ${KP_GTEST_SRC}/src/gtest-all.cc)
  message(FATAL_ERROR "GoogleTest's sources are missing (${KP_GTEST_SRC}; scripts/install-deps.sh installs libgtest-dev)")
endif()
add_library(kp_win_gtest STATIC ${KP_GTEST_SRC}/src/gtest-all.cc ${KP_GTEST_SRC}/src/gtest_main.cc)
target_include_directories(kp_win_gtest SYSTEM PUBLIC ${KP_GTEST_SRC}/include PRIVATE ${KP_GTEST_SRC})

add_executable(kp_sysio_test ${CMAKE_CURRENT_LIST_DIR}/sysio_win_test.cpp
  ${CMAKE_SOURCE_DIR}/platform/base/sysio_win.cpp ${CMAKE_SOURCE_DIR}/platform/base/widepath_win.cpp)
target_include_directories(kp_sysio_test PRIVATE ${CMAKE_SOURCE_DIR}/platform/base)
target_link_libraries(kp_sysio_test PRIVATE kp_win_gtest shell32)
target_link_options(kp_sysio_test PRIVATE -static)
