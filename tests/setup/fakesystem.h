// An in-memory system for the setup logic: files, folders, registry, shortcuts, processes and
// message boxes, with a log of every change and box in the order they happened.
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "hsetupsys.h"

namespace hsetup::test {

struct TFakeValue {
  std::string Data;
  bool IsString = true;
};

struct TFakeKey {
  std::vector<std::pair<std::string, TFakeValue>> Values;  // in the order written
};

class TFakeSystem : public ISetupSystem {
 public:
  TFakeSystem();

  // Setup of the scene.
  TPlatformNames PlatformNames;
  std::string Module = "C:\\Games\\Kelporan\\hsetupsh.exe";
  std::vector<std::string> Arguments;
  std::string Temp = "C:\\Users\\Ann\\AppData\\Local\\Temp\\";
  // Existing folders (without trailing separator) and files, by Canon(path); Windows names
  // compare in any letter case.
  std::set<std::string> Folders;
  std::map<std::string, std::string> Files;  // -> contents
  std::set<std::string> Locked;              // files and folders that cannot be deleted
  // Symbolic links, by Canon(path) -> Canon(target): every operation but the link ones goes
  // through a link on the way, and stat-like ones through one at the end too.
  std::map<std::string, std::string> SymLinks;
  bool LinksStay = false;                // links cannot be removed (as Wine cannot remove a Unix link)
  std::map<std::string, TFakeKey> Keys;  // "HKCU\path" / "HKLM\path" (no leading separator)
  std::set<std::string> DeniedKeys;      // keys that cannot be opened or created
  bool LinksFail = false;
  bool CopyFails = false;
  bool StartFails = false;
  TBoxResult Answer = TBoxResult::Yes;

  // What happened, in order: "box Caption: Text", "mkdir P", "link P -> T [A]", "set N=V",
  // "close KEY", "del P", "unlink P", "rmdir P", "write P", "copy S -> D", "start P [A] hidden|shown",
  // "delkey KEY", "com init", "com done", "icon place", "icon remove".
  std::vector<std::string> Log;
  std::vector<TShellLink> Links;
  // Only the entries of Log that start with Prefix.
  std::vector<std::string> LogOf(const std::string& Prefix) const;

  // Adds a file and the folders above it.
  void AddFile(const std::string& Path, const std::string& Contents = "x");
  void AddFolder(const std::string& Path) { Folders.insert(Canon(Path)); }
  void Lock(const std::string& Path) { Locked.insert(Canon(Path)); }
  // Adds a link at Path (its folders made) to Target.
  void AddLink(const std::string& Path, const std::string& Target);
  bool HasFile(const std::string& Path) const { return Files.count(Canon(Path)) > 0; }
  bool HasFolder(const std::string& Path) const { return Folders.count(Canon(Strip(Path))) > 0; }
  std::string FileText(const std::string& Path) const;
  std::string Canon(const std::string& Path) const;
  void SetPrograms(const std::string& Programs);

  const TPlatformNames& Names() const override { return PlatformNames; }
  bool IsPathDelimiter(char C) const override { return C == PlatformNames.PathDelim; }
  bool IsAbsolutePath(const std::string& Path) const override;
  bool IsFolderRoot(const std::string& Folder) const override;
  std::string ModuleFileName() override { return Module; }
  std::vector<std::string> CommandArguments() override { return Arguments; }
  void ComInitialize() override { Log.push_back("com init"); }
  void ComUninitialize() override { Log.push_back("com done"); }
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
  std::string TempFolder() override { return Temp; }
  bool StartProgram(const std::string& Program, const std::string& Parameters, bool Hidden) override;
  TBoxResult ShowBox(const std::string& Text, const std::string& Caption, TBoxKind Kind) override;
  bool PlaceMenuIcon() override {
    Log.push_back("icon place");
    return true;
  }
  void RemoveMenuIcon() override { Log.push_back("icon remove"); }

  std::string KeyName(TRegRoot Root, const std::string& Path) const;
  std::string Strip(const std::string& Path) const;  // without one trailing separator
  std::string Parent(const std::string& Path) const;
  // Canon(Path) with the links on the way followed; with Last, one at its end too.
  std::string Resolve(const std::string& Path, bool Last) const;
};

// The Linux names, for runs of the logic as the Linux program sees it.
TPlatformNames LinuxNames();

}  // namespace hsetup::test
