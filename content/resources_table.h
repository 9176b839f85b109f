// The table behind FindProgramResource, written by content/embed.cmake.
#pragma once

#include <cstddef>

#include "resources.h"

struct TNamedProgramResource {
  const char* Name;
  TProgramResource Resource;
};

extern const TNamedProgramResource ProgramResourceTable[];
extern const std::size_t ProgramResourceCount;
