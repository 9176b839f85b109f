#include "userfiles.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace {

std::string HomeFolder() {
  if (const char* Home = std::getenv("HOME"); Home && Home[0] == '/') return Home;
  if (const passwd* Entry = getpwuid(getuid()); Entry && Entry->pw_dir && Entry->pw_dir[0] == '/')
    return Entry->pw_dir;
  return {};
}

std::string WithoutTrailingSlashes(std::string Path) {
  while (Path.size() > 1 && Path.back() == '/') Path.pop_back();
  return Path;
}

std::string BaseFolder(const char* Variable, const char* UnderHome) {
  // Relative values are invalid and must be ignored.
  if (const char* Value = std::getenv(Variable); Value && Value[0] == '/')
    return WithoutTrailingSlashes(Value);
  std::string Home = HomeFolder();
  if (Home.empty()) return {};
  return WithoutTrailingSlashes(Home) + "/" + UnderHome;
}

bool IsFolder(const std::string& Path) {
  struct stat Info {};
  return stat(Path.c_str(), &Info) == 0 && S_ISDIR(Info.st_mode);
}

}  // namespace

std::string XdgDataHome() { return BaseFolder("XDG_DATA_HOME", ".local/share"); }

std::string XdgConfigHome() { return BaseFolder("XDG_CONFIG_HOME", ".config"); }

bool FolderWritable(const std::string& Folder) {
  return !Folder.empty() && IsFolder(Folder) && access(Folder.c_str(), W_OK | X_OK) == 0;
}

bool MakeFolders(const std::string& Folder, unsigned Mode) {
  if (Folder.empty()) return false;
  if (IsFolder(Folder)) return true;
  std::string::size_type Slash = Folder.find_last_of('/');
  if (Slash != std::string::npos && Slash > 0 && !MakeFolders(Folder.substr(0, Slash), Mode))
    return false;
  // Another process may make the same folder at the same moment.
  return (mkdir(Folder.c_str(), static_cast<mode_t>(Mode)) == 0 || errno == EEXIST) &&
         IsFolder(Folder);
}

bool InstalledSystemWide(const std::string& ProgramFolder) {
  struct stat Info {};
  return stat((ProgramFolder + SystemInstallMarker).c_str(), &Info) == 0 && S_ISREG(Info.st_mode);
}

namespace {

// Name beside the program is the user's to write: a file or folder of its own kind, not a
// link (a save replaces the name, so a link there could not be kept), that the user may
// write to.
bool WritableItemBeside(const std::string& Path, TUserItem Kind) {
  struct stat Info {};
  if (lstat(Path.c_str(), &Info) != 0) return false;
  if (Kind == TUserItem::File) return S_ISREG(Info.st_mode) && access(Path.c_str(), W_OK) == 0;
  return S_ISDIR(Info.st_mode) && access(Path.c_str(), W_OK | X_OK) == 0;
}

// <data home>/<AppName>, made when missing; empty when there is none to be had.
std::string DataFolder(const std::string& AppName) {
  const std::string Data = XdgDataHome();
  if (Data.empty()) return {};
  std::string Folder = Data + "/" + AppName;
  return MakeFolders(Folder, 0700) ? Folder : std::string();
}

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
