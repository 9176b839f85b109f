// The Linux desktop as the setup program's system: the freedesktop applications folder stands
// for the start menu, desktop entry files for shortcuts, a file store in the user's data folder
// for the uninstall entries, /bin/sh for the command interpreter and SDL for message boxes.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "../hsetupsys.h"
#include "uninstallstore.h"

namespace hsetup::xdg {

// The name the program icon has in the icon theme (and in the desktop entries).
inline constexpr const char* MenuIconName = "kelporan";
// The store's folder below the data folder.
inline constexpr const char* StoreSubfolder = "halvek-installer/uninstall";

class TLinuxSystem : public ISetupSystem {
 public:
  // Env: the variables read (HOME, XDG_DATA_HOME, TMPDIR, DISPLAY, WAYLAND_DISPLAY, SDL_VIDEODRIVER).
  TLinuxSystem(std::vector<std::string> Arguments, std::map<std::string, std::string> Env);
  // The process's own arguments and environment.
  static TLinuxSystem FromProcess(int argc, char** argv);

  // $XDG_DATA_HOME, or ~/.local/share.
  const std::string& DataHome() const { return FDataHome; }
  std::string ApplicationsFolder() const { return FDataHome + "/applications"; }
  const TUninstallStore& Store() const { return FStore; }

  const TPlatformNames& Names() const override;
  bool IsPathDelimiter(char C) const override { return C == '/'; }
  bool IsAbsolutePath(const std::string& Path) const override { return !Path.empty() && Path[0] == '/'; }
  bool IsFolderRoot(const std::string& Folder) const override;
  std::string ModuleFileName() override;
  std::vector<std::string> CommandArguments() override { return FArguments; }
  void ComInitialize() override {}
  void ComUninitialize() override {}
  std::unique_ptr<TRegKey> OpenKey(TRegRoot Root, const std::string& Path, bool CanCreate) override;
  bool DeleteKeyTree(TRegRoot Root, const std::string& Path) override;
  bool CreateShellLink(const TShellLink& Link) override;
  bool FileExists(const std::string& Path) override;
  bool FolderExists(const std::string& Path) override;
  bool CreateFolder(const std::string& Path) override;
  bool EraseFile(const std::string& Path) override;
  bool RemoveFolder(const std::string& Path) override;
  bool ListFolder(const std::string& Path, std::vector<std::string>& Names) override;
  bool IsLink(const std::string& Path) override;
  bool RemoveLink(const std::string& Path) override;
  bool CopyFileOver(const std::string& Source, const std::string& Dest) override;
  bool WriteNewFile(const std::string& Path, const std::string& Bytes) override;
  std::string TempFolder() override;
  bool StartProgram(const std::string& Program, const std::string& Parameters, bool Hidden) override;
  TBoxResult ShowBox(const std::string& Text, const std::string& Caption, TBoxKind Kind) override;
  bool PlaceMenuIcon() override;
  void RemoveMenuIcon() override;

  // True when message boxes can be shown on a display.
  bool HasDisplay() const;

 private:
  std::string Env(const char* Name) const;
  // The uninstall entry's name when Path is a key below the uninstall key prefix, else empty.
  static std::string UninstallEntryName(const std::string& Path);
  std::string IconPath(int Size) const;

  std::vector<std::string> FArguments;
  std::map<std::string, std::string> FEnv;
  std::string FDataHome;
  TUninstallStore FStore;
};

}  // namespace hsetup::xdg
