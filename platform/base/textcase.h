// Lower case for names compared without regard to case (font families, URL schemes, file
// extensions): every byte through std::tolower.
#pragma once

#include <algorithm>
#include <cctype>
#include <string>
#include <string_view>

inline std::string Lower(std::string S) {
  std::transform(S.begin(), S.end(), S.begin(), [](unsigned char C) { return char(std::tolower(C)); });
  return S;
}

// Whether A and B are the same but for the case of their letters (key names, option words).
inline bool SameIgnoringCase(std::string_view A, std::string_view B) {
  return A.size() == B.size() &&
         std::equal(A.begin(), A.end(), B.begin(),
                    [](unsigned char X, unsigned char Y) { return std::tolower(X) == std::tolower(Y); });
}
