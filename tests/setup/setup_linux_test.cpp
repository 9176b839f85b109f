// The Linux setup program: desktop entries, the uninstall store, the clean-up script, and a
// whole install and uninstall of a game folder in a scratch home.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "desktopentry.h"
#include "files.h"
#include "hsetupmain.h"
#include "menuicons.h"
#include "processrun.h"
#include "uninstallstore.h"

namespace fs = std::filesystem;
using namespace hsetup;
using namespace hsetup::test;

namespace {

// A scratch folder that goes away with the test.
class TScratch {
 public:
  TScratch() {
    char Name[] = "/tmp/kp-setup-XXXXXX";
    FPath = mkdtemp(Name);
  }
  ~TScratch() {
    std::error_code Ignored;
    fs::permissions(FPath, fs::perms::owner_all, fs::perm_options::add, Ignored);
    fs::remove_all(FPath, Ignored);
  }
  const std::string& Path() const { return FPath; }

 private:
  std::string FPath;
};

void WriteText(const std::string& Path, const std::string& Text, mode_t Mode = 0644) {
  fs::create_directories(fs::path(Path).parent_path());
  std::ofstream(Path, std::ios::binary) << Text;
  chmod(Path.c_str(), Mode);
}

std::string ReadText(const std::string& Path) {
  std::string Text;
  files::ReadFile(Path, Text);
  return Text;
}

// The Exec key read back the way a desktop reads it: the string escapes, then the quoting, then
// the %% field code. Anything the format does not allow fails the test.
std::vector<std::string> ParseExec(const std::string& Value) {
  std::string Line;
  for (std::size_t I = 0; I < Value.size(); ++I) {
    if (Value[I] != '\\') {
      Line += Value[I];
      continue;
    }
    const char C = Value.at(++I);
    Line += C == 's' ? ' ' : C == 'n' ? '\n' : C == 't' ? '\t' : C == 'r' ? '\r' : C;
    EXPECT_TRUE(std::string("sntr\\").find(C) != std::string::npos) << "escape \\" << C;
  }
  std::vector<std::string> Argv;
  std::size_t I = 0;
  while (I < Line.size()) {
    if (Line[I] == ' ') {
      ++I;
      continue;
    }
    std::string Arg;
    if (Line[I] == '"') {
      for (++I; I < Line.size() && Line[I] != '"'; ++I) {
        if (Line[I] == '\\') {
          ++I;
          EXPECT_TRUE(std::string("\"`$\\").find(Line.at(I)) != std::string::npos);
        }
        Arg += Line[I];
      }
      EXPECT_LT(I, Line.size()) << "unclosed quote in " << Line;
      ++I;
    } else {
      for (; I < Line.size() && Line[I] != ' '; ++I) {
        EXPECT_TRUE(std::string("\t\n\"'\\><~|&;$*?#()`").find(Line[I]) == std::string::npos)
            << "unquoted reserved character in " << Line;
        Arg += Line[I];
      }
    }
    std::string Plain;
    for (std::size_t J = 0; J < Arg.size(); ++J) {
      if (Arg[J] == '%') {
        EXPECT_EQ(Arg.at(J + 1), '%') << "field code in " << Arg;
        ++J;
      }
      Plain += Arg[J];
    }
    Argv.push_back(Plain);
  }
  return Argv;
}

std::map<std::string, std::string> ReadEntry(const std::string& Path) {
  std::map<std::string, std::string> Keys;
  std::istringstream In(ReadText(Path));
  std::string Line;
  std::getline(In, Line);
  EXPECT_EQ(Line, "[Desktop Entry]");
  while (std::getline(In, Line))
    if (const std::size_t Eq = Line.find('='); Eq != std::string::npos)
      Keys[Line.substr(0, Eq)] = Line.substr(Eq + 1);
  return Keys;
}

void ExpectValid(const std::string& Path) {
  const TRunResult Check = RunProcess({"desktop-file-validate", Path}, {}, 30);
  EXPECT_EQ(Check.ExitCode, 0) << Path << "\n" << Check.Output;
  EXPECT_EQ(Check.Output, "") << Path;
}

// Folder names with every character the entries and scripts must carry safely.
const std::string OddName = "Games $HOME 'q' `x` 100% back\\slash;&";

TEST(SetupDesktopEntry, ExecArgumentsQuoteWhatTheFormatReserves) {
  const std::pair<std::string, std::string> Cases[] = {
      {"/usr/games/vodrelsh", "/usr/games/vodrelsh"},
      {"/u", "/u"},
      {"", "\"\""},
      {"/My Games/x", "\"/My Games/x\""},
      {"/a\"b", "\"/a\\\"b\""},
      {"/$HOME", "\"/\\$HOME\""},
      {"/a\\b", "\"/a\\\\b\""},
      {"/a`b`", "\"/a\\`b\\`\""},
      {"/100%", "/100%%"},
      {"/100% x", "\"/100%% x\""},
      {"/it's", "\"/it's\""},
  };
  for (const auto& [Arg, Quoted] : Cases) EXPECT_EQ(xdg::ExecArgument(Arg), Quoted) << Arg;
  // In the file, the string escapes come on top: a backslash in a path is four of them.
  EXPECT_EQ(xdg::EscapeValue(xdg::ExecLine({"/a\\b"})), "\"/a\\\\\\\\b\"");
}

TEST(SetupDesktopEntry, OddPathsValidateAndReadBackWhole) {
  TScratch Scratch;
  const std::vector<std::vector<std::string>> Commands = {
      {"/opt/" + OddName + "/vodrelsh"},
      {"xdg-open", "/opt/" + OddName + "/say \"hi\"\n/help.html"},
      {"/opt/" + OddName + "/hsetupsh", "/u"},
  };
  int N = 0;
  for (const auto& Argv : Commands) {
    xdg::TDesktopEntry Entry;
    Entry.Name = " Kelporan \\ Shareware";
    Entry.Exec = Argv;
    Entry.Icon = "kelporan";
    const std::string Path = Scratch.Path() + "/entry" + std::to_string(N++) + ".desktop";
    WriteText(Path, xdg::DesktopEntryText(Entry));
    ExpectValid(Path);
    const auto Keys = ReadEntry(Path);
    EXPECT_EQ(ParseExec(Keys.at("Exec")), Argv);
    EXPECT_EQ(Keys.at("Name"), "\\sKelporan \\\\ Shareware");
  }
  xdg::TDesktopEntry Broken;
  Broken.Name = "x";
  Broken.Exec = {"/opt/\xFF/vodrelsh"};  // not UTF-8: the format cannot hold it
  EXPECT_EQ(xdg::DesktopEntryText(Broken), "");
}

TEST(SetupUninstallStore, KeepsValuesInOrderAndLeavesNothingBehind) {
  TScratch Scratch;
  const std::string Folder = Scratch.Path() + "/share/halvek-installer/uninstall";
  xdg::TUninstallStore Store(Folder);
  xdg::TUninstallStore::TEntry Entry;
  EXPECT_FALSE(Store.Open("Kelporan Shareware", false, Entry));
  ASSERT_TRUE(Store.Open("Kelporan Shareware", true, Entry));
  const std::vector<std::pair<std::string, std::string>> Values = {
      {"DisplayName", "Kelporan Shareware"},
      {"UninstallString", "\"/home/a\\b/x=y/hsetupsh\" /u"},
      {"Odd=Name", "two\nlines\tand\rreturns"},
      {"Empty", ""},
  };
  for (const auto& [Name, Value] : Values) ASSERT_TRUE(Entry.Set(Name, Value));
  ASSERT_TRUE(Entry.Set("DisplayName", "Renamed"));  // in place

  xdg::TUninstallStore::TEntry Again;
  ASSERT_TRUE(Store.Open("Kelporan Shareware", false, Again));
  auto Expected = Values;
  Expected[0].second = "Renamed";
  EXPECT_EQ(Again.Values, Expected);

  // Names that are no file names still get a file of their own, inside the store.
  xdg::TUninstallStore::TEntry Other;
  ASSERT_TRUE(Store.Open("../a/b", true, Other));
  EXPECT_EQ(fs::path(Store.EntryPath("../a/b")).parent_path(), fs::path(Folder));

  EXPECT_TRUE(Store.Delete("Kelporan Shareware"));
  EXPECT_TRUE(fs::exists(Folder));
  EXPECT_TRUE(Store.Delete("../a/b"));
  EXPECT_FALSE(fs::exists(Scratch.Path() + "/share/halvek-installer"));
  EXPECT_TRUE(fs::exists(Scratch.Path() + "/share"));
}

TEST(SetupShellScript, DeletesTheCopyAndItselfAndNothingElse) {
  TScratch Scratch;
  const std::string T = Scratch.Path() + "/" + OddName + " \"dq\"/";
  const std::string Copy = T + "hsetupsh";
  const std::string Script = T + "hsetupsh.sh";
  WriteText(Copy, "program", 0755);
  WriteText(T + "hsetupsh2", "other");
  WriteText(T + "hsetupsh.sh.keep", "other");
  ASSERT_TRUE(BatchPathUsable(TBatchDialect::PosixShell, T));
  WriteText(Script, BatchFileText(TBatchDialect::PosixShell, T, Copy, Script));
  const TRunResult Run = RunProcess({"/bin/sh", Script}, {}, 30);
  EXPECT_EQ(Run.ExitCode, 0) << Run.Output;
  EXPECT_FALSE(fs::exists(Copy));
  EXPECT_FALSE(fs::exists(Script));
  EXPECT_TRUE(fs::exists(T + "hsetupsh2"));
  EXPECT_TRUE(fs::exists(T + "hsetupsh.sh.keep"));
}

// A copy that can never be deleted (its folder takes no changes) must not keep the script
// running: it gives up on each file after its last retry. The script runs as an ordinary
// user, whom the folder's permissions bind also when the tests run as root.
TEST(SetupShellScript, GivesUpOnFilesThatCannotBeDeleted) {
  TScratch Scratch;
  const std::string T = Scratch.Path() + "/locked/";
  const std::string Copy = T + "hsetupsh";
  const std::string Script = T + "hsetupsh.sh";
  WriteText(Copy, "program", 0755);
  WriteText(Script, BatchFileText(TBatchDialect::PosixShell, T, Copy, Script, 2));
  chmod(Scratch.Path().c_str(), 0755);
  chmod(T.c_str(), 0555);
  std::vector<std::string> Argv = {"/bin/sh", Script};
  if (geteuid() == 0) {
    if (!ProgramAvailable("setpriv")) GTEST_SKIP() << "needs setpriv to drop root rights";
    Argv.insert(Argv.begin(), {"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"});
  }
  const TRunResult Run = RunProcess(Argv, {}, 60);
  chmod(T.c_str(), 0755);
  EXPECT_EQ(Run.ExitCode, 0) << "ended by itself\n" << Run.Output;
  EXPECT_TRUE(fs::exists(Copy));
  EXPECT_TRUE(fs::exists(Script));
  // Each loop retries after a pause, twice here; a whole minute in the real script.
  const std::string Text = ReadText(Script);
  EXPECT_EQ(std::count(Text.begin(), Text.end(), '\n'), 7);
  EXPECT_NE(Text.find("-lt 2 ] || break; n=$((n + 1)); sleep 1; done"), std::string::npos) << Text;
  EXPECT_NE(BatchFileText(TBatchDialect::PosixShell, T, Copy, Script).find("-lt 60 ]"), std::string::npos);
}

// Every file the uninstall removes from a game folder (vodrel.dat once the game has run).
const char* UninstalledFiles[] = {"vodrelsh",       "vodrelsh.gsl",  "vodrel.dat",
                                  "help/help.html", "help/back.jpg", "help/vdtitlesh.gif",
                                  "help/check.gif", "hsetupsh",      "libkelporan-htmlview.so"};

// A copy of the game folder the build made, completed with stand-ins for what this build has
// not made. Returns the build's files that the uninstall would not remove.
std::vector<std::string> CopyGameFolder(const std::string& Game) {
  std::vector<std::string> Foreign;
  fs::create_directories(Game);
  fs::copy(KP_GAME_DIR, Game, fs::copy_options::recursive);
  for (const auto& Item : fs::recursive_directory_iterator(Game)) {
    if (Item.is_directory()) continue;
    const std::string Name = fs::relative(Item.path(), Game).string();
    if (std::find(std::begin(UninstalledFiles), std::end(UninstalledFiles), Name) ==
        std::end(UninstalledFiles))
      Foreign.push_back(Name);
  }
  for (const char* File : UninstalledFiles)
    if (!fs::exists(Game + File)) WriteText(Game + File, "#!/bin/sh\n", 0755);
  fs::copy_file(KP_HSETUPSH, Game + "hsetupsh", fs::copy_options::overwrite_existing);
  return Foreign;
}

std::vector<std::string> FilesBelow(const std::string& Folder) {
  std::vector<std::string> Found;
  if (!fs::exists(Folder)) return Found;
  for (const auto& Item : fs::recursive_directory_iterator(Folder))
    if (!Item.is_directory()) Found.push_back(Item.path().string());
  return Found;
}

// Phase 2 run by hand, with no display: the boxes' texts go to the error output. The shell
// always starts, so the clean-up script is checked before it is handed over; one that cannot
// be started fails the uninstall, as a missing batch file does on Windows.
TEST(SetupLinuxProgram, PhaseTwoFailsWhenItsCleanUpScriptCannotBeStarted) {
  enum TFrom { CopyInTemp, InstallFolder };
  enum TScript { Written, Missing, AFolder };
  struct Case {
    const char* Name;
    TFrom From;
    TScript Script;
    const char* Output;
  };
  const Case Cases[] = {
      {"the script phase 1 wrote", CopyInTemp, Written, "Information: Uninstall Finished\n"},
      {"no script beside the copy", CopyInTemp, Missing,
       "Information: Uninstall Finished\nError: Uninstall Failed\n"},
      {"a folder in the script's place", CopyInTemp, AFolder,
       "Information: Uninstall Finished\nError: Uninstall Failed\n"},
      {"run from the install folder itself", InstallFolder, Missing,
       "Information: Uninstall Finished\nError: Uninstall Failed\n"},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    TScratch Scratch;
    const std::string Home = Scratch.Path() + "/home";
    const std::string Temp = Scratch.Path() + "/tmp/";
    const std::string Game = Scratch.Path() + "/games/Kelporan/";
    fs::create_directories(Home);
    fs::create_directories(Temp);
    for (const char* File : UninstalledFiles) WriteText(Game + File, "#!/bin/sh\n", 0755);
    fs::copy_file(KP_HSETUPSH, Game + "hsetupsh", fs::copy_options::overwrite_existing);
    const std::string Copy = Temp + "hsetupsh";
    const std::string Script = Temp + "hsetupsh.sh";
    if (C.From == CopyInTemp) fs::copy_file(KP_HSETUPSH, Copy);
    if (C.Script == Written) WriteText(Script, BatchFileText(TBatchDialect::PosixShell, Temp, Copy, Script));
    if (C.Script == AFolder) fs::create_directory(Script);

    const std::string Program = C.From == CopyInTemp ? Copy : Game + "hsetupsh";
    const TRunResult Run = RunProcess({Program, "/ux", Game},
                                      {{"HOME", Home},
                                       {"TMPDIR", Temp},
                                       {"XDG_DATA_HOME", std::nullopt},
                                       {"DISPLAY", std::nullopt},
                                       {"WAYLAND_DISPLAY", std::nullopt},
                                       {"SDL_VIDEODRIVER", std::nullopt}},
                                      60);
    EXPECT_EQ(Run.ExitCode, 0);
    EXPECT_EQ(Run.Output, C.Output);
    EXPECT_FALSE(fs::exists(Game)) << "the game is removed before the script is started";
    if (C.Script == Written) {
      EXPECT_TRUE(WaitUntil([&] { return FilesBelow(Temp).empty(); }, 30)) << "the script cleans up";
    } else if (C.From == CopyInTemp) {
      EXPECT_TRUE(fs::exists(Copy)) << "a failed phase 2 leaves its copy";
    }
  }
}

// Files the player put into the game folder and its help folder stay with their folders;
// everything of the game goes: its files (a cut-off settings save's new file too), the menu
// entries and folders, the icons and the uninstall record. The closing message names the
// folders it kept.
TEST(SetupLinuxProgram, ForeignFilesInTheGameFolderStayAndTheRestGoes) {
  TScratch Scratch;
  const std::string Home = Scratch.Path() + "/home";
  const std::string Temp = Scratch.Path() + "/tmp/";
  const std::string Game = Scratch.Path() + "/" + OddName + "/Kelporan/";
  fs::create_directories(Home);
  fs::create_directories(Temp);
  for (const char* File : UninstalledFiles) WriteText(Game + File, "#!/bin/sh\n", 0755);
  fs::copy_file(KP_HSETUPSH, Game + "hsetupsh", fs::copy_options::overwrite_existing);
  const TEnvChanges NoDisplay = {{"HOME", Home},
                                 {"TMPDIR", Temp},
                                 {"XDG_DATA_HOME", std::nullopt},
                                 {"DISPLAY", std::nullopt},
                                 {"WAYLAND_DISPLAY", std::nullopt},
                                 {"SDL_VIDEODRIVER", std::nullopt}};
  ASSERT_EQ(RunProcess({Game + "hsetupsh"}, NoDisplay, 60).Output, "Information: Install Finished\n");

  WriteText(Game + "vodrel.dat.new", "half a save");
  WriteText(Game + "my notes.txt", "keep me");
  WriteText(Game + "help/my page.html", "keep me too");
  // Phase 2 as phase 1 starts it: from the copy in the temporary folder, beside its script.
  const std::string Copy = Temp + "hsetupsh";
  const std::string Script = Temp + "hsetupsh.sh";
  fs::copy_file(KP_HSETUPSH, Copy);
  WriteText(Script, BatchFileText(TBatchDialect::PosixShell, Temp, Copy, Script));
  const TRunResult Run = RunProcess({Copy, "/ux", Game}, NoDisplay, 60);
  EXPECT_EQ(Run.ExitCode, 0);
  EXPECT_EQ(Run.Output,
            "Information: Uninstall Finished\nThese folders hold files that were not installed with "
            "\"Kelporan Shareware\" and were kept:\n" +
                Game + "help\n" + Game.substr(0, Game.size() - 1) + "\n");

  std::vector<std::string> Left = FilesBelow(Game);
  std::sort(Left.begin(), Left.end());
  EXPECT_EQ(Left, (std::vector<std::string>{Game + "help/my page.html", Game + "my notes.txt"}));
  EXPECT_EQ(ReadText(Game + "my notes.txt"), "keep me");
  EXPECT_TRUE(WaitUntil([&] { return FilesBelow(Temp).empty(); }, 30)) << "the script cleans up";
  EXPECT_EQ(FilesBelow(Home), std::vector<std::string>{});
  EXPECT_FALSE(fs::exists(Home + "/.local/share/applications/Halvek Software"));
  EXPECT_FALSE(fs::exists(Home + "/.local/share/halvek-installer"));
  EXPECT_FALSE(fs::exists(Home + "/.local/share/icons"));
}

// Links in the places of the game's folders and files, of the menu icons' folder and of the
// uninstall store's folder are removed as links, or left where they are above what the
// uninstall removes; nothing is deleted through one. The replays folder goes with the game.
TEST(SetupLinuxProgram, RemovesLinksAsLinksAndTheGamesReplays) {
  TScratch Scratch;
  const std::string Home = Scratch.Path() + "/home";
  const std::string Temp = Scratch.Path() + "/tmp/";
  const std::string Game = Scratch.Path() + "/games/Kelporan/";
  const std::string Mine = Scratch.Path() + "/mine/";
  const std::string Share = Home + "/.local/share/";
  fs::create_directories(Home);
  fs::create_directories(Temp);
  for (const char* File : UninstalledFiles) WriteText(Game + File, "#!/bin/sh\n", 0755);
  fs::copy_file(KP_HSETUPSH, Game + "hsetupsh", fs::copy_options::overwrite_existing);
  const TEnvChanges NoDisplay = {{"HOME", Home},
                                 {"TMPDIR", Temp},
                                 {"XDG_DATA_HOME", std::nullopt},
                                 {"DISPLAY", std::nullopt},
                                 {"WAYLAND_DISPLAY", std::nullopt},
                                 {"SDL_VIDEODRIVER", std::nullopt}};
  ASSERT_EQ(RunProcess({Game + "hsetupsh"}, NoDisplay, 60).Output, "Information: Install Finished\n");

  // The help folder and the settings file lead to the player's own files; the icons' theme
  // folder and the store's folder are moved elsewhere behind links.
  fs::create_directories(Mine);
  fs::rename(Game + "help", Mine + "help");
  fs::create_directory_symlink(Mine + "help", Game + "help");
  fs::remove(Game + "vodrel.dat");
  WriteText(Mine + "scores.dat", "mine");
  fs::create_symlink(Mine + "scores.dat", Game + "vodrel.dat");
  fs::rename(Share + "icons", Mine + "icons");
  fs::create_directory_symlink(Mine + "icons", Share + "icons");
  fs::rename(Share + "halvek-installer", Mine + "halvek-installer");
  fs::create_directory_symlink(Mine + "halvek-installer", Share + "halvek-installer");
  WriteText(Game + "replays/index", "kelporan replay index 1\n");
  WriteText(Game + "replays/game-a_0012400_ANNA_20261216-101502.kpreplay", "KPREPLAY");
  std::vector<std::string> Before = FilesBelow(Mine);
  std::sort(Before.begin(), Before.end());
  ASSERT_GE(Before.size(), 6u);

  const std::string Copy = Temp + "hsetupsh";
  const std::string Script = Temp + "hsetupsh.sh";
  fs::copy_file(KP_HSETUPSH, Copy);
  WriteText(Script, BatchFileText(TBatchDialect::PosixShell, Temp, Copy, Script));
  const TRunResult Run = RunProcess({Copy, "/ux", Game}, NoDisplay, 60);
  EXPECT_EQ(Run.Output, "Information: Uninstall Finished\n");

  std::vector<std::string> After = FilesBelow(Mine);
  std::sort(After.begin(), After.end());
  EXPECT_EQ(After, Before) << "deleted through a link";
  EXPECT_FALSE(fs::exists(fs::symlink_status(Game))) << "the game folder, its links and its replays go";
  EXPECT_TRUE(fs::is_symlink(Share + "icons"));
  EXPECT_TRUE(fs::is_symlink(Share + "halvek-installer"));
  EXPECT_FALSE(fs::exists(Share + "applications/Halvek Software"));
  EXPECT_TRUE(WaitUntil([&] { return FilesBelow(Temp).empty(); }, 30));
}

TEST(SetupLinuxProgram, InstallsTheBuiltGameIntoTheMenuAndUninstallsWithoutATrace) {
  const char* Display = getenv("DISPLAY");
  if (!Display || !*Display || !ProgramAvailable("xdotool")) GTEST_SKIP() << "needs an X display and xdotool";
  const TDisplayLock Lock;
  TScratch Scratch;
  const std::string Home = Scratch.Path() + "/home";
  const std::string Temp = Scratch.Path() + "/tmp it's/";
  const std::string Games = Scratch.Path() + "/" + OddName;
  const std::string Game = Games + "/Halvek Software/Kelporan/";
  fs::create_directories(Home);
  fs::create_directories(Temp);
  // The build's game folder must hold only what the uninstall removes, or it would stop there.
  EXPECT_EQ(CopyGameFolder(Game), std::vector<std::string>{}) << "in " << KP_GAME_DIR;

  const TEnvChanges NoDisplay = {{"HOME", Home},
                                 {"TMPDIR", Temp},
                                 {"XDG_DATA_HOME", std::nullopt},
                                 {"DISPLAY", std::nullopt},
                                 {"WAYLAND_DISPLAY", std::nullopt},
                                 {"SDL_VIDEODRIVER", std::nullopt}};
  TEnvChanges WithDisplay = NoDisplay;
  WithDisplay["DISPLAY"] = Display;

  // Install, with the message on the error output.
  TRunResult Install = RunProcess({Game + "hsetupsh"}, NoDisplay, 60);
  EXPECT_EQ(Install.ExitCode, 0);
  EXPECT_EQ(Install.Output, "Information: Install Finished\n");

  const std::string Apps = Home + "/.local/share/applications/Halvek Software/Kelporan Shareware/";
  const std::pair<std::string, std::vector<std::string>> Entries[] = {
      {"Kelporan Shareware", {Game + "vodrelsh"}},
      {"Help", {"xdg-open", Game + "help/help.html"}},
      {"Uninstall", {Game + "hsetupsh", "/u"}},
  };
  for (const auto& [Name, Argv] : Entries) {
    const std::string Path = Apps + Name + ".desktop";
    ASSERT_TRUE(fs::exists(Path)) << Path;
    ExpectValid(Path);
    EXPECT_EQ(ParseExec(ReadEntry(Path).at("Exec")), Argv) << Name;
  }
  EXPECT_EQ(ReadEntry(Apps + "Help.desktop").at("Name"), "Kelporan Shareware Help");

  xdg::TUninstallStore::TEntry Entry;
  ASSERT_TRUE(xdg::TUninstallStore(Home + "/.local/share/halvek-installer/uninstall")
                  .Open("Kelporan Shareware", false, Entry));
  ASSERT_EQ(Entry.Values.size(), 7u);
  EXPECT_EQ(Entry.Values[2], std::make_pair(std::string("UninstallString"), "\"" + Game + "hsetupsh\" /u"));
  for (std::size_t I = 0; I < xdg::MenuIconCount; ++I) {
    const int Size = xdg::MenuIcons[I].Size;
    const std::string Icon = Home + "/.local/share/icons/hicolor/" + std::to_string(Size) + "x" +
                             std::to_string(Size) + "/apps/kelporan.png";
    EXPECT_EQ(fs::file_size(Icon), xdg::MenuIcons[I].Length) << Icon;
  }

  // Without a display the question is answered No, and nothing changes.
  const TRunResult Declined = RunProcess({Game + "hsetupsh", "/u"}, NoDisplay, 60);
  EXPECT_EQ(Declined.ExitCode, 0);
  EXPECT_NE(
      Declined.Output.find("Warning: Please close all programs before uninstalling.\nAre you sure want to "
                           "uninstall \"Kelporan Shareware\"?"),
      std::string::npos)
      << Declined.Output;
  EXPECT_TRUE(fs::exists(Apps + "Uninstall.desktop"));
  EXPECT_TRUE(FilesBelow(Temp).empty());

  // Uninstall: Yes to the question, OK to the message of phase 2.
  const TRunning PhaseOne = StartProcess({Game + "hsetupsh", "/u"}, WithDisplay, 60);
  EXPECT_TRUE(AnswerBox("Warning", 30));
  const TRunResult PhaseOneEnd = WaitProcess(PhaseOne, true);
  EXPECT_EQ(PhaseOneEnd.ExitCode, 0) << PhaseOneEnd.Output;
  // Phase 2 tells its end in a box, or on the error output it shares with phase 1 when SDL
  // cannot show one.
  bool Answered = false;
  EXPECT_TRUE(WaitUntil(
      [&] {
        if (!Answered && !FindTopWindow("Information", 0).empty()) Answered = AnswerBox("Information", 30);
        return !fs::exists(Games + "/Halvek Software") && FilesBelow(Temp).empty();
      },
      60));
  const std::string Later = ReadText(PhaseOne.OutputFile);
  unlink(PhaseOne.OutputFile.c_str());
  EXPECT_TRUE(Answered || Later.find("Information: Uninstall Finished\n") != std::string::npos) << Later;

  EXPECT_EQ(FilesBelow(Home), std::vector<std::string>{});
  EXPECT_EQ(FilesBelow(Temp), std::vector<std::string>{});
  EXPECT_FALSE(fs::exists(Home + "/.local/share/applications/Halvek Software"));
  EXPECT_FALSE(fs::exists(Home + "/.local/share/halvek-installer"));
  EXPECT_FALSE(fs::exists(Home + "/.local/share/icons"));
  EXPECT_TRUE(fs::is_directory(Games));  // not the maker's folder: it stays
}

}  // namespace
