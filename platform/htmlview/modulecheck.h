// A look at a module's file before the loader maps it. The loader maps each segment of a
// shared object from the file; a segment that reaches past the end of a file cut short is
// mapped all the same, and the first touch of the missing part ends the program (SIGBUS)
// inside the loader. Such a file is refused here, with a reason, so that a damaged module
// is one that cannot be loaded like any other.
#pragma once

#include <string>

// Why the shared object at Path cannot be loaded safely: its program headers, or the
// contents of a segment, lie beyond the end of the file. Empty when nothing is wrong with
// it in that way, and also for a file that is not an object of this machine's kind or
// cannot be opened at all: the loader refuses those itself, with its own reason.
std::string ModuleFileDamage(const std::string& Path);
