// UTF-8 names inside the program, UTF-16 at every Windows call (Windows only).
#pragma once

#include <string>

// False for text that is not UTF-8 (Out is then empty).
bool Utf8ToWide(const std::string& Text, std::wstring& Out);
// Unpaired surrogates become U+FFFD.
std::string WideToUtf8(const std::wstring& Text);
// The text of a Windows error code (GetLastError's), in UTF-8, without its line break:
// "Access is denied. (5)".
std::string WindowsErrorText(unsigned long Error);
