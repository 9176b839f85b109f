// hsetupsh.exe under Wine: install from a folder with blanks in its path, check the registry
// values and the shortcuts, then uninstall through both phases and the clean-up batch file,
// answering the message boxes on the X display; and the clean-up batch file alone, with files
// it cannot delete.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "hsetupmain.h"
#include "processrun.h"

namespace fs = std::filesystem;
using namespace hsetup::test;

namespace {

const std::string WineDir = KP_WINE_DIR;  // the build's setup-win folder
const std::string Prefix = WineDir + "/wineprefix";
const std::string UninstallKey =
    "HKLM\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Kelporan Shareware";
const std::string ShellFolders =
    "HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";
const std::string GameWin = "C:\\Games With Blanks\\Halvek Software\\Kelporan 100%\\";

TEnvChanges WineEnv() {
  return {{"WINEPREFIX", Prefix},      {"WINEARCH", "win64"},
          {"WINEDEBUG", "-all"},       {"WINEDLLOVERRIDES", "mscoree,mshtml=;winemenubuilder.exe=d"},
          {"HOME", WineDir + "/home"}, {"SDL_VIDEODRIVER", std::nullopt}};
}

TRunResult Wine(std::vector<std::string> Args, int Timeout = 60) {
  Args.insert(Args.begin(), "wine");
  return RunProcess(Args, WineEnv(), Timeout);
}

std::string ReadText(const std::string& Path) {
  std::ifstream In(Path, std::ios::binary);
  std::ostringstream Text;
  Text << In.rdbuf();
  return Text.str();
}

std::string WithoutReturns(std::string Text) {
  std::erase(Text, '\r');
  return Text;
}

// A path on drive C: as the Unix side sees it.
std::string UnixPath(const std::string& WinPath) {
  EXPECT_EQ(WinPath.substr(0, 3), "C:\\");
  std::string Rest = WinPath.substr(3);
  for (char& C : Rest)
    if (C == '\\') C = '/';
  return Prefix + "/drive_c/" + Rest;
}

// The values of a key as `reg query` lists them, or nothing when the key is missing.
std::map<std::string, std::string> QueryKey(const std::string& Key) {
  std::map<std::string, std::string> Values;
  const TRunResult Query = Wine({"reg", "query", Key});
  if (Query.ExitCode != 0) return Values;
  std::istringstream Lines(WithoutReturns(Query.Output));
  std::string Line;
  while (std::getline(Lines, Line)) {
    const std::size_t Type = Line.find("    REG_SZ    ");
    if (Line.rfind("    ", 0) == 0 && Type != std::string::npos)
      Values[Line.substr(4, Type - 4)] = Line.substr(Type + 14);
  }
  return Values;
}

std::string Utf16(const std::string& Ascii) {
  std::string Result;
  for (char C : Ascii) Result += {C, '\0'};
  return Result;
}

TEST(SetupWindowsProgram, CarriesTheManifestAndTheVersionBlock) {
  const std::string Exe = ReadText(KP_SETUP_EXE);
  ASSERT_FALSE(Exe.empty());
  for (const char* Text : {"name=\"Halvek.Installer.Kelporan-Shareware-Setup\"", "version=\"1.0.1.0\"",
                           "name=\"Microsoft.Windows.Common-Controls\"", "version=\"6.0.0.0\""})
    EXPECT_NE(Exe.find(Text), std::string::npos) << Text;
  const std::pair<std::string, std::string> Strings[] = {
      {"CompanyName", "Halvek Software"},   {"FileDescription", "Kelporan Shaware Setup"},
      {"FileVersion", "1.0.1.0"},           {"InternalName", "HSETUPSH"},
      {"OriginalFilename", "HSETUPSH.EXE"}, {"ProductName", "Halvek Installer"},
      {"ProductVersion", "1.0.1.0"},
  };
  EXPECT_NE(Exe.find(Utf16("040904E4")), std::string::npos);
  for (const auto& [Name, Value] : Strings) {
    const std::size_t At = Exe.find(Utf16(Name));
    ASSERT_NE(At, std::string::npos) << Name;
    // The value follows its name, after the name's zero and padding to a 4-byte boundary.
    EXPECT_NE(Exe.find(Utf16(Value), At + 2 * Name.size()), std::string::npos) << Name;
    EXPECT_LT(Exe.find(Utf16(Value), At + 2 * Name.size()), At + 2 * Name.size() + 8) << Name;
  }
}

// A 64-bit prefix of our own, made once per build folder.
void MakePrefix() {
  fs::create_directories(WineDir + "/home");
  if (!fs::exists(Prefix + "/system.reg")) {
    const TRunResult Boot = Wine({"wineboot", "-i"}, 240);
    ASSERT_EQ(Boot.ExitCode, 0) << Boot.Output;
    RunProcess({"wineserver", "-w"}, WineEnv(), 120);
  }
}

// The clean-up batch file under Wine's cmd.exe: a copy that cannot be deleted (read-only)
// and the batch file itself, which cmd.exe keeps open while it runs, are each given up after
// the last retry, so the hidden process ends by itself.
TEST(SetupUnderWine, CleanUpBatchGivesUpOnFilesThatCannotBeDeleted) {
  ASSERT_TRUE(ProgramAvailable("wine"));
  ASSERT_NO_FATAL_FAILURE(MakePrefix());
  const std::string TempWin = "C:\\Batch test 50%\\";
  const std::string Temp = UnixPath(TempWin);
  std::error_code Ignored;
  fs::remove_all(Temp, Ignored);
  fs::create_directories(Temp);
  std::ofstream(Temp + "hsetupsh.exe") << "program";
  fs::permissions(Temp + "hsetupsh.exe",
                  fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  const std::string Batch = hsetup::BatchFileText(hsetup::TBatchDialect::Cmd, TempWin,
                                                  TempWin + "hsetupsh.exe", TempWin + "hsetupsh.bat", 2);
  std::ofstream(Temp + "hsetupsh.bat", std::ios::binary) << Batch;

  const TRunResult Run = Wine({"cmd", "/c", TempWin + "hsetupsh.bat"}, 120);
  EXPECT_EQ(Run.ExitCode, 0) << "ended by itself\n" << Run.Output;
  EXPECT_TRUE(fs::exists(Temp + "hsetupsh.exe"));
  // Both retry lines ran: each waited and counted up to its bound.
  const std::string Output = WithoutReturns(Run.Output);
  EXPECT_NE(Output.find("if 1 lss 2 goto l0"), std::string::npos) << Output;
  EXPECT_NE(Output.find("if 2 lss 2 goto l0"), std::string::npos) << Output;
  EXPECT_EQ(Output.find("if 3 lss 2"), std::string::npos) << Output;
  fs::permissions(Temp + "hsetupsh.exe", fs::perms::owner_write, fs::perm_options::add);
  fs::remove_all(Temp, Ignored);
  RunProcess({"wineserver", "-k"}, WineEnv(), 60);
}

// The scene of a whole install and uninstall: Wine's temporary folder set to one whose name
// holds a %, which the batch file must keep from cmd.exe; no leftovers of an earlier run; and
// the game folder, with blanks in its path, holding the game's files and the setup program.
struct TWineScene {
  std::string GroupWin;  // the program group in the start menu
  std::string Temp;      // the temporary folder, on the Unix side, ending in '/'
  std::string Game;      // the game folder, on the Unix side
};

void PrepareScene(TWineScene& Scene) {
  const std::string Programs = QueryKey(ShellFolders)["Programs"];
  ASSERT_FALSE(Programs.empty());
  Scene.GroupWin = Programs + "\\Halvek Software\\Kelporan Shareware\\";
  const std::string TempWin = "C:\\Temp 50% kelp";
  fs::create_directories(UnixPath(TempWin));
  for (const char* Name : {"TEMP", "TMP"})
    Wine({"reg", "add", "HKCU\\Environment", "/v", Name, "/d", TempWin, "/f"});
  ASSERT_EQ(WithoutReturns(Wine({"cmd", "/c", "echo %TEMP%"}).Output), TempWin + "\n");
  Scene.Temp = UnixPath(TempWin) + "/";

  Wine({"reg", "delete", UninstallKey, "/f"});
  std::error_code Ignored;
  fs::remove_all(UnixPath("C:\\Games With Blanks\\"), Ignored);
  fs::remove_all(UnixPath(Programs + "\\Halvek Software\\"), Ignored);
  fs::remove(Scene.Temp + "hsetupsh.exe", Ignored);
  fs::remove(Scene.Temp + "hsetupsh.bat", Ignored);

  Scene.Game = UnixPath(GameWin);
  fs::create_directories(Scene.Game + "help");
  for (const char* File : {"vodrelsh.exe", "vodrelsh.gsl", "vodrel.dat", "help/help.html", "help/back.jpg",
                           "help/vdtitlesh.gif", "help/check.gif"})
    std::ofstream(Scene.Game + File) << File;
  fs::copy_file(KP_SETUP_EXE, Scene.Game + "hsetupsh.exe");
}

// Both phases of the uninstall, answered Yes and OK; then the wait for the batch file, which
// Wine's cmd.exe keeps open while it runs, so that its own deletion loop would give up only
// after a minute: the test ends it sooner with the Wine server.
void UninstallThroughBothPhases(const TWineScene& Scene) {
  TRunning PhaseOne = StartProcess({"wine", GameWin + "hsetupsh.exe", "/u"}, WineEnv(), 90);
  EXPECT_TRUE(AnswerBox("Warning", 60));
  EXPECT_EQ(WaitProcess(PhaseOne).ExitCode, 0);
  EXPECT_TRUE(AnswerBox("Information", 60));
  EXPECT_TRUE(WaitUntil([&] { return !fs::exists(Scene.Temp + "hsetupsh.exe"); }, 60));
  EXPECT_NE(ReadText(Scene.Temp + "hsetupsh.bat").find("del \"C:\\Temp 50%% kelp\\hsetupsh.exe\""),
            std::string::npos);
  RunProcess({"wineserver", "-k"}, WineEnv(), 60);
  EXPECT_TRUE(WaitUntil([&] { return !fs::exists(Scene.Temp + "hsetupsh.bat"); }, 10));
}

TEST(SetupUnderWine, InstallsAndUninstallsThroughBothPhases) {
  const char* Display = getenv("DISPLAY");
  if (!Display || !*Display) GTEST_SKIP() << "needs an X display";
  const TDisplayLock Lock;
  ASSERT_TRUE(ProgramAvailable("wine") && ProgramAvailable("xdotool"));
  ASSERT_NO_FATAL_FAILURE(MakePrefix());
  TWineScene Scene;
  ASSERT_NO_FATAL_FAILURE(PrepareScene(Scene));
  const std::string Programs = QueryKey(ShellFolders)["Programs"];

  // Install.
  TRunning Install = StartProcess({"wine", GameWin + "hsetupsh.exe"}, WineEnv(), 90);
  EXPECT_TRUE(AnswerBox("Information", 60));
  EXPECT_EQ(WaitProcess(Install).ExitCode, 0);

  const std::map<std::string, std::string> Expected = {
      {"DisplayName", "Kelporan Shareware"},
      {"DisplayVersion", "1.00"},
      {"UninstallString", "\"" + GameWin + "hsetupsh.exe\" /u"},
      {"DisplayIcon", GameWin + "vodrelsh.exe"},
      {"Publisher", "Halvek Software"},
      {"URLInfoAbout", "https://www.halvek-software.example/"},
      {"HelpLink", "mailto:support@halvek-software.example"},
  };
  EXPECT_EQ(QueryKey(UninstallKey), Expected);

  const std::pair<std::string, std::string> Links[] = {
      {"Kelporan Shareware.lnk", GameWin + "vodrelsh.exe\n\n"},
      {"Help.lnk", GameWin + "help\\help.html\n\n"},
      {"Uninstall.lnk", GameWin + "hsetupsh.exe\n/u\n"},
  };
  for (const auto& [Link, TargetAndArgs] : Links) {
    const TRunResult Read = Wine({KP_LNKINFO_EXE, Scene.GroupWin + Link});
    EXPECT_EQ(Read.ExitCode, 0) << Link;
    EXPECT_EQ(WithoutReturns(Read.Output), TargetAndArgs) << Link;
  }

  // Uninstall: phase 1 asks and starts the copy, phase 2 removes everything and starts the batch.
  UninstallThroughBothPhases(Scene);

  EXPECT_FALSE(fs::exists(UnixPath("C:\\Games With Blanks\\Halvek Software")));
  EXPECT_TRUE(fs::is_directory(UnixPath("C:\\Games With Blanks")));
  EXPECT_FALSE(fs::exists(UnixPath(Programs + "\\Halvek Software")));
  EXPECT_TRUE(fs::is_directory(UnixPath(Programs)));
  EXPECT_TRUE(QueryKey(UninstallKey).empty());
  EXPECT_NE(Wine({"reg", "query", UninstallKey}).ExitCode, 0);
  RunProcess({"wineserver", "-k"}, WineEnv(), 60);
}

// Files the player put into the game folder and its help folder stay with those folders;
// the game's files (a cut-off settings save's new file too), the shortcuts, the program group
// and the uninstall entry go all the same.
TEST(SetupUnderWine, ForeignFilesStayAndTheRestGoes) {
  const char* Display = getenv("DISPLAY");
  if (!Display || !*Display) GTEST_SKIP() << "needs an X display";
  const TDisplayLock Lock;
  ASSERT_TRUE(ProgramAvailable("wine") && ProgramAvailable("xdotool"));
  ASSERT_NO_FATAL_FAILURE(MakePrefix());
  TWineScene Scene;
  ASSERT_NO_FATAL_FAILURE(PrepareScene(Scene));
  const std::string Programs = QueryKey(ShellFolders)["Programs"];

  TRunning Install = StartProcess({"wine", GameWin + "hsetupsh.exe"}, WineEnv(), 90);
  EXPECT_TRUE(AnswerBox("Information", 60));
  EXPECT_EQ(WaitProcess(Install).ExitCode, 0);
  ASSERT_FALSE(QueryKey(UninstallKey).empty());
  std::ofstream(Scene.Game + "vodrel.dat.new") << "half a save";
  std::ofstream(Scene.Game + "my notes.txt") << "keep me";
  std::ofstream(Scene.Game + "help/my page.html") << "keep me too";

  UninstallThroughBothPhases(Scene);

  std::vector<std::string> Left;
  for (const auto& Item : fs::recursive_directory_iterator(Scene.Game))
    if (!Item.is_directory()) Left.push_back(fs::relative(Item.path(), Scene.Game).string());
  std::sort(Left.begin(), Left.end());
  EXPECT_EQ(Left, (std::vector<std::string>{"help/my page.html", "my notes.txt"}));
  EXPECT_EQ(ReadText(Scene.Game + "my notes.txt"), "keep me");
  EXPECT_FALSE(fs::exists(UnixPath(Programs + "\\Halvek Software")));
  EXPECT_TRUE(QueryKey(UninstallKey).empty());
  EXPECT_NE(Wine({"reg", "query", UninstallKey}).ExitCode, 0);
  std::error_code Ignored;
  fs::remove_all(UnixPath("C:\\Games With Blanks\\"), Ignored);
  RunProcess({"wineserver", "-k"}, WineEnv(), 60);
}

// Links in the game folder's places (Unix links, as Wine shows them) are never deleted
// through: what they lead to stays whole. Wine cannot remove a Unix link itself, so the links
// stay, and the game folder with them; the game's replays and the rest of the game go.
TEST(SetupUnderWine, DeletesNothingThroughLinksAndTakesTheReplays) {
  const char* Display = getenv("DISPLAY");
  if (!Display || !*Display) GTEST_SKIP() << "needs an X display";
  const TDisplayLock Lock;
  ASSERT_TRUE(ProgramAvailable("wine") && ProgramAvailable("xdotool"));
  ASSERT_NO_FATAL_FAILURE(MakePrefix());
  TWineScene Scene;
  ASSERT_NO_FATAL_FAILURE(PrepareScene(Scene));
  const std::string Programs = QueryKey(ShellFolders)["Programs"];

  TRunning Install = StartProcess({"wine", GameWin + "hsetupsh.exe"}, WineEnv(), 90);
  EXPECT_TRUE(AnswerBox("Information", 60));
  EXPECT_EQ(WaitProcess(Install).ExitCode, 0);
  ASSERT_FALSE(QueryKey(UninstallKey).empty());

  const std::string Mine = UnixPath("C:\\Games With Blanks\\Mine\\");
  fs::create_directories(Mine);
  fs::rename(Scene.Game + "help", Mine + "help");
  fs::create_directory_symlink(Mine + "help", Scene.Game + "help");
  fs::remove(Scene.Game + "vodrel.dat");
  std::ofstream(Mine + "scores.dat") << "mine";
  fs::create_symlink(Mine + "scores.dat", Scene.Game + "vodrel.dat");
  fs::create_directories(Scene.Game + "replays");
  std::ofstream(Scene.Game + "replays/index") << "kelporan replay index 1";
  std::ofstream(Scene.Game + "replays/game-b_0000700_BO_20261216-101502.kpreplay") << "KPREPLAY";

  UninstallThroughBothPhases(Scene);

  std::vector<std::string> Left;
  for (const auto& Item : fs::recursive_directory_iterator(Mine))
    if (!Item.is_directory()) Left.push_back(Item.path().lexically_relative(Mine).string());
  std::sort(Left.begin(), Left.end());
  EXPECT_EQ(Left, (std::vector<std::string>{"help/back.jpg", "help/check.gif", "help/help.html",
                                            "help/vdtitlesh.gif", "scores.dat"}));
  std::vector<std::string> InGame;
  for (const auto& Item : fs::directory_iterator(Scene.Game))
    InGame.push_back(Item.path().filename().string());
  std::sort(InGame.begin(), InGame.end());
  EXPECT_EQ(InGame, (std::vector<std::string>{"help", "vodrel.dat"}));
  EXPECT_TRUE(fs::is_symlink(Scene.Game + "help"));
  EXPECT_TRUE(fs::is_symlink(Scene.Game + "vodrel.dat"));
  EXPECT_FALSE(fs::exists(Scene.Game + "replays"));
  EXPECT_FALSE(fs::exists(UnixPath(Programs + "\\Halvek Software")));
  EXPECT_TRUE(QueryKey(UninstallKey).empty());
  std::error_code Ignored;
  fs::remove_all(UnixPath("C:\\Games With Blanks\\"), Ignored);
  RunProcess({"wineserver", "-k"}, WineEnv(), 60);
}

}  // namespace
