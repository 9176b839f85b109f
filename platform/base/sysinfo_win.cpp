#include <SDL.h>
#include <windows.h>

#include <cctype>
#include <vector>

#include "sysinfo.h"
#include "widepath.h"

std::string ProgramFilePath() {
  std::vector<wchar_t> Buf(MAX_PATH);
  for (;;) {
    const DWORD N = GetModuleFileNameW(nullptr, Buf.data(), static_cast<DWORD>(Buf.size()));
    if (N == 0) return {};
    if (N < Buf.size()) {
      // '/' between the names, as everywhere in the program: Windows takes both.
      std::string Path = WideToUtf8(std::wstring(Buf.data(), N));
      for (char& C : Path)
        if (C == '\\') C = '/';
      return Path;
    }
    if (Buf.size() >= 32768) return {};
    Buf.resize(Buf.size() * 2);
  }
}

std::string ProgramShortName() {
  std::string Path = ProgramFilePath();
  Path = Path.substr(Path.find_last_of("/\\") + 1);
  if (Path.size() > 4 && Path.compare(Path.size() - 4, 4, ".exe") == 0) Path.resize(Path.size() - 4);
  return Path.empty() ? std::string("vodrelsh") : Path;
}

void TuneAllocator() {
  // Windows' heap gives large blocks back to the system by itself.
}

std::string LocaleThousandSeparator() {
  wchar_t Buf[8] = {};
  if (GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, LOCALE_STHOUSAND, Buf, 8) <= 0) return {};
  return WideToUtf8(Buf);
}

std::string UserDataFolder(const std::string& AppName) {
  // %APPDATA%\Kelporan\: a folder's name on Windows starts with a capital.
  std::string Name = AppName;
  if (!Name.empty()) Name[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(Name[0])));
  char* Path = SDL_GetPrefPath(nullptr, Name.c_str());
  if (!Path) return {};
  std::string Folder = Path;
  SDL_free(Path);
  for (char& C : Folder)
    if (C == '\\') C = '/';
  while (!Folder.empty() && (Folder.back() == '\\' || Folder.back() == '/')) Folder.pop_back();
  return Folder;
}
