/*
 * Answers the setup logic's system calls from maps and sets in memory: a test lays out the scene,
 * runs the logic, then compares the state and Log. File and folder paths go through Canon before
 * they serve as keys, while Log shows the caller's spelling. Existence checks, deletion and
 * listing first follow symbolic links through Resolve. File operations and StartProgram refuse
 * before they log, so their entries stand for calls that succeeded.
 */
#include "fakesystem.h"

namespace hsetup::test {

namespace {

// Holds the key's name, not the key, and looks it up in Keys on each call, so the system must
// outlive the handle. Its destruction is logged, which lets a test check when the logic let go of
// a key.
class TFakeKeyHandle : public TRegKey {
 public:
  TFakeKeyHandle(TFakeSystem& System, std::string Name) : FSystem(System), FName(std::move(Name)) {}
  ~TFakeKeyHandle() override { FSystem.Log.push_back("close " + FName); }

  TRegRead ReadString(const std::string& Name, std::string& Value) override {
    for (const auto& [N, V] : FSystem.Keys[FName].Values)
      if (N == Name) {
        if (!V.IsString) return TRegRead::WrongType;
        Value = V.Data;
        return TRegRead::Ok;
      }
    return TRegRead::Missing;
  }

  bool WriteString(const std::string& Name, const std::string& Value) override {
    FSystem.Log.push_back("set " + Name + "=" + Value);
    for (auto& [N, V] : FSystem.Keys[FName].Values)
      if (N == Name) {
        V = {Value, true};
        return true;
      }
    FSystem.Keys[FName].Values.push_back({Name, {Value, true}});
    return true;
  }

