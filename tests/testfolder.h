// A folder of the running test's own in the system's temporary folder: Prefix, the process
// and the test's name, so that tests running at once (CTest runs each case in a process of its
// own) never share one. It is only named here; the fixture clears and makes it.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

inline std::filesystem::path TestFolder(const std::string& Prefix) {
  return std::filesystem::temp_directory_path() /
         (Prefix + std::to_string(::getpid()) + "-" +
          ::testing::UnitTest::GetInstance()->current_test_info()->name());
}
