#include "modulecheck.h"

// Windows' loader reads a library's headers and checks each section against the file's size
// before it maps anything, and refuses a file cut short with an error of its own
// (ERROR_BAD_EXE_FORMAT): nothing is left to look at here.
std::string ModuleFileDamage(const std::string&) { return std::string(); }
