// The setup program's logic, apart from the system it runs on (ISetupSystem): the command
// line, quoting for batch files and shell scripts, the install (files, shortcuts, the
// uninstall entry), the uninstall's first phase (the clean-up script copied out and started)
// and its second (removing the game's own files, folders, links and replays, and nothing
// else).
#include "hsetupmain.h"

#include <algorithm>
#include <utility>

namespace hsetup {

namespace {

bool IsSeparatorChar(char C) { return static_cast<unsigned char>(C) <= ' '; }

char LowerAscii(char C) { return (C >= 'A' && C <= 'Z') ? static_cast<char>(C - 'A' + 'a') : C; }

std::string LowerAscii(const std::string& Text) {
  std::string Result = Text;
  for (char& C : Result) C = LowerAscii(C);
  return Result;
}

bool SameTextAscii(const std::string& A, const std::string& B) { return LowerAscii(A) == LowerAscii(B); }

// A path in double quotes for cmd.exe: inside a batch file a single % starts a variable, so
// every % is doubled.
std::string CmdQuoted(const std::string& Path) {
  std::string Result = "\"";
  for (char C : Path) {
    if (C == '%') Result += '%';
    Result += C;
  }
  return Result + '"';
}

// A path in single quotes for a POSIX shell: nothing inside is special except the quote
// itself, which is closed, escaped and reopened.
std::string ShellQuoted(const std::string& Path) {
  std::string Result = "'";
  for (char C : Path) {
    if (C == '\'')
      Result += "'\\''";
    else
      Result += C;
  }
  return Result + '\'';
}

}  // namespace

std::vector<std::string> SplitCommandLine(const std::string& Line) {
  std::vector<std::string> Args;
  std::size_t I = 0;
  const std::size_t N = Line.size();
  for (;;) {
    while (I < N && IsSeparatorChar(Line[I])) ++I;
    if (I >= N) break;
    std::string Arg;
    bool Quoted = false;
    while (I < N && (Quoted || !IsSeparatorChar(Line[I]))) {
      if (Line[I] == '"')
        Quoted = !Quoted;
      else
        Arg += Line[I];
      ++I;
    }
    Args.push_back(std::move(Arg));
  }
  return Args;
}

std::string CapitalizeWords(const std::string& Text) {
  std::string Result = LowerAscii(Text);
  bool WordStart = true;
  for (char& C : Result) {
    if (C == ' ') {
      WordStart = true;
    } else if (WordStart && C >= 'a' && C <= 'z') {
      C = static_cast<char>(C - 'a' + 'A');
      WordStart = false;
    }
  }
  return Result;
}

bool IsReplaysFolderFile(const std::string& Name) {
  if (Name == "index" || Name == "index.new") return true;
  std::string Stem = Name;
  const std::string New = ".new";
  if (Stem.size() > New.size() && Stem.compare(Stem.size() - New.size(), New.size(), New) == 0)
    Stem.resize(Stem.size() - New.size());
  const std::string Ext = ".kpreplay";
  if (Stem.size() <= Ext.size() || Stem.compare(Stem.size() - Ext.size(), Ext.size(), Ext) != 0) return false;
  Stem.resize(Stem.size() - Ext.size());
  for (char C : Stem)
    if (!((C >= 'A' && C <= 'Z') || (C >= 'a' && C <= 'z') || (C >= '0' && C <= '9') || C == '-' || C == '_'))
      return false;
  return true;
}

bool BatchPathUsable(TBatchDialect Dialect, const std::string& Path) {
  if (Path.empty()) return false;
  if (Dialect == TBatchDialect::Cmd) {
    // cmd.exe has no way to keep a double quote inside a quoted path, and a line break would
    // end the command.
    return Path.find_first_of("\"\r\n") == std::string::npos;
  }
  return Path.find('\0') == std::string::npos;
}

std::string BatchFileText(TBatchDialect Dialect, const std::string& T, const std::string& CopyPath,
                          const std::string& BatchPath, int Waits) {
  // Each file is deleted and, while it is still there, deleted again after a pause of about
  // a second, at most Waits times: a file that stays locked, or that cannot be deleted at
  // all, never leaves a hidden process spinning.
  const std::string Bound = std::to_string(Waits);
  std::string Text;
  if (Dialect == TBatchDialect::Cmd) {
    // Variables in a line are read when the line is read, so each retry line tests the count
    // from before its own increment. "ping -n 2" to this machine waits one second.
    const char* Eol = "\r\n";
    const std::string Wait = " ping -n 2 127.0.0.1 >nul & set /a ";
    Text += std::string("cd ") + CmdQuoted(T) + " & set /a n0=0, n1=0" + Eol;
    Text += std::string(":l0") + Eol;
    Text += std::string(BatchDel) + " " + CmdQuoted(CopyPath) + Eol;
    Text += std::string(BatchIfExist) + " " + CmdQuoted(CopyPath) + Wait + "n0+=1 & if %n0% lss " + Bound +
            " " + BatchGoto + " l0" + Eol;
    Text += std::string(":l1") + Eol;
    Text += std::string(BatchDel) + " " + CmdQuoted(BatchPath) + Eol;
    Text += std::string(BatchIfExist) + " " + CmdQuoted(BatchPath) + Wait + "n1+=1 & if %n1% lss " + Bound +
            " " + BatchGoto + " l1" + Eol;
  } else {
    // The same steps for /bin/sh: a loop per file.
    const std::string Retry = " ] || break; n=$((n + 1)); sleep 1; done\n";
    Text += "cd " + ShellQuoted(T) + "\n";
    Text += "n=0; while :; do\n";
    Text += "rm -f -- " + ShellQuoted(CopyPath) + "\n";
    Text += "[ -e " + ShellQuoted(CopyPath) + " ] && [ \"$n\" -lt " + Bound + Retry;
    Text += "n=0; while :; do\n";
    Text += "rm -f -- " + ShellQuoted(BatchPath) + "\n";
    Text += "[ -e " + ShellQuoted(BatchPath) + " ] && [ \"$n\" -lt " + Bound + Retry;
  }
  return Text;
}

TSetup::TSetup(ISetupSystem& System) : Sys(System), Names(System.Names()) {}

int TSetup::RunSetup() {
  Sys.ComInitialize();
  SelfPath = Sys.ModuleFileName();
  try {
    const std::vector<std::string> Args = Sys.CommandArguments();
    if (Args.empty()) {
      Install();
    } else if (Args.size() == 1 && SameTextAscii(Args[0], "/u")) {
      UninstallStart();
    } else if (Args.size() == 2 && SameTextAscii(Args[0], "/ux")) {
      UninstallFinish(Args[1]);
    }
  } catch (const THalt&) {
    // FailAndHalt has shown its box; the run ends here.
  }
  ShellFolders.reset();
  Sys.ComUninitialize();
  return 0;
}

void TSetup::FailAndHalt() {
  Sys.ShowBox(FailMessage, "Error", TBoxKind::Error);
  throw THalt{};
}

void TSetup::InfoBox(const std::string& Text) { Sys.ShowBox(Text, "Information", TBoxKind::Information); }

TBoxResult TSetup::WarningYesNo(const std::string& Text) {
  return Sys.ShowBox(Text, "Warning", TBoxKind::WarningYesNo);
}

bool TSetup::FolderExists(const std::string& Path) { return Sys.FolderExists(Path); }

std::string TSetup::ExcludeTrailingDelimiter(const std::string& Path) const {
  if (!Path.empty() && Sys.IsPathDelimiter(Path.back())) return Path.substr(0, Path.size() - 1);
  return Path;
}

std::string TSetup::FolderOf(const std::string& Path) const {
  std::size_t I = Path.size();
  while (I > 0 && !Sys.IsPathDelimiter(Path[I - 1])) --I;
  return Path.substr(0, I);
}

std::string TSetup::WithExtension(const std::string& Path, const std::string& Ext) const {
  std::size_t I = Path.size();
  while (I > 0 && !Sys.IsPathDelimiter(Path[I - 1]) && Path[I - 1] != '.') --I;
  if (I > 0 && Path[I - 1] == '.') return Path.substr(0, I - 1) + Ext;
  return Path + Ext;
}

bool TSetup::ForceFolder(const std::string& Path) {
  if (Path.empty()) FailAndHalt();
  const std::string Dir = ExcludeTrailingDelimiter(Path);
  if (Dir.size() < 3 || Sys.FolderExists(Dir)) return true;
  const std::string Parent = FolderOf(Dir);
  if (Parent != Dir && !ForceFolder(Parent)) return false;
  return Sys.CreateFolder(Dir);
}

void TSetup::RemoveFile(const std::string& Path) {
  if (Sys.FileExists(Path) && !Sys.EraseFile(Path)) FailAndHalt();
}

void TSetup::CopyFileOrFail(const std::string& Source, const std::string& Dest) {
  if (!Sys.CopyFileOver(Source, Dest)) FailAndHalt();
}

void TSetup::RemoveFolder(const std::string& Path, bool IgnoreFailure) {
  if (Sys.FolderExists(Path) && !Sys.RemoveFolder(Path) && !IgnoreFailure) FailAndHalt();
}

void TSetup::StartProgram(const std::string& Program, const std::string& Parameters, bool Hidden) {
  if (!Sys.StartProgram(Program, Parameters, Hidden)) FailAndHalt();
}

void TSetup::CreateShortcut(const std::string& LinkPath, const std::string& Description,
                            const std::string& Target, const std::string& Arguments,
                            const std::string& WorkingFolder, const std::string& IconPath, int IconIndex,
                            int ShowCommand, unsigned short HotKey) {
  TShellLink Link;
  Link.LinkPath = LinkPath;
  Link.Description = Description;
  Link.Target = Target;
  Link.Arguments = Arguments;
  Link.WorkingFolder = WorkingFolder;
  Link.IconPath = IconPath;
  Link.IconIndex = IconIndex;
  Link.ShowCommand = ShowCommand;
  Link.HotKey = HotKey;
  if (!Sys.CreateShellLink(Link)) FailAndHalt();
}

std::vector<std::string> TSetup::GameFiles() const {
  const std::string D(1, Names.PathDelim);
  const std::string HelpDir = std::string(HelpFolderInPaths) + D;
  std::vector<std::string> Files = {GameProgramStem + Names.ProgramExt, GamePackFile, GameSettingsFile,
                                    GameSettingsNewFile, HelpDir + HelpPageFile};
  for (const char* Picture : HelpPictureFiles) Files.push_back(HelpDir + Picture);
  if (!Names.PageModule.empty()) Files.push_back(Names.PageModule);
  Files.insert(Files.end(), Names.RuntimeFiles.begin(), Names.RuntimeFiles.end());
  return Files;
}

void TSetup::ReadProgramsFolder() {
  ShellFolders = Sys.OpenKey(TRegRoot::CurrentUser, ShellFoldersKey, false);
  if (!ShellFolders) FailAndHalt();
  std::string Programs;
  switch (ShellFolders->ReadString(ProgramsValue, Programs)) {
    case TRegRead::Ok:
      break;
    case TRegRead::Missing:
      Programs.clear();
      break;
    case TRegRead::WrongType:
    case TRegRead::Failed:
      FailAndHalt();
  }
  const std::string D(1, Names.PathDelim);
  MakerFolder = Programs + D + CapitalizeWords(MakerName) + D;
  GroupFolder = MakerFolder + InstallName + D;
}

void TSetup::Install() {
  FailMessage = std::string(InstallWord) + FailedSuffix;
  ReadProgramsFolder();
  InstallFolder = FolderOf(SelfPath);
  ForceFolder(GroupFolder);

  const std::string& Lnk = Names.ShortcutExt;
  const std::string D(1, Names.PathDelim);
  const std::string SelfProgram = InstallFolder + SelfName + Names.ProgramExt;
  const std::string GameProgram = InstallFolder + GameProgramStem + Names.ProgramExt;
  CreateShortcut(GroupFolder + InstallName + Lnk, "", GameProgram, "", "", "", 0, 0, 0);
  CreateShortcut(GroupFolder + HelpName + Lnk, "", InstallFolder + HelpFolderInPaths + D + HelpPageFile, "",
                 "", "", 0, 0, 0);
  CreateShortcut(GroupFolder + UninstallWord + Lnk, "", SelfProgram, "/u", "", "", 0, 0, 0);
  if (!Sys.PlaceMenuIcon()) FailAndHalt();

  std::unique_ptr<TRegKey> Entry =
      Sys.OpenKey(TRegRoot::LocalMachine, std::string(UninstallKeyPrefix) + InstallName, true);
  if (!Entry) FailAndHalt();
  const std::pair<const char*, std::string> Values[] = {
      {"DisplayName", InstallName},
      {"DisplayVersion", DisplayVersion},
      {"UninstallString", "\"" + SelfProgram + "\" /u"},
      {"DisplayIcon", GameProgram},
      {"Publisher", CapitalizeWords(MakerName)},
      {"URLInfoAbout", MakerWebSite},
      {"HelpLink", MakerSupportLink},
  };
  for (const auto& [Name, Value] : Values)
    if (!Entry->WriteString(Name, Value)) FailAndHalt();
  Entry.reset();
  InfoBox(std::string(InstallWord) + FinishedSuffix);
  ShellFolders.reset();
}

void TSetup::UninstallStart() {
  FailMessage = std::string(UninstallWord) + FailedSuffix;
  const std::string Question = std::string("Please close all programs before uninstalling.\r\n") +
                               "Are you sure want to uninstall \"" + InstallName + "\"?";
  if (WarningYesNo(Question) != TBoxResult::Yes) return;

  InstallFolder = FolderOf(SelfPath);
  // Phase 2 receives the folder in double quotes; a quote inside it could not arrive whole and
  // would name another folder.
  if (InstallFolder.find('"') != std::string::npos) FailAndHalt();

  const std::string T = Sys.TempFolder();
  if (T.empty()) FailAndHalt();
  const std::string CopyPath = T + SelfName + Names.ProgramExt;
  const std::string BatchPath = T + SelfName + Names.BatchExt;
  if (!BatchPathUsable(Names.Dialect, T) || !BatchPathUsable(Names.Dialect, CopyPath) ||
      !BatchPathUsable(Names.Dialect, BatchPath))
    FailAndHalt();
  if (!Sys.WriteNewFile(BatchPath, BatchFileText(Names.Dialect, T, CopyPath, BatchPath))) FailAndHalt();

  CopyFileOrFail(InstallFolder + SelfName + Names.ProgramExt, CopyPath);
  StartProgram(CopyPath, "/ux \"" + InstallFolder + "\"", false);
}

bool TSetup::RemoveEmptiedFolder(const std::string& Folder) {
  std::vector<std::string> Names;
  if (Sys.FolderExists(Folder) && Sys.ListFolder(Folder, Names) && !Names.empty()) {
    Kept.push_back(ExcludeTrailingDelimiter(Folder));
    return false;
  }
  RemoveFolder(Folder, false);
  return true;
}

bool TSetup::ThroughLink(const std::string& Base, const std::string& Relative) {
  const std::string Path = ExcludeTrailingDelimiter(Relative);
  for (std::size_t I = 1; I < Path.size(); ++I)
    if (Sys.IsPathDelimiter(Path[I]) && Sys.IsLink(Base + Path.substr(0, I))) return true;
  return false;
}

void TSetup::RemoveOwnFile(const std::string& Base, const std::string& Relative) {
  if (ThroughLink(Base, Relative)) return;
  const std::string Path = Base + Relative;
  // A link that cannot be removed (Wine cannot remove a Unix link) stays, and with it the
  // folder that holds it.
  if (Sys.IsLink(Path))
    Sys.RemoveLink(Path);
  else
    RemoveFile(Path);
}

bool TSetup::RemoveOwnFolder(const std::string& Base, const std::string& Relative) {
  if (ThroughLink(Base, Relative)) return false;
  const std::string Path = Base + Relative;
  if (Sys.IsLink(ExcludeTrailingDelimiter(Path))) return Sys.RemoveLink(ExcludeTrailingDelimiter(Path));
  return RemoveEmptiedFolder(Path);
}

void TSetup::RemoveMakerFolder(const std::string& Folder) {
  if (!Sys.IsLink(ExcludeTrailingDelimiter(Folder))) RemoveFolder(Folder, true);
}

void TSetup::RemoveReplays() {
  const std::string Folder = InstallFolder + ReplaysFolder;
  std::vector<std::string> Files;
  if (!Sys.IsLink(Folder) && Sys.FolderExists(Folder) && Sys.ListFolder(Folder, Files)) {
    std::sort(Files.begin(), Files.end());
    for (const std::string& File : Files)
      if (IsReplaysFolderFile(File)) RemoveOwnFile(InstallFolder, ReplaysFolder + (Names.PathDelim + File));
  }
  RemoveOwnFolder(InstallFolder, ReplaysFolder);
}

std::string TSetup::FinishedText() const {
  std::string Text = std::string(UninstallWord) + FinishedSuffix;
  if (Kept.empty()) return Text;
  Text += Kept.size() == 1 ? "\r\nThis folder holds files that were not installed with \""
                           : "\r\nThese folders hold files that were not installed with \"";
  Text += std::string(InstallName) + (Kept.size() == 1 ? "\" and was kept:" : "\" and were kept:");
  for (const std::string& Folder : Kept) Text += "\r\n" + Folder;
  return Text;
}

void TSetup::UninstallFinish(const std::string& Folder) {
  FailMessage = std::string(UninstallWord) + FailedSuffix;
  ReadProgramsFolder();

  // Only a full folder path is accepted, and the game's file names are always joined to it
  // with a separator, so that nothing outside that folder is touched.
  if (!Sys.IsAbsolutePath(Folder)) FailAndHalt();
  InstallFolder = Folder;
  if (!Sys.IsPathDelimiter(InstallFolder.back())) InstallFolder += Names.PathDelim;

  // Files the user put into the game's folders (saved notes, screenshots) are not the game's:
  // they stay, with the folders that hold them, and the uninstall goes on with the rest.
  // The game's replays are its own, as its settings file is: they go with it.
  Kept.clear();
  for (const std::string& File : GameFiles()) RemoveOwnFile(InstallFolder, File);
  RemoveOwnFolder(InstallFolder, Names.HelpFolder);
  for (const std::string& Folder : Names.RuntimeFolders) RemoveOwnFolder(InstallFolder, Folder);
  RemoveReplays();
  RemoveOwnFile(InstallFolder, SelfName + Names.ProgramExt);

  if (!Sys.IsFolderRoot(InstallFolder) && RemoveEmptiedFolder(InstallFolder)) {
    // A game installed in a folder of the maker's own (…\Halvek Software\Kelporan\) takes the
    // maker's folder with it when nothing else is left there.
    if (LowerAscii(InstallFolder).find(MakerName) != std::string::npos)
      RemoveMakerFolder(FolderOf(ExcludeTrailingDelimiter(InstallFolder)));
  }

  // The shortcuts and the program group, looked at from the menu's programs folder down.
  const std::string Menu = FolderOf(ExcludeTrailingDelimiter(MakerFolder));
  const std::string Group = GroupFolder.substr(Menu.size());
  const std::string& Lnk = Names.ShortcutExt;
  RemoveOwnFile(Menu, Group + InstallName + Lnk);
  RemoveOwnFile(Menu, Group + HelpName + Lnk);
  RemoveOwnFile(Menu, Group + UninstallWord + Lnk);
  if (RemoveOwnFolder(Menu, Group)) RemoveMakerFolder(MakerFolder);
  Sys.RemoveMenuIcon();

  Sys.DeleteKeyTree(TRegRoot::LocalMachine, std::string(UninstallKeyPrefix) + InstallName);
  InfoBox(FinishedText());
  StartProgram(WithExtension(SelfPath, Names.BatchExt), "", true);
}

}  // namespace hsetup
