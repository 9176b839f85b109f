/*
 * Maps a file read-only through a Windows file mapping object, with Data left null when the name
 * cannot be converted or any call fails.
 */
#include <windows.h>

#include "filemap.h"
#include "widepath.h"

TFileMapping MapWholeFile(const std::string& File) {
  TFileMapping M;
  std::wstring Wide;
  if (!Utf8ToWide(File, Wide) || Wide.empty()) return M;
  HANDLE H = CreateFileW(Wide.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
  if (H == INVALID_HANDLE_VALUE) return M;
  LARGE_INTEGER Size;
  // A file of 0x7fffffff bytes or more stays unmapped; OpenFontFile passes the size on as an int.
  if (GetFileSizeEx(H, &Size) && Size.QuadPart > 0 && Size.QuadPart < 0x7fffffff) {
    // The view keeps the mapping object alive once its handle is closed.
    if (HANDLE Mapping = CreateFileMappingW(H, nullptr, PAGE_READONLY, 0, 0, nullptr)) {
      if (const void* P = MapViewOfFile(Mapping, FILE_MAP_READ, 0, 0, 0))
        M = {P, static_cast<std::size_t>(Size.QuadPart)};
      CloseHandle(Mapping);
    }
  }
  CloseHandle(H);
  return M;
}
