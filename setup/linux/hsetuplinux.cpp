#include "hsetuplinux.h"

#include <SDL.h>
#include <dirent.h>
#include <pwd.h>
#include <spawn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "../hsetupmain.h"
#include "desktopentry.h"
#include "files.h"
#include "menuicons.h"

extern char** environ;

namespace hsetup::xdg {

namespace {

const TPlatformNames LinuxNames = {
    '/', "", ".desktop", ".sh", "help", TBatchDialect::PosixShell, "libkelporan-htmlview.so"};

std::string LowerAscii(std::string Text) {
  for (char& C : Text)
    if (C >= 'A' && C <= 'Z') C = static_cast<char>(C - 'A' + 'a');
  return Text;
}

// A key path as the registry takes it: without the leading separator, compared in any case.
std::string KeyPath(const std::string& Path) {
  return LowerAscii(!Path.empty() && Path[0] == '\\' ? Path.substr(1) : Path);
}

std::string StemOf(const std::string& Path) {
  std::string Name = Path.substr(Path.rfind('/') + 1);
  const std::size_t Dot = Name.rfind('.');
  return Dot == std::string::npos || Dot == 0 ? Name : Name.substr(0, Dot);
}

std::string ParentName(const std::string& Path) {
  const std::size_t Slash = Path.rfind('/');
  if (Slash == std::string::npos || Slash == 0) return {};
  const std::size_t Before = Path.rfind('/', Slash - 1);
  return Path.substr(Before == std::string::npos ? 0 : Before + 1,
                     Slash - (Before == std::string::npos ? 0 : Before + 1));
}

// As on Windows, the file name tells a program from a document: programs carry the program
// extension, which on Linux is none. (The execute bit says little: folders copied from other
// file systems often have it on every file.)
bool IsProgramTarget(const std::string& Path) {
  const std::string Name = Path.substr(Path.rfind('/') + 1);
  const std::size_t Dot = Name.rfind('.');
  const std::string Ext = Dot == std::string::npos || Dot == 0 ? std::string() : Name.substr(Dot);
  return !Name.empty() && Ext == LinuxNames.ProgramExt;
}

// The user's shell folders: the start menu's programs folder is the applications folder.
class TShellFoldersKey : public TRegKey {
 public:
  explicit TShellFoldersKey(std::string Programs) : FPrograms(std::move(Programs)) {}
  TRegRead ReadString(const std::string& Name, std::string& Value) override {
    if (LowerAscii(Name) != LowerAscii(ProgramsValue)) return TRegRead::Missing;
    Value = FPrograms;
    return TRegRead::Ok;
  }
  bool WriteString(const std::string&, const std::string&) override { return false; }

 private:
  std::string FPrograms;
};

class TUninstallKey : public TRegKey {
 public:
  explicit TUninstallKey(TUninstallStore::TEntry Entry) : FEntry(std::move(Entry)) {}
  TRegRead ReadString(const std::string& Name, std::string& Value) override {
    const std::string* Found = FEntry.Find(Name);
    if (!Found) return TRegRead::Missing;
    Value = *Found;
    return TRegRead::Ok;
  }
  bool WriteString(const std::string& Name, const std::string& Value) override {
    return FEntry.Set(Name, Value);
  }

