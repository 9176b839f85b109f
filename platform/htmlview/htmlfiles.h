// Reading the view's local files: pages, style sheets and pictures.
#pragma once

#include <cstddef>
#include <string>

// Reads a regular file, at most Limit bytes of it. False for anything that is not a
// regular file (folders, devices, pipes: opening those never blocks) or cannot be read.
bool ReadRegularFile(const std::string& Path, std::string& Out, std::size_t Limit);