 private:
  TFakeSystem& FSystem;
  std::string FName;
};

}  // namespace

TPlatformNames LinuxNames() {
  return {'/', "", ".desktop", ".sh", "help", TBatchDialect::PosixShell, "libkelporan-htmlview.so"};
}

TFakeSystem::TFakeSystem() : PlatformNames{'\\', ".exe", ".lnk", ".bat", "Help", TBatchDialect::Cmd, ""} {
  SetPrograms("C:\\Users\\Ann\\Start Menu\\Programs");
  AddFolder("C:\\Users\\Ann\\AppData\\Local\\Temp");
  // Parent gives "" for a path right below the root, such as "\Games", so creating something there
  // needs this entry.
  Folders.insert("");  // the current drive's root, as a path without a drive names it
}

std::string TFakeSystem::Canon(const std::string& Path) const {
  if (PlatformNames.PathDelim == '/') return Path;
  std::string Result = Path;
  for (char& C : Result)
    if (C >= 'A' && C <= 'Z') C = static_cast<char>(C - 'A' + 'a');
  return Result;
}

std::string TFakeSystem::FileText(const std::string& Path) const {
  const auto It = Files.find(Canon(Path));
  return It == Files.end() ? std::string() : It->second;
}

std::vector<std::string> TFakeSystem::LogOf(const std::string& Prefix) const {
  std::vector<std::string> Result;
  for (const std::string& Entry : Log)
    if (Entry.compare(0, Prefix.size(), Prefix) == 0) Result.push_back(Entry);
  return Result;
}

std::string TFakeSystem::Strip(const std::string& Path) const {
  if (!Path.empty() && Path.back() == PlatformNames.PathDelim) return Path.substr(0, Path.size() - 1);
  return Path;
}

// "C:\Games\a.txt" gives "C:\Games", then "C:", then "": the result is shorter each time, so the
// loops that climb by Parent come to an end.
std::string TFakeSystem::Parent(const std::string& Path) const {
  const std::size_t Slash = Path.rfind(PlatformNames.PathDelim);
  return Slash == std::string::npos ? std::string() : Path.substr(0, Slash);
}

void TFakeSystem::AddFile(const std::string& Path, const std::string& Contents) {
  Files[Canon(Path)] = Contents;
  for (std::string Folder = Parent(Path); !Folder.empty(); Folder = Parent(Folder)) AddFolder(Folder);
}

void TFakeSystem::SetPrograms(const std::string& Programs) {
  Keys["HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders"].Values = {
      {"Programs", {Programs, true}}};
  for (std::string Folder = Programs; !Folder.empty(); Folder = Parent(Folder)) AddFolder(Folder);
}

bool TFakeSystem::IsAbsolutePath(const std::string& Path) const {
  if (PlatformNames.PathDelim == '/') return !Path.empty() && Path[0] == '/';
  return Path.size() >= 3 && Path[1] == ':' && Path[2] == '\\';
}

bool TFakeSystem::IsFolderRoot(const std::string& Folder) const {
  if (PlatformNames.PathDelim == '/') return Folder == "/";
  return Folder.size() <= 3;
}

// "\Software\X" and "Software\X" both give "HKCU\Software\X" for the current user. Letter case is
// kept, so key names, unlike Windows paths, must match exactly.
std::string TFakeSystem::KeyName(TRegRoot Root, const std::string& Path) const {
  return std::string(Root == TRegRoot::CurrentUser ? "HKCU\\" : "HKLM\\") +
         (!Path.empty() && Path[0] == '\\' ? Path.substr(1) : Path);
}

std::unique_ptr<TRegKey> TFakeSystem::OpenKey(TRegRoot Root, const std::string& Path, bool CanCreate) {
  const std::string Name = KeyName(Root, Path);
  if (DeniedKeys.count(Name)) return nullptr;
  if (!Keys.count(Name)) {
    if (!CanCreate) return nullptr;
    Keys[Name];
  }
  return std::make_unique<TFakeKeyHandle>(*this, Name);
}

bool TFakeSystem::DeleteKeyTree(TRegRoot Root, const std::string& Path) {
  const std::string Name = KeyName(Root, Path);
  // Logged before the outcome is known: an attempt on an absent key leaves an entry too, though
  // the call returns false.
  Log.push_back("delkey " + Name);
  return Keys.erase(Name) > 0;
}

bool TFakeSystem::CreateShellLink(const TShellLink& Link) {
  if (LinksFail || !HasFolder(Parent(Link.LinkPath))) return false;
  Log.push_back("link " + Link.LinkPath + " -> " + Link.Target + " [" + Link.Arguments + "]");
  Links.push_back(Link);
  Files[Canon(Link.LinkPath)] = "link";
  return true;
}

void TFakeSystem::AddLink(const std::string& Path, const std::string& Target) {
  // Resolve puts the target in place of the link's whole path and appends what follows, hence a
  // full path without a trailing delimiter. The target need not exist.
  SymLinks[Canon(Path)] = Canon(Strip(Target));
  for (std::string Folder = Parent(Path); !Folder.empty(); Folder = Parent(Folder)) AddFolder(Folder);
}

// Tests ever longer heads of the path against SymLinks. With a link from "c:\a" to "d:\x",
// "C:\a\f" is tried as "c:", then "c:\a"; that matches, Rest becomes "d:\x\f" and the walk
// restarts, since the target may itself lead through links. With Last false a link at the very end
// stays unfollowed, for callers that act on the link itself.
std::string TFakeSystem::Resolve(const std::string& Path, bool Last) const {
  std::string Rest = Canon(Strip(Path));
  std::string Done;
  // Only followed links count as hops: links that lead in a circle stop after 40, and the path
  // reached by then is returned.
  for (int Hops = 0; Hops < 40;) {
    const std::size_t Next = Rest.find(PlatformNames.PathDelim, Done.size() + 1);
    const std::string Head = Rest.substr(0, Next);
    const auto Link = SymLinks.find(Head);
    if (Link != SymLinks.end() && (Last || Next != std::string::npos)) {
      Rest = Link->second + (Next == std::string::npos ? "" : Rest.substr(Next));
      Done.clear();
      ++Hops;
      continue;
    }
    if (Next == std::string::npos) break;
    Done = Head;
  }
  return Rest;
}

bool TFakeSystem::FileExists(const std::string& Path) {
  // As lstat() sees it: a link at the end is a name that exists.
  const std::string Name = Resolve(Path, false);
  return Files.count(Name) > 0 || SymLinks.count(Name) > 0;
}

bool TFakeSystem::FolderExists(const std::string& Path) { return Folders.count(Resolve(Path, true)) > 0; }

bool TFakeSystem::CreateFolder(const std::string& Path) {
  // The parent has to exist, so a deep path takes one call and one "mkdir" entry for each absent
  // folder, from the top down.
  if (HasFolder(Path) || !HasFolder(Parent(Path)) || Locked.count(Canon(Path))) return false;
  Log.push_back("mkdir " + Path);
  AddFolder(Path);
  return true;
}

bool TFakeSystem::EraseFile(const std::string& Path) {
  const std::string Name = Resolve(Path, false);
  if (Locked.count(Name) || !(Files.erase(Name) || SymLinks.erase(Name))) return false;
  // The resolved name is added when it differs, so a test can see that a deletion went through a
  // link.
  Log.push_back("del " + Path + (Name == Canon(Path) ? "" : " (" + Name + ")"));
  return true;
}

bool TFakeSystem::IsLink(const std::string& Path) { return SymLinks.count(Resolve(Path, false)) > 0; }

bool TFakeSystem::RemoveLink(const std::string& Path) {
  const std::string Name = Resolve(Path, false);
  if (LinksStay || !SymLinks.erase(Name)) return false;
  Log.push_back("unlink " + Path);
  return true;
}

// Takes away only an empty folder: a file, folder or link directly inside makes it refuse. A name
// that is just a link is refused as well, since Resolve leaves it unfollowed and Folders lacks it.
bool TFakeSystem::RemoveFolder(const std::string& Path) {
  const std::string Folder = Resolve(Path, false);
  if (Locked.count(Folder) || !Folders.count(Folder)) return false;
  for (const auto& [File, Contents] : Files)
    if (Parent(File) == Folder) return false;
  for (const std::string& Other : Folders)
    if (Parent(Other) == Folder) return false;
  for (const auto& [Link, Target] : SymLinks)
    if (Parent(Link) == Folder) return false;
  Log.push_back("rmdir " + Path);
  Folders.erase(Folder);
  return true;
}

bool TFakeSystem::ListFolder(const std::string& Path, std::vector<std::string>& Names) {
  const std::string Folder = Resolve(Path, true);
  Names.clear();
  if (!Folders.count(Folder)) return false;
  auto Add = [&](const std::string& Item) {
    // Just direct children pass. The 1 skips the delimiter: "c:\games\help" in "c:\games" (8
    // characters) is cut at 9 to "help". Under the Windows names the results are in lower case.
    if (Parent(Item) == Folder) Names.push_back(Item.substr(Folder.size() + 1));
  };
  for (const auto& [File, Contents] : Files) Add(File);
  for (const std::string& Other : Folders) Add(Other);
  for (const auto& [Link, Target] : SymLinks) Add(Link);
  return true;
}

bool TFakeSystem::CopyFileOver(const std::string& Source, const std::string& Dest) {
  if (CopyFails || !HasFile(Source) || !HasFolder(Parent(Dest))) return false;
  Log.push_back("copy " + Source + " -> " + Dest);
  Files[Canon(Dest)] = FileText(Source);
  return true;
}

bool TFakeSystem::WriteNewFile(const std::string& Path, const std::string& Bytes) {
  if (!HasFolder(Parent(Path))) return false;
  Log.push_back("write " + Path);
  Files[Canon(Path)] = Bytes;
  return true;
}

bool TFakeSystem::StartProgram(const std::string& Program, const std::string& Parameters, bool Hidden) {
  if (StartFails) return false;
  Log.push_back("start " + Program + " [" + Parameters + "] " + (Hidden ? "hidden" : "shown"));
  return true;
}

TBoxResult TFakeSystem::ShowBox(const std::string& Text, const std::string& Caption, TBoxKind Kind) {
  Log.push_back("box " + Caption + ": " + Text);
  // Answer applies to yes/no questions alone; the other kinds return Ok whatever it is set to.
  return Kind == TBoxKind::WarningYesNo ? Answer : TBoxResult::Ok;
}

}  // namespace hsetup::test
