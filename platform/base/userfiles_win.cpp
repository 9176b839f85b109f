// The per-user base folders on Windows: the user's roaming application data folder
// (%APPDATA%) serves for data and for settings alike.
#include <shlobj.h>
#include <windows.h>

#include "userfiles.h"
#include "widepath.h"

namespace {

std::string RoamingAppData() {
  wchar_t* Path = nullptr;
  std::string Folder;
  if (SHGetKnownFolderPath(FOLDERID_RoamingAppData, KF_FLAG_CREATE, nullptr, &Path) == S_OK && Path)
    Folder = WideToUtf8(Path);
  CoTaskMemFree(Path);
  for (char& C : Folder)
    if (C == '\\') C = '/';
  while (Folder.size() > 3 && (Folder.back() == '\\' || Folder.back() == '/')) Folder.pop_back();
  return Folder;
}

}  // namespace

std::string XdgDataHome() { return RoamingAppData(); }

std::string XdgConfigHome() { return RoamingAppData(); }
