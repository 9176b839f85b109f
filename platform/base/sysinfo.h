// What the program asks of its system about itself and its user, on every platform (one
// implementation each: sysinfo_posix.cpp, sysinfo_win.cpp).
#pragma once

#include <string>

// The program's own file, absolute, in UTF-8; "" when it cannot be known.
std::string ProgramFilePath();

// The program's short name for its messages on stderr ("vodrelsh").
std::string ProgramShortName();

// Sets the allocator's rules for the program's large blocks (pictures, the pack while it is
// read): they go back to the system when freed. Called before any thread allocates.
void TuneAllocator();

// The user's thousands separator for numbers as UTF-8, "" when there is none to be had or
// it cannot be shown as UTF-8.
std::string LocaleThousandSeparator();

// The folder the program keeps its per-user files in when not beside itself, made when
// missing (only the user may enter it); "" when there is none to be had. No trailing
// separator. Linux: $XDG_DATA_HOME/AppName; Windows: %APPDATA%\AppName.
std::string UserDataFolder(const std::string& AppName);