 private:
  TUninstallStore::TEntry FEntry;
};

std::string HomeFolder(const std::map<std::string, std::string>& Env) {
  const auto Home = Env.find("HOME");
  if (Home != Env.end() && !Home->second.empty()) return Home->second;
  if (const passwd* Pw = getpwuid(getuid()); Pw && Pw->pw_dir) return Pw->pw_dir;
  return "/";
}

std::string DataHomeOf(const std::map<std::string, std::string>& Env) {
  // Only an absolute XDG_DATA_HOME counts; anything else means the default.
  const auto Data = Env.find("XDG_DATA_HOME");
  std::string Folder;
  if (Data != Env.end() && !Data->second.empty() && Data->second[0] == '/')
    Folder = Data->second;
  else
    Folder = HomeFolder(Env) + "/.local/share";
  while (Folder.size() > 1 && Folder.back() == '/') Folder.pop_back();
  return Folder;
}

}  // namespace

TLinuxSystem::TLinuxSystem(std::vector<std::string> Arguments, std::map<std::string, std::string> Env)
    : FArguments(std::move(Arguments)),
      FEnv(std::move(Env)),
      FDataHome(DataHomeOf(FEnv)),
      FStore(FDataHome + "/" + StoreSubfolder) {}

TLinuxSystem TLinuxSystem::FromProcess(int argc, char** argv) {
  std::vector<std::string> Args(argv + (argc > 0 ? 1 : 0), argv + argc);
  std::map<std::string, std::string> Env;
  for (const char* Name :
       {"HOME", "XDG_DATA_HOME", "TMPDIR", "DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"})
    if (const char* Value = getenv(Name)) Env[Name] = Value;
  return TLinuxSystem(std::move(Args), std::move(Env));
}

std::string TLinuxSystem::Env(const char* Name) const {
  const auto It = FEnv.find(Name);
  return It == FEnv.end() ? std::string() : It->second;
}

const TPlatformNames& TLinuxSystem::Names() const { return LinuxNames; }

bool TLinuxSystem::IsFolderRoot(const std::string& Folder) const {
  return !Folder.empty() && Folder.find_first_not_of('/') == std::string::npos;
}

std::string TLinuxSystem::ModuleFileName() {
  std::vector<char> Buffer(4096);
  for (;;) {
    const ssize_t N = readlink("/proc/self/exe", Buffer.data(), Buffer.size());
    if (N < 0) return {};
    if (static_cast<std::size_t>(N) < Buffer.size())
      return std::string(Buffer.data(), static_cast<std::size_t>(N));
    Buffer.resize(Buffer.size() * 2);
  }
}

std::string TLinuxSystem::UninstallEntryName(const std::string& Path) {
  const std::string Prefix = KeyPath(UninstallKeyPrefix);
  const std::string Key = KeyPath(Path);
  if (Key.size() <= Prefix.size() || Key.compare(0, Prefix.size(), Prefix) != 0) return {};
  // Only an entry right below the prefix; the name keeps its own letter case.
  std::string Name = (Path[0] == '\\' ? Path.substr(1) : Path).substr(Prefix.size());
  if (Name.find('\\') != std::string::npos) return {};
  return Name;
}

std::unique_ptr<TRegKey> TLinuxSystem::OpenKey(TRegRoot Root, const std::string& Path, bool CanCreate) {
  if (Root == TRegRoot::CurrentUser && KeyPath(Path) == KeyPath(ShellFoldersKey))
    return std::make_unique<TShellFoldersKey>(ApplicationsFolder());
  if (Root == TRegRoot::LocalMachine) {
    const std::string Name = UninstallEntryName(Path);
    TUninstallStore::TEntry Entry;
    if (!Name.empty() && FStore.Open(Name, CanCreate, Entry))
      return std::make_unique<TUninstallKey>(std::move(Entry));
  }
  return nullptr;
}

bool TLinuxSystem::DeleteKeyTree(TRegRoot Root, const std::string& Path) {
  const std::string Name = UninstallEntryName(Path);
  return Root == TRegRoot::LocalMachine && !Name.empty() && FStore.Delete(Name);
}

bool TLinuxSystem::CreateShellLink(const TShellLink& Link) {
  TDesktopEntry Entry;
  // A menu has no program groups: an entry named after something else than its group carries
  // the group's name too ("Kelporan Shareware Help").
  const std::string Stem = StemOf(Link.LinkPath);
  const std::string Group = ParentName(Link.LinkPath);
  Entry.Name = Group.empty() || Group == Stem ? Stem : Group + " " + Stem;
  Entry.Comment = Link.Description;
  Entry.Path = Link.WorkingFolder;
  const std::vector<std::string> Args = SplitCommandLine(Link.Arguments);
  if (IsProgramTarget(Link.Target)) {
    Entry.Exec.push_back(Link.Target);
    if (MenuIconCount > 0) Entry.Icon = MenuIconName;
  } else {
    // A document opens in the program the desktop prefers for it.
    Entry.Exec = {"xdg-open", Link.Target};
    Entry.Icon = "help-browser";
  }
  Entry.Exec.insert(Entry.Exec.end(), Args.begin(), Args.end());
  if (!Link.IconPath.empty()) Entry.Icon = Link.IconPath;
  const std::string Text = DesktopEntryText(Entry);
  return !Text.empty() && files::ReplaceFile(Link.LinkPath, Text, 0644);
}

bool TLinuxSystem::FileExists(const std::string& Path) {
  struct stat St;
  return lstat(Path.c_str(), &St) == 0 && !S_ISDIR(St.st_mode);
}

bool TLinuxSystem::FolderExists(const std::string& Path) {
  struct stat St;
  return stat(Path.c_str(), &St) == 0 && S_ISDIR(St.st_mode);
}

bool TLinuxSystem::CreateFolder(const std::string& Path) { return mkdir(Path.c_str(), 0755) == 0; }

bool TLinuxSystem::EraseFile(const std::string& Path) { return unlink(Path.c_str()) == 0; }

bool TLinuxSystem::RemoveFolder(const std::string& Path) { return rmdir(Path.c_str()) == 0; }

bool TLinuxSystem::ListFolder(const std::string& Path, std::vector<std::string>& Names) {
  Names.clear();
  DIR* Folder = opendir(Path.c_str());
  if (!Folder) return false;
  while (const dirent* Item = readdir(Folder))
    if (std::strcmp(Item->d_name, ".") != 0 && std::strcmp(Item->d_name, "..") != 0)
      Names.push_back(Item->d_name);
  closedir(Folder);
  return true;
}

bool TLinuxSystem::IsLink(const std::string& Path) {
  struct stat St;
  return lstat(Path.c_str(), &St) == 0 && S_ISLNK(St.st_mode);
}

// unlink() removes a link itself, never what it leads to.
bool TLinuxSystem::RemoveLink(const std::string& Path) { return IsLink(Path) && unlink(Path.c_str()) == 0; }

bool TLinuxSystem::CopyFileOver(const std::string& Source, const std::string& Dest) {
  return files::CopyFile(Source, Dest);
}

bool TLinuxSystem::WriteNewFile(const std::string& Path, const std::string& Bytes) {
  return files::ReplaceFile(Path, Bytes, 0600);
}

std::string TLinuxSystem::TempFolder() {
  std::string T = Env("TMPDIR");
  if (T.empty() || T[0] != '/') T = "/tmp";
  if (T.back() != '/') T += '/';
  return T;
}

bool TLinuxSystem::StartProgram(const std::string& Program, const std::string& Parameters, bool) {
  std::vector<std::string> Argv;
  // The clean-up file is a shell script: the shell runs it, as cmd.exe runs a batch file.
  // The shell itself always starts, so a script that is missing or cannot be read is found
  // here, as the system finds a batch file that is not there.
  const std::string& Batch = LinuxNames.BatchExt;
  if (Program.size() > Batch.size() &&
      Program.compare(Program.size() - Batch.size(), Batch.size(), Batch) == 0) {
    if (!files::ReadableFile(Program)) return false;
    Argv.push_back("/bin/sh");
  }
  Argv.push_back(Program);
  for (std::string& Arg : SplitCommandLine(Parameters)) Argv.push_back(std::move(Arg));
  std::vector<char*> CArgv;
  for (std::string& Arg : Argv) CArgv.push_back(Arg.data());
  CArgv.push_back(nullptr);

  // No inherited descriptors beyond the standard three, and a session of its own: nobody
  // waits for the new process, and it outlives the terminal that started this one.
  posix_spawn_file_actions_t Actions;
  posix_spawnattr_t Attr;
  posix_spawn_file_actions_init(&Actions);
  posix_spawn_file_actions_addclosefrom_np(&Actions, 3);
  posix_spawnattr_init(&Attr);
  posix_spawnattr_setflags(&Attr, POSIX_SPAWN_SETSID);
  pid_t Pid;
  const int Error = posix_spawn(&Pid, CArgv[0], &Actions, &Attr, CArgv.data(), environ);
  posix_spawnattr_destroy(&Attr);
  posix_spawn_file_actions_destroy(&Actions);
  return Error == 0;
}

bool TLinuxSystem::HasDisplay() const {
  const std::string Driver = LowerAscii(Env("SDL_VIDEODRIVER"));
  if (Driver == "dummy" || Driver == "offscreen") return false;
  return !Env("DISPLAY").empty() || !Env("WAYLAND_DISPLAY").empty();
}

TBoxResult TLinuxSystem::ShowBox(const std::string& Text, const std::string& Caption, TBoxKind Kind) {
  std::string Plain;
  for (std::size_t I = 0; I < Text.size(); ++I)
    if (!(Text[I] == '\r' && I + 1 < Text.size() && Text[I + 1] == '\n')) Plain += Text[I];

  if (HasDisplay()) {
    SDL_MessageBoxButtonData Buttons[2];
    int Count;
    if (Kind == TBoxKind::WarningYesNo) {
      Buttons[0] = {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, 1, "Yes"};
      Buttons[1] = {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, 0, "No"};
      Count = 2;
    } else {
      Buttons[0] = {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT | SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, 1,
                    "OK"};
      Count = 1;
    }
    const Uint32 Flags = Kind == TBoxKind::Error         ? SDL_MESSAGEBOX_ERROR
                         : Kind == TBoxKind::Information ? SDL_MESSAGEBOX_INFORMATION
                                                         : SDL_MESSAGEBOX_WARNING;
    const SDL_MessageBoxData Data = {Flags | SDL_MESSAGEBOX_BUTTONS_LEFT_TO_RIGHT,
                                     nullptr,
                                     Caption.c_str(),
                                     Plain.c_str(),
                                     Count,
                                     Buttons,
                                     nullptr};
    // The box runs in a child process of SDL's on X11, which can fail on a busy display;
    // a second and third try usually get through.
    for (int Attempt = 0; Attempt < 3; ++Attempt) {
      int Hit = -1;
      if (SDL_ShowMessageBox(&Data, &Hit) == 0) {
        if (Kind != TBoxKind::WarningYesNo) return TBoxResult::Ok;
        return Hit == 1 ? TBoxResult::Yes : TBoxResult::No;
      }
      SDL_Delay(200);
    }
    std::fprintf(stderr, "The message box could not be shown: %s\n", SDL_GetError());
  }
  // No display to ask on: the text goes to the error output, and a question is answered No.
  std::fprintf(stderr, "%s: %s\n", Caption.c_str(), Plain.c_str());
  if (Kind == TBoxKind::WarningYesNo) {
    std::fprintf(stderr, "No display to answer on: No.\n");
    return TBoxResult::No;
  }
  return TBoxResult::Ok;
}

std::string TLinuxSystem::IconPath(int Size) const {
  return FDataHome + "/icons/hicolor/" + std::to_string(Size) + "x" + std::to_string(Size) + "/apps/" +
         MenuIconName + ".png";
}

bool TLinuxSystem::PlaceMenuIcon() {
  for (std::size_t I = 0; I < MenuIconCount; ++I) {
    const std::string Path = IconPath(MenuIcons[I].Size);
    const std::string Folder = Path.substr(0, Path.rfind('/'));
    const std::string Bytes(reinterpret_cast<const char*>(MenuIcons[I].Data), MenuIcons[I].Length);
    if (!files::MakeFolders(Folder) || !files::ReplaceFile(Path, Bytes, 0644)) return false;
  }
  return true;
}

void TLinuxSystem::RemoveMenuIcon() {
  // From the data folder down, never through a link.
  for (std::size_t I = 0; I < MenuIconCount; ++I) {
    const std::string Path = IconPath(MenuIcons[I].Size);
    files::RemoveBelow(FDataHome, Path.substr(FDataHome.size() + 1), false);
    // The theme's size folders go too when the icon was all they held.
    files::RemoveEmptyFolders(Path.substr(0, Path.rfind('/')), FDataHome);
  }
}

}  // namespace hsetup::xdg
