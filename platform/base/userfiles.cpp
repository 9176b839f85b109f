#include "userfiles.h"

#include <cerrno>
#include <cstdlib>

#include "sysinfo.h"
#include "sysio.h"

namespace {

bool IsFolder(const std::string& Path) {
  kpio::FileInfo Info{};
  return kpio::stat(Path.c_str(), &Info) == 0 && S_ISDIR(Info.st_mode);
}

}  // namespace

bool FolderWritable(const std::string& Folder) {
  return !Folder.empty() && IsFolder(Folder) && kpio::access(Folder.c_str(), W_OK | X_OK) == 0;
}

bool MakeFolders(const std::string& Folder, unsigned Mode) {
  if (Folder.empty()) return false;
  if (IsFolder(Folder)) return true;
  std::string::size_type Slash = Folder.find_last_of(kpio::PathSeparators);
  if (Slash != std::string::npos && Slash > 0 && !MakeFolders(Folder.substr(0, Slash), Mode)) return false;
  // Another process may make the same folder at the same moment.
  return (kpio::mkdir(Folder.c_str(), Mode) == 0 || errno == EEXIST) && IsFolder(Folder);
}

bool InstalledSystemWide(const std::string& ProgramFolder) {
  kpio::FileInfo Info{};
  return kpio::stat((ProgramFolder + SystemInstallMarker).c_str(), &Info) == 0 && S_ISREG(Info.st_mode);
}

namespace {

// Name beside the program is the user's to write: a file or folder of its own kind, not a
// link (a save replaces the name, so a link there could not be kept), that the user may
// write to.
bool WritableItemBeside(const std::string& Path, TUserItem Kind) {
  kpio::FileInfo Info{};
  if (kpio::lstat(Path.c_str(), &Info) != 0) return false;
  if (Kind == TUserItem::File) return S_ISREG(Info.st_mode) && kpio::access(Path.c_str(), W_OK) == 0;
  return S_ISDIR(Info.st_mode) && kpio::access(Path.c_str(), W_OK | X_OK) == 0;
}

// <data home>/<AppName>, made when missing; empty when there is none to be had.
std::string DataFolder(const std::string& AppName) { return UserDataFolder(AppName); }

}  // namespace

std::string PerUserPath(const std::string& ProgramFolder, const std::string& AppName, const std::string& Name,
                        TUserItem Kind) {
  if (InstalledSystemWide(ProgramFolder)) {
    const std::string Folder = DataFolder(AppName);
    return Folder.empty() ? std::string() : Folder + "/" + Name;
  }
  const std::string Beside = ProgramFolder + Name;
  if (WritableItemBeside(Beside, Kind)) return Beside;
  if (FolderWritable(ProgramFolder.empty() ? "." : ProgramFolder)) return Beside;
  const std::string Folder = DataFolder(AppName);
  return Folder.empty() ? Beside : Folder + "/" + Name;
}

std::string PerUserFilePath(const std::string& ProgramFolder, const std::string& AppName,
                            const std::string& FileName) {
  return PerUserPath(ProgramFolder, AppName, FileName, TUserItem::File);
}

std::string PerUserFolderPath(const std::string& ProgramFolder, const std::string& AppName,
                              const std::string& FolderName) {
  return PerUserPath(ProgramFolder, AppName, FolderName, TUserItem::Folder);
}
