// A read-only mapping of a whole file into memory, kept for the life of the program (one
// implementation per platform: filemap_posix.cpp, filemap_win.cpp).
#pragma once

#include <cstddef>
#include <string>

struct TFileMapping {
  const void* Data = nullptr;  // null when the file could not be mapped
  std::size_t Size = 0;
};

// Maps File (a plain, non-empty file only); the mapping is never undone.
TFileMapping MapWholeFile(const std::string& File);
