// Lower case for names compared without regard to case (font families, URL schemes, file
// extensions): every byte through std::tolower.
#pragma once

#include <algorithm>
#include <cctype>
#include <string>

inline std::string Lower(std::string S) {
  std::transform(S.begin(), S.end(), S.begin(), [](unsigned char C) { return char(std::tolower(C)); });
  return S;
}
