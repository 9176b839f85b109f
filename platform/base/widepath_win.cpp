/*
 * Converts text between UTF-8 and UTF-16 and turns a Windows error code into one line of UTF-8.
 * Each conversion calls the system twice: once without a buffer to learn the length, then to fill
 * a string of exactly that size.
 */
#include <windows.h>

#include "widepath.h"

bool Utf8ToWide(const std::string& Text, std::wstring& Out) {
  Out.clear();
  if (Text.empty()) return true;
  // Malformed UTF-8 gives 0 here instead of replacement characters, so the caller gets false and
  // an empty Out. Empty text was accepted above because the API reports a zero length as an error.
  const int N = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, Text.data(), static_cast<int>(Text.size()),
                                    nullptr, 0);
  if (N <= 0) return false;
  Out.resize(static_cast<std::size_t>(N));
  MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, Text.data(), static_cast<int>(Text.size()), Out.data(),
                      N);
  return true;
}

std::string WideToUtf8(const std::wstring& Text) {
  if (Text.empty()) return {};
  const int N = WideCharToMultiByte(CP_UTF8, 0, Text.data(), static_cast<int>(Text.size()), nullptr, 0,
                                    nullptr, nullptr);
  if (N <= 0) return {};
  std::string Out(static_cast<std::size_t>(N), '\0');
  WideCharToMultiByte(CP_UTF8, 0, Text.data(), static_cast<int>(Text.size()), Out.data(), N, nullptr,
                      nullptr);
  return Out;
}

std::string WindowsErrorText(unsigned long Error) {
  wchar_t* Buffer = nullptr;
  // The system allocates the text and stores its address in Buffer, hence the cast and the
  // LocalFree below.
  const DWORD N = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
      Error, 0, reinterpret_cast<wchar_t*>(&Buffer), 0, nullptr);
  std::wstring Text = N && Buffer ? std::wstring(Buffer, N) : std::wstring();
  if (Buffer) LocalFree(Buffer);
  // System messages end in a line break; without it the number fits on the same line, as in
  // "Access is denied. (5)".
  while (!Text.empty() && (Text.back() == L'\n' || Text.back() == L'\r' || Text.back() == L' '))
    Text.pop_back();
  std::string Out = WideToUtf8(Text);
  if (Out.empty()) Out = "Windows error";
  return Out + " (" + std::to_string(Error) + ")";
}
