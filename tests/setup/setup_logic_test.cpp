// The setup program's install and uninstall logic against the in-memory system.
//
// Sections:
//   The command line and the little routines
//   Install
//   The uninstall's first phase
//   The uninstall's second phase
//   Links and the replays folder
//   On Linux
#include <gtest/gtest.h>

#include <map>

#include "fakesystem.h"
#include "hsetupmain.h"

using namespace hsetup;
using hsetup::test::TFakeSystem;

namespace {

// Folder constants end with their separator, so file names are simply appended; where a bare
// folder name is needed, the tests cut the last character off.
const std::string Game = "C:\\Games\\Kelporan\\";
// Group is the program group that an install makes in the fake system's Programs folder, and Maker
// is the level above it. An uninstall removes Group first, because Maker can only go once it is
// empty.
const std::string Group = "C:\\Users\\Ann\\Start Menu\\Programs\\Halvek Software\\Kelporan Shareware\\";
const std::string Maker = "C:\\Users\\Ann\\Start Menu\\Programs\\Halvek Software\\";
const std::string Temp = "C:\\Users\\Ann\\AppData\\Local\\Temp\\";
// This spelling is both the key into Sys.Keys and the text in the "close" and "delkey" log
// entries, so it has to match the path the setup program builds.
const std::string UninstallKey =
    "HKLM\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Kelporan Shareware";

// The order matters: PhaseTwoLog expects the deletions in exactly this sequence. The setup
// program's own file is left out because it goes later, after the Help folder.
const char* GameFileNames[] = {"vodrelsh.exe",   "vodrelsh.gsl",        "vodrel.dat",     "help\\help.html",
                               "help\\back.jpg", "help\\vdtitlesh.gif", "help\\check.gif"};

// Each call builds a new TSetup, so whatever one run passes to the next lives in Sys. Args leaves
// out the program's own name: an empty list means install.
int RunSetupWith(TFakeSystem& Sys, std::vector<std::string> Args) {
  Sys.Arguments = std::move(Args);
  TSetup Setup(Sys);
  return Setup.RunSetup();
}

// A game folder as the build makes it, installed: files, shortcuts and the uninstall entry.
void InstallGame(TFakeSystem& Sys, const std::string& Folder) {
  for (const char* File : GameFileNames) Sys.AddFile(Folder + File);
  Sys.AddFile(Folder + "hsetupsh.exe");
  // The install takes its folder from the running module's path. Module still points here
  // afterwards, so a test that plays phase two from the temporary folder has to set it anew.
  Sys.Module = Folder + "hsetupsh.exe";
  RunSetupWith(Sys, {});
  // With the install's entries dropped, tests can compare the whole log with what the uninstall
  // alone does.
  Sys.Log.clear();
}

// ---------------------------------------------------------------------------------------
// The command line and the little routines

TEST(SetupCommandLine, SplitsByItsOwnRules) {
  struct {
    std::string Line;
    std::vector<std::string> Args;
  } Cases[] = {
      {"hsetupsh.exe", {"hsetupsh.exe"}},
      {"\"C:\\Program Files\\hsetupsh.exe\" /u", {"C:\\Program Files\\hsetupsh.exe", "/u"}},
      // A backslash escapes nothing: the quoted folder keeps its final separator.
      {"\"C:\\T\\hsetupsh.exe\" /ux \"C:\\My Games\\Kelporan\\\"",
       {"C:\\T\\hsetupsh.exe", "/ux", "C:\\My Games\\Kelporan\\"}},
      {"x\t/u\r\n y", {"x", "/u", "y"}},
      {"x a\"b c\"d", {"x", "ab cd"}},
      {"x \"\"", {"x", ""}},
      {"x \"unclosed stretch", {"x", "unclosed stretch"}},
      {"   ", {}},
  };
  // The line itself is the failure message, since every row shares this one expectation.
  for (const auto& Case : Cases) EXPECT_EQ(SplitCommandLine(Case.Line), Case.Args) << Case.Line;
}

// The switches are matched whatever their letter case, but the number of arguments must be exact
// and nothing is trimmed: "/u " with a trailing space is not "/u". An unknown command line ends
// quietly, without even an error box.
TEST(SetupCommandLine, ChoosesTheAction) {
  struct {
    std::vector<std::string> Args;
    std::string FirstBox;  // empty: nothing happens at all
  } Cases[] = {
      {{}, "box Information: Install Finished"},
      {{"/u"}, "box Warning: Please close all programs"},
      {{"/U"}, "box Warning: Please close all programs"},
      {{"/ux", Game}, "box Information: Uninstall Finished"},
      {{"/UX", Game}, "box Information: Uninstall Finished"},
      {{"/u", "x"}, ""},
      {{"/ux"}, ""},
      {{"/ux", Game, "x"}, ""},
      {{"/x"}, ""},
      {{"/u "}, ""},
  };
  for (const auto& Case : Cases) {
    TFakeSystem Sys;
    InstallGame(Sys, Game);
    // The exit code is 0 for the ignored command lines too, so the log is what tells the cases
    // apart.
    EXPECT_EQ(RunSetupWith(Sys, Case.Args), 0);
    const std::vector<std::string> Boxes = Sys.LogOf("box ");
    if (Case.FirstBox.empty()) {
      EXPECT_EQ(Sys.Log, (std::vector<std::string>{"com init", "com done"})) << Case.Args.size();
    } else {
      // This has to be an ASSERT: the next line reads Boxes[0], which does not exist when no box
      // was shown.
      ASSERT_FALSE(Boxes.empty());
      // Only the start of the text is compared, because the uninstall question goes on after the
      // words given in the table.
      EXPECT_EQ(Boxes[0].substr(0, Case.FirstBox.size()), Case.FirstBox);
      EXPECT_EQ(Sys.Log.front(), "com init");
      EXPECT_EQ(Sys.Log.back(), "com done");
    }
  }
}

// A word starts after a space, and its first ASCII letter is raised while the later ones are
// lowered. A hyphen starts no new word ("a-b" gives "A-b"), and a digit does not use up the
// capital ("1x" gives "1X"). Bytes above ASCII pass unchanged, so in the last row the R after the
// two-byte letter is the one that stays large.
TEST(SetupRoutines, CapitalizeWords) {
  const std::pair<std::string, std::string> Cases[] = {{"halvek software", "Halvek Software"},
                                                       {"HALVEK  SOFTWARE", "Halvek  Software"},
                                                       {"a-b", "A-b"},
                                                       {"1x", "1X"},
                                                       {"-- x", "-- X"},
                                                       {" x", " X"},
                                                       {"", ""},
                                                       {"\xC3\x84RGER", "\xC3\x84Rger"}};
  for (const auto& [In, Out] : Cases) EXPECT_EQ(CapitalizeWords(In), Out) << In;
}

TEST(SetupRoutines, ForceFolderCreatesTheMissingChainFromTheTop) {
  TFakeSystem Sys;
  TSetup Setup(Sys);
  // Only the two missing levels are made, the upper one first, since a folder cannot be created
  // before its parent. The final separator adds no third, empty level.
  EXPECT_TRUE(Setup.ForceFolder("C:\\Users\\Ann\\New\\Deeper\\"));
  EXPECT_EQ(Sys.Log,
            (std::vector<std::string>{"mkdir C:\\Users\\Ann\\New", "mkdir C:\\Users\\Ann\\New\\Deeper"}));

  Sys.Log.clear();
  EXPECT_TRUE(Setup.ForceFolder("C:\\Users\\Ann\\New\\Deeper"));  // exists
  EXPECT_TRUE(Setup.ForceFolder("Q:\\"));                         // too short to create
  EXPECT_TRUE(Sys.Log.empty());

  // Locking the upper folder makes its creation fail, so the failure has to travel up from the
  // parent to the call for "Below".
  Sys.Lock("C:\\Users\\Locked");
  EXPECT_FALSE(Setup.ForceFolder("C:\\Users\\Locked\\Below"));  // not reported by itself
  EXPECT_TRUE(Sys.LogOf("box").empty());

  // FailMessage is the text of the error box shown before THalt is thrown. An empty path is
  // treated as a fatal error, unlike a folder that merely cannot be made, which gives false.
  Setup.FailMessage = "Install Failed";
  EXPECT_THROW(Setup.ForceFolder(""), THalt);
  EXPECT_EQ(Sys.LogOf("box"), (std::vector<std::string>{"box Error: Install Failed"}));
}

// ---------------------------------------------------------------------------------------
// Install

TEST(SetupInstall, RegistersShortcutsAndTheUninstallEntry) {
  // No game files are added here: the install makes its shortcuts and the uninstall entry without
  // checking that their targets exist.
  TFakeSystem Sys;
  // The spaces in this path show where quotes are needed: UninstallString is a command line and
  // quotes the program, while a shortcut keeps target and arguments apart and needs none.
  const std::string Folder = "C:\\Program Files\\My Games\\Kelporan\\";
  Sys.Module = Folder + "hsetupsh.exe";
  EXPECT_EQ(RunSetupWith(Sys, {}), 0);

  const std::vector<std::string> Expected = {
      "com init",
      "mkdir C:\\Users\\Ann\\Start Menu\\Programs\\Halvek Software",
      "mkdir " + Group.substr(0, Group.size() - 1),
      "link " + Group + "Kelporan Shareware.lnk -> " + Folder + "vodrelsh.exe []",
      "link " + Group + "Help.lnk -> " + Folder + "help\\help.html []",
      "link " + Group + "Uninstall.lnk -> " + Folder + "hsetupsh.exe [/u]",
      "icon place",
      "set DisplayName=Kelporan Shareware",
      "set DisplayVersion=1.00",
      "set UninstallString=\"" + Folder + "hsetupsh.exe\" /u",
      "set DisplayIcon=" + Folder + "vodrelsh.exe",
      "set Publisher=Halvek Software",
      std::string("set URLInfoAbout=") + MakerWebSite,
      std::string("set HelpLink=") + MakerSupportLink,
      "close " + UninstallKey,
      "box Information: Install Finished",
      "close HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders",
      "com done",
  };
  // The whole log is compared, so order counts too: shortcuts come before the uninstall entry, the
  // entry's key is closed before the closing box, and COM is released last.
  EXPECT_EQ(Sys.Log, Expected);
  // rfind with position 0 can match only at the very start, which makes it a prefix test.
  EXPECT_EQ(std::string(MakerSupportLink).rfind("mailto:", 0), 0u);
  // Only link path, target and arguments are given.
  for (const TShellLink& Link : Sys.Links) {
    EXPECT_EQ(Link.Description, "");
    EXPECT_EQ(Link.WorkingFolder, "");
    EXPECT_EQ(Link.IconPath, "");
    EXPECT_EQ(Link.ShowCommand, 0);
    EXPECT_EQ(Link.HotKey, 0);
  }

  // Again: the shortcuts and values are overwritten, the entry keeps seven values.
  Sys.Log.clear();
  RunSetupWith(Sys, {});
  EXPECT_EQ(Sys.LogOf("box"), (std::vector<std::string>{"box Information: Install Finished"}));
  // The seven are the "set" lines in the expected log above; a second install must not add
  // duplicates.
  EXPECT_EQ(Sys.Keys[UninstallKey].Values.size(), 7u);
}

// A missing Programs value is not an error, unlike a missing key or a value of the wrong type,
// which the next test covers. The path is then built from an empty string and so starts with a
// bare separator.
TEST(SetupInstall, MissingProgramsValueBuildsFromAnEmptyStart) {
  TFakeSystem Sys;
  Sys.Keys["HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders"].Values.clear();
  RunSetupWith(Sys, {});
  EXPECT_EQ(Sys.LogOf("mkdir"), (std::vector<std::string>{"mkdir \\Halvek Software",
                                                          "mkdir \\Halvek Software\\Kelporan Shareware"}));
  EXPECT_EQ(Sys.Links.at(0).LinkPath, "\\Halvek Software\\Kelporan Shareware\\Kelporan Shareware.lnk");
  EXPECT_EQ(Sys.LogOf("box"), (std::vector<std::string>{"box Information: Install Finished"}));
}

TEST(SetupInstall, FailuresEndInOneErrorBox) {
  struct {
    const char* Name;
    void (*Arrange)(TFakeSystem&);
    // How many shortcuts exist when the run stops. There is no rollback: with the uninstall key
    // denied, all three shortcuts are already made and remain.
    std::size_t LinksMade;
  } Cases[] = {
      {"no shell folders key",
       [](TFakeSystem& S) {
         S.Keys.erase("HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders");
       },
       0},
      {"programs not a string",
       [](TFakeSystem& S) {
         // Values[0] is the Programs entry; only its type is changed, so the text is still there
         // but must be refused.
         S.Keys["HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders"]
             .Values[0]
             .second.IsString = false;
       },
       0},
      {"shortcut not saved", [](TFakeSystem& S) { S.LinksFail = true; }, 0},
      // What was done before the failure stays.
      {"no rights for the machine's key", [](TFakeSystem& S) { S.DeniedKeys.insert(UninstallKey); }, 3},
  };
  for (const auto& Case : Cases) {
    TFakeSystem Sys;
    // Arrange runs before the only install, so the fault meets a system without earlier shortcuts
    // and LinksMade counts this run alone.
    Case.Arrange(Sys);
    // A failed install still returns 0; the error box is the only sign of it.
    EXPECT_EQ(RunSetupWith(Sys, {}), 0);
    EXPECT_EQ(Sys.LogOf("box"), (std::vector<std::string>{"box Error: Install Failed"})) << Case.Name;
    EXPECT_EQ(Sys.Links.size(), Case.LinksMade) << Case.Name;
    EXPECT_TRUE(Sys.LogOf("set").empty()) << Case.Name;
    // COM is released even when the run is broken off halfway.
    EXPECT_EQ(Sys.Log.back(), "com done");
  }
}

// ---------------------------------------------------------------------------------------
// The uninstall's first phase

TEST(SetupUninstallStart, AnswerNoChangesNothing) {
  TFakeSystem Sys;
  InstallGame(Sys, Game);
  // This is a copy, taken so that the file table after the run can be compared with the one before
  // it.
  const auto Files = Sys.Files;
  Sys.Answer = TBoxResult::No;
  RunSetupWith(Sys, {"/u"});
  EXPECT_EQ(Sys.Log,
            (std::vector<std::string>{"com init",
                                      "box Warning: Please close all programs before uninstalling.\r\n"
                                      "Are you sure want to uninstall \"Kelporan Shareware\"?",
                                      "com done"}));
  EXPECT_EQ(Sys.Files, Files);
}

// Phase one cannot delete the program it runs from, so it copies itself to the temporary folder
// and starts the copy with /ux and the game folder. It also writes the batch file that phase two
// starts at its end to delete that copy and then the batch file itself.
TEST(SetupUninstallStart, WritesTheBatchFileCopiesAndStartsPhaseTwo) {
  TFakeSystem Sys;
  // The % and the space are there to show that the game folder reaches the command line unchanged;
  // only text inside the batch file gets its % doubled.
  const std::string Folder = "C:\\My Games\\Kelporan 100%\\";
  InstallGame(Sys, Folder);
  // A % in the temporary folder's name would start a variable in cmd.exe.
  Sys.Temp = "C:\\Users\\Ann 50%\\Temp\\";
  Sys.AddFolder("C:\\Users\\Ann 50%\\Temp");
  RunSetupWith(Sys, {"/u"});

  const std::string T = Sys.Temp;
  EXPECT_EQ(Sys.LogOf("write"), (std::vector<std::string>{"write " + T + "hsetupsh.bat"}));
  // In a batch file %% stands for one %. Each loop retries its deletion while the file still
  // exists, with ping as a pause of about a second. cmd.exe fills in %n0% when it reads the line,
  // before set raises it, so the passes see 0, 1, 2 and so on: the one that sees 59 still jumps
  // back and the one that sees 60 stops, which makes at most 61 attempts. A counter of its own for
  // each file keeps the second loop's attempts separate.
  EXPECT_EQ(Sys.FileText(T + "hsetupsh.bat"),
            "cd \"C:\\Users\\Ann 50%%\\Temp\\\" & set /a n0=0, n1=0\r\n"
            ":l0\r\n"
            "del \"C:\\Users\\Ann 50%%\\Temp\\hsetupsh.exe\"\r\n"
            "if exist \"C:\\Users\\Ann 50%%\\Temp\\hsetupsh.exe\" ping -n 2 127.0.0.1 >nul & "
            "set /a n0+=1 & if %n0% lss 60 goto l0\r\n"
            ":l1\r\n"
            "del \"C:\\Users\\Ann 50%%\\Temp\\hsetupsh.bat\"\r\n"
            "if exist \"C:\\Users\\Ann 50%%\\Temp\\hsetupsh.bat\" ping -n 2 127.0.0.1 >nul & "
            "set /a n1+=1 & if %n1% lss 60 goto l1\r\n");
  // The last four entries are enough to fix the order: the batch file and the copy must both be in
  // place before phase two is started.
  const std::vector<std::string> Tail(Sys.Log.end() - 4, Sys.Log.end());
  EXPECT_EQ(Tail,
            (std::vector<std::string>{
                "write " + T + "hsetupsh.bat", "copy " + Folder + "hsetupsh.exe -> " + T + "hsetupsh.exe",
                "start " + T + "hsetupsh.exe [/ux \"" + Folder + "\"] shown", "com done"}));
  // Phase two receives the folder whole.
  EXPECT_EQ(SplitCommandLine("\"" + T + "hsetupsh.exe\" /ux \"" + Folder + "\""),
            (std::vector<std::string>{T + "hsetupsh.exe", "/ux", Folder}));
}

TEST(SetupUninstallStart, FailuresEndInOneErrorBox) {
  struct {
    const char* Name;
    void (*Arrange)(TFakeSystem&);
  } Cases[] = {
      {"no temporary folder", [](TFakeSystem& S) { S.Temp = ""; }},
      {"batch file not written", [](TFakeSystem& S) { S.Temp = "C:\\Gone\\"; }},
      {"a quote in the temporary folder",
       [](TFakeSystem& S) {
         // The folder is added so that the batch file could be written there; what stops the run
         // is the quote in the name and not a missing folder.
         S.Temp = "C:\\a\"b\\";
         S.AddFolder("C:\\a\"b");
       }},
      {"copy fails", [](TFakeSystem& S) { S.CopyFails = true; }},
      {"start fails", [](TFakeSystem& S) { S.StartFails = true; }},
  };
  for (const auto& Case : Cases) {
    TFakeSystem Sys;
    InstallGame(Sys, Game);
    // The fault is set after the install, so that it strikes only the uninstall.
    Case.Arrange(Sys);
    RunSetupWith(Sys, {"/u"});
    const std::vector<std::string> Boxes = Sys.LogOf("box");
    // The first box is the question whether to uninstall, the second the error. The ASSERT guards
    // the access to Boxes[1] below.
    ASSERT_EQ(Boxes.size(), 2u) << Case.Name;
    EXPECT_EQ(Boxes[1], "box Error: Uninstall Failed") << Case.Name;
    EXPECT_TRUE(Sys.LogOf("start").empty()) << Case.Name;
  }
}

// ---------------------------------------------------------------------------------------
// The uninstall's second phase

std::vector<std::string> PhaseTwoLog(const std::string& Folder, bool ParentRemoval) {
  // Builds the full log of a phase two in which nothing fails. The steps that can stop the
  // uninstall come before the registry entry is deleted, so after a failure the entry is still
  // there. ParentRemoval adds the attempt on the folder above the game's.
  std::vector<std::string> Log = {"com init"};
  for (const char* File : GameFileNames) Log.push_back("del " + Folder + File);
  Log.push_back("rmdir " + Folder + "Help");
  Log.push_back("del " + Folder + "hsetupsh.exe");
  Log.push_back("rmdir " + Folder);
  // The search starts at size - 2, just before the final separator, and so finds the one in front
  // of the last folder name. "C:\Halvek Software\Kelporan\" gives "C:\Halvek Software\", with its
  // separator kept by the + 1.
  if (ParentRemoval) Log.push_back("rmdir " + Folder.substr(0, Folder.rfind('\\', Folder.size() - 2) + 1));
  for (const char* Link : {"Kelporan Shareware.lnk", "Help.lnk", "Uninstall.lnk"})
    Log.push_back("del " + Group + Link);
  Log.push_back("rmdir " + Group);
  Log.push_back("rmdir " + Maker);
  Log.push_back("icon remove");
  Log.push_back("delkey " + UninstallKey);
  Log.push_back("box Information: Uninstall Finished");
  Log.push_back("start " + Temp + "hsetupsh.bat [] hidden");
  Log.push_back("close HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders");
  Log.push_back("com done");
  return Log;
}

// The folder above the game is tried only when its name begins with the maker's name, whatever the
// letter case; the last row shows that further letters after the name do not prevent it. An
// ordinary parent such as "C:\Games" is left alone.
TEST(SetupUninstallFinish, RemovesEverythingInOrder) {
  struct {
    std::string Folder;
    bool ParentRemoved;
  } Cases[] = {
      {"C:\\Games\\Kelporan\\", false},
      {"C:\\Program Files\\Halvek Software\\Kelporan\\", true},
      {"C:\\Program Files\\HALVEK software\\Kelporan\\", true},
      {"C:\\halvek softwarez\\Kelporan\\", true},
  };
  for (const auto& Case : Cases) {
    TFakeSystem Sys;
    InstallGame(Sys, Case.Folder);
    // Phase two runs from the copy, so the program file in the game folder is not in use and can
    // be deleted.
    Sys.Module = Temp + "hsetupsh.exe";
    Sys.AddFile(Sys.Module);
    RunSetupWith(Sys, {"/ux", Case.Folder});
    EXPECT_EQ(Sys.Log, PhaseTwoLog(Case.Folder, Case.ParentRemoved)) << Case.Folder;
    EXPECT_EQ(Sys.Keys.count(UninstallKey), 0u);
  }
}

// The removal of the maker's folder succeeds only on an empty folder. Failing here is neither an
// error nor worth a line in the closing message, which names only the game's own folders and the
// program group.
TEST(SetupUninstallFinish, TheMakersFolderAboveTheGameStaysWhenNotEmpty) {
  TFakeSystem Sys;
  const std::string Folder = "C:\\Halvek Software\\Kelporan\\";
  InstallGame(Sys, Folder);
  Sys.AddFile("C:\\Halvek Software\\Other Game\\game.exe");
  Sys.Module = Temp + "hsetupsh.exe";
  RunSetupWith(Sys, {"/ux", Folder});
  EXPECT_EQ(Sys.LogOf("box"), (std::vector<std::string>{"box Information: Uninstall Finished"}));
  EXPECT_TRUE(Sys.HasFolder("C:\\Halvek Software"));
  EXPECT_TRUE(Sys.HasFile("C:\\Halvek Software\\Other Game\\game.exe"));
}

// Files the user put into the game's folders stay, with the folders that hold them; the rest
// of the uninstall is done all the same, and the closing message names the folders kept.
TEST(SetupUninstallFinish, ForeignFilesKeepTheirFolderAndTheRestGoes) {
  const std::string Finished = "box Information: Uninstall Finished";
  const std::string One =
      "\r\nThis folder holds files that were not installed with \"Kelporan Shareware\" and was kept:";
  const std::string Many =
      "\r\nThese folders hold files that were not installed with \"Kelporan Shareware\" and were kept:";
  // The closing message names folders without their final separator.
  const std::string GameFolder = Game.substr(0, Game.size() - 1);
  struct Case {
    const char* Name;
    std::vector<std::string> Foreign;
    std::string Box;
  } Cases[] = {
      {"a file in the game folder", {Game + "mysave.txt"}, Finished + One + "\r\n" + GameFolder},
      {"a folder in the game folder", {Game + "Shots\\one.png"}, Finished + One + "\r\n" + GameFolder},
      {"a file in the help folder",
       {Game + "help\\notes.html"},
       Finished + Many + "\r\n" + Game + "Help\r\n" + GameFolder},
      {"a file in the program group",
       {Group + "Readme.lnk"},
       Finished + One + "\r\n" + Group.substr(0, Group.size() - 1)},
      // The new file of a settings save that was cut off is the game's own: it goes too.
      {"a settings save's leftover", {}, Finished},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    TFakeSystem Sys;
    InstallGame(Sys, Game);
    // The leftover is present in every row, so each one also shows that it goes and is never
    // counted as a foreign file.
    Sys.AddFile(Game + "vodrel.dat.new");
    for (const std::string& File : C.Foreign) Sys.AddFile(File);
    Sys.Module = Temp + "hsetupsh.exe";
    Sys.AddFile(Sys.Module);
    RunSetupWith(Sys, {"/ux", Game});
    // Comparing the whole box checks the choice between singular and plural and the order: a kept
    // inner folder is named before the one that holds it. "Help" is spelled the setup program's
    // way, although the files were added under "help".
    EXPECT_EQ(Sys.LogOf("box"), (std::vector<std::string>{C.Box}));
    for (const std::string& File : C.Foreign) EXPECT_TRUE(Sys.HasFile(File)) << File;
    for (const char* File : GameFileNames) EXPECT_FALSE(Sys.HasFile(Game + File)) << File;
    EXPECT_FALSE(Sys.HasFile(Game + "vodrel.dat.new"));
    EXPECT_FALSE(Sys.HasFile(Game + "hsetupsh.exe"));
    for (const char* Link : {"Kelporan Shareware.lnk", "Help.lnk", "Uninstall.lnk"})
      EXPECT_FALSE(Sys.HasFile(Group + Link)) << Link;
    EXPECT_EQ(Sys.LogOf("icon"), (std::vector<std::string>{"icon remove"}));
    EXPECT_EQ(Sys.Keys.count(UninstallKey), 0u);
    EXPECT_EQ(Sys.LogOf("start"), (std::vector<std::string>{"start " + Temp + "hsetupsh.bat [] hidden"}));
    // A folder may survive only when the foreign file lies below it. The test for an empty list
    // comes first because the last row has no Foreign[0] to read.
    EXPECT_EQ(Sys.HasFolder(Game), !C.Foreign.empty() && C.Foreign[0].rfind(Game, 0) == 0);
    EXPECT_EQ(Sys.HasFolder(Group), !C.Foreign.empty() && C.Foreign[0].rfind(Group, 0) == 0);
  }
}

// Without the copy in the temporary folder, phase two meets its own file in use. That is a failure
// and not a kept folder, and it stops the run before the game folder, the shortcuts and the
// registry entry are touched.
TEST(SetupUninstallFinish, RunFromTheInstallFolderFailsAtItsOwnFile) {
  TFakeSystem Sys;
  InstallGame(Sys, Game);
  Sys.Lock(Game + "hsetupsh.exe");  // in use
  RunSetupWith(Sys, {"/ux", Game});
  EXPECT_EQ(Sys.LogOf("box"), (std::vector<std::string>{"box Error: Uninstall Failed"}));
  EXPECT_EQ(Sys.LogOf("rmdir"), (std::vector<std::string>{"rmdir " + Game + "Help"}));
  // These are the seven names in GameFileNames; the refused deletion is not logged. A removed
  // uninstall entry would be logged as "delkey", which also begins with "del" and would raise the
  // count.
  EXPECT_EQ(Sys.LogOf("del").size(), 7u);
}

TEST(SetupUninstallFinish, DriveRootAndMissingFiles) {
  TFakeSystem Sys;
  InstallGame(Sys, "D:\\");
  // Files is keyed by the canonical path, so a direct erase has to go through Canon.
  Sys.Files.erase(Sys.Canon("D:\\vodrel.dat"));  // the game never ran: passed over
  Sys.Module = Temp + "hsetupsh.exe";
  RunSetupWith(Sys, {"/ux", "D:\\"});
  EXPECT_EQ(Sys.LogOf("box"), (std::vector<std::string>{"box Information: Uninstall Finished"}));
  // A drive root is no folder that can be removed, so the uninstall takes Help and does not even
  // try "D:\".
  EXPECT_EQ(Sys.LogOf("rmdir D:"), (std::vector<std::string>{"rmdir D:\\Help"}));
  EXPECT_TRUE(Sys.HasFolder("D:"));
}

TEST(SetupUninstallFinish, TouchesNothingOutsideTheFolderItIsGiven) {
  // A relative folder could name anything; a folder without its final separator still names
  // the files inside it.
  TFakeSystem Sys;
  InstallGame(Sys, Game);
  // This is the name that comes out when "C:\Games\Kelporan" and "vodrelsh.exe" are joined without
  // a separator; it must survive the second run below.
  Sys.AddFile("C:\\Games\\Kelporanvodrelsh.exe");
  Sys.Module = Temp + "hsetupsh.exe";
  // The relative folder is refused before the first deletion, so the installed game is still whole
  // for the second run.
  RunSetupWith(Sys, {"/ux", "Games\\Kelporan\\"});
  EXPECT_EQ(Sys.LogOf("box"), (std::vector<std::string>{"box Error: Uninstall Failed"}));
  EXPECT_TRUE(Sys.LogOf("del").empty());

  Sys.Log.clear();
  RunSetupWith(Sys, {"/ux", "C:\\Games\\Kelporan"});
  EXPECT_EQ(Sys.LogOf("box"), (std::vector<std::string>{"box Information: Uninstall Finished"}));
  EXPECT_TRUE(Sys.HasFile("C:\\Games\\Kelporanvodrelsh.exe"));
  EXPECT_FALSE(Sys.HasFolder("C:\\Games\\Kelporan"));
}

TEST(SetupUninstallFinish, AShortcutOrFolderThatCannotGoFailsIt) {
  TFakeSystem Sys;
  InstallGame(Sys, Game);
  Sys.Lock(Group + "Uninstall.lnk");
  RunSetupWith(Sys, {"/ux", Game});
  EXPECT_EQ(Sys.LogOf("box"), (std::vector<std::string>{"box Error: Uninstall Failed"}));
  EXPECT_TRUE(Sys.Keys.count(UninstallKey));
  // Help.lnk is deleted before Uninstall.lnk, so it is already gone when the locked shortcut stops
  // the run.
  EXPECT_FALSE(Sys.HasFile(Group + "Help.lnk"));

  // An empty folder that cannot be removed is no foreign file: that still fails.
  Sys.Locked.clear();
  // The first run removed the game's files, so the game is installed again; the old lock is
  // cleared first so that only the new one can cause the failure.
  InstallGame(Sys, Game);
  Sys.Lock(Game.substr(0, Game.size() - 1));
  Sys.Log.clear();
  RunSetupWith(Sys, {"/ux", Game});
  EXPECT_EQ(Sys.LogOf("box"), (std::vector<std::string>{"box Error: Uninstall Failed"}));
  EXPECT_TRUE(Sys.Keys.count(UninstallKey));
  // The game folder comes before the shortcuts in the order of removal, so this failure leaves
  // them all in place.
  EXPECT_TRUE(Sys.HasFile(Group + "Help.lnk"));
}

// ---------------------------------------------------------------------------------------
// Links and the replays folder

// Makes Path a link to To: what lay at Path (a file, or a folder with all below it) now lies at
// To.
void MoveBehindLink(TFakeSystem& Sys, const std::string& Path, const std::string& To) {
  const std::string From = Sys.Canon(Path);
  // The separator is part of the prefix, so a link at "help" does not also take a neighbour whose
  // name merely begins with "help".
  auto Below = [&](const std::string& Item) { return Item == From || Item.rfind(From + "\\", 0) == 0; };
  // To must lie outside Path: otherwise the moved files would count as below it and be moved
  // again.
  for (auto It = Sys.Files.begin(); It != Sys.Files.end();) {
    if (!Below(It->first)) {
      ++It;
      continue;
    }
    // The rest of the path after From is appended to To: "\back.jpg" below Help becomes
    // "D:\Mine\back.jpg". For a single file the rest is empty and To is its full new name. The
    // copy comes before the erase because it reads from the entry.
    Sys.AddFile(To + It->first.substr(From.size()), It->second);
    It = Sys.Files.erase(It);
  }
  for (auto It = Sys.Folders.begin(); It != Sys.Folders.end();)
    It = Below(*It) ? Sys.Folders.erase(It) : std::next(It);
  // The folder that holds To must exist: "D:\Mine\scores.dat" needs "D:\Mine", while "D:\Mine"
  // needs only "D:".
  Sys.AddFolder(To.substr(0, To.rfind('\\')));
  Sys.AddLink(Path, To);
}

// A link in the place of any name the uninstall removes is removed as a link, and nothing is
// deleted through one: what the link leads to stays whole, and the rest goes as always.
TEST(SetupUninstallFinish, RemovesLinksAsLinksAndNothingThroughThem) {
  const std::string Finished = "box Information: Uninstall Finished";
  struct Case {
    const char* Name;
    std::string Link;  // what becomes a link to D:\Mine
    bool Stays;        // the link is still there afterwards
    bool LinksStay;    // the system cannot remove links
    std::string Box;
  } Cases[] = {
      {"the help folder", Game + "Help", false, false, Finished},
      {"the settings file", Game + "vodrel.dat", false, false, Finished},
      {"the replays folder", Game + "replays", false, false, Finished},
      {"the program group", Group.substr(0, Group.size() - 1), false, false, Finished},
      // The maker's folder is removed only when empty: a link there stays.
      {"the maker's menu folder", Maker.substr(0, Maker.size() - 1), true, false, Finished},
      // Wine cannot remove a Unix link: it stays, and the folder that holds it is kept.
      {"a help folder link that cannot go", Game + "Help", true, true,
       Finished +
           "\r\nThis folder holds files that were not installed with \"Kelporan Shareware\" and was "
           "kept:\r\n" +
           Game.substr(0, Game.size() - 1)},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    TFakeSystem Sys;
    InstallGame(Sys, Game);
    Sys.AddFile(Game + "replays\\index");
    Sys.AddFile(Game + "replays\\game-a_0012400_ANNA_20261216-101502.kpreplay");
    // Only the settings file is a file, so its link leads to a file; the other rows link to the
    // folder itself.
    MoveBehindLink(Sys, C.Link, Sys.HasFile(C.Link) ? "D:\\Mine\\scores.dat" : "D:\\Mine");
    Sys.AddFile("D:\\Mine\\mine.txt");
    Sys.LinksStay = C.LinksStay;
    Sys.Module = Temp + "hsetupsh.exe";
    Sys.AddFile(Sys.Module);
    std::vector<std::string> Behind;
    for (const auto& [File, Text] : Sys.Files)
      if (File.rfind("d:\\", 0) == 0) Behind.push_back(File);
    // One of them is mine.txt, and at least one more must have been moved there. This makes sure
    // the link really hides something the uninstall would otherwise delete; for the maker's menu
    // folder those are the shortcuts.
    ASSERT_GE(Behind.size(), 2u);

    RunSetupWith(Sys, {"/ux", Game});
    EXPECT_EQ(Sys.LogOf("box"), (std::vector<std::string>{C.Box}));
    for (const std::string& File : Behind)
      EXPECT_TRUE(Sys.HasFile(File)) << File << " deleted through the link";
    EXPECT_EQ(Sys.SymLinks.count(Sys.Canon(C.Link)) > 0, C.Stays);
    // Only a link that cannot be removed keeps the game folder, since the folder then is not
    // empty. The maker's menu link also stays, but it lies outside the game folder.
    EXPECT_EQ(Sys.HasFolder(Game), C.LinksStay);
    EXPECT_FALSE(Sys.HasFile(Game + "vodrelsh.gsl"));
    EXPECT_EQ(Sys.Keys.count(UninstallKey), 0u);
    EXPECT_EQ(Sys.LogOf("start"), (std::vector<std::string>{"start " + Temp + "hsetupsh.bat [] hidden"}));
  }
}

// The replays folder is the game's own, as its settings file is: its index and replays (and a
// cut-off save's new files) go with the game; anything else in it stays, with the folder.
TEST(SetupUninstallFinish, TakesTheReplaysAndKeepsWhatTheGameDidNotMake) {
  // The extension alone does not make a file the game's own: "Ann's game.kpreplay" and a bare
  // ".kpreplay" stay. Taken are the index and names built the way the game builds them, each also
  // with ".new" at the end.
  const std::string Replays = Game + "replays\\";
  const char* Own[] = {"index", "index.new", "game-a_0012400_ANNA_20261216-101502.kpreplay",
                       "game-b_0000700_GAME_B_20261216-101502-2.kpreplay", "game-a_1_A_1.kpreplay.new"};
  const char* Foreign[] = {"notes.txt", "Ann's game.kpreplay", ".kpreplay", "index.old", "x.kpreplay.bak"};
  for (bool WithForeign : {false, true}) {
    SCOPED_TRACE(WithForeign ? "with files of the player's" : "only the game's files");
    TFakeSystem Sys;
    InstallGame(Sys, Game);
    for (const char* File : Own) Sys.AddFile(Replays + File);
    if (WithForeign)
      for (const char* File : Foreign) Sys.AddFile(Replays + File);
    // This folder keeps the replays folder, and so the game folder, in both rounds, which is why
    // one expected box serves for both.
    Sys.AddFolder(Replays + "sub.kpreplay");  // a folder is no replay
    Sys.Module = Temp + "hsetupsh.exe";
    Sys.AddFile(Sys.Module);
    RunSetupWith(Sys, {"/ux", Game});
    for (const char* File : Own) EXPECT_FALSE(Sys.HasFile(Replays + File)) << File;
    // In the round without foreign files these were never added, so the same comparison expects
    // them to be absent.
    for (const char* File : Foreign) EXPECT_EQ(Sys.HasFile(Replays + File), WithForeign) << File;
    EXPECT_EQ(
        Sys.LogOf("box"),
        (std::vector<std::string>{
            "box Information: Uninstall Finished\r\nThese folders hold files that were not installed with "
            "\"Kelporan Shareware\" and were kept:\r\n" +
            Game + "replays\r\n" + Game.substr(0, Game.size() - 1)}));
    // With the odd folder taken out, a further uninstall in the first round can show that a
    // replays folder holding only the game's files goes completely.
    Sys.Folders.erase(Sys.Canon(Replays + "sub.kpreplay"));
    if (WithForeign) continue;
    {
      Sys.Log.clear();
      InstallGame(Sys, Game);
      Sys.AddFile(Replays + "index");
      // InstallGame has pointed Module back at the game folder, so it is set to the temporary copy
      // again.
      Sys.Module = Temp + "hsetupsh.exe";
      RunSetupWith(Sys, {"/ux", Game});
      EXPECT_EQ(Sys.LogOf("box"), (std::vector<std::string>{"box Information: Uninstall Finished"}));
      EXPECT_FALSE(Sys.HasFolder(Game));
    }
  }
}

// ---------------------------------------------------------------------------------------
// On Linux

TEST(SetupLinux, UsesTheLinuxNamesAndTheShellScript) {
  // InstallGame writes Windows names, so this test lays out its own files. Some game files are
  // left out, and phase two passes over them.
  TFakeSystem Sys;
  Sys.PlatformNames = hsetup::test::LinuxNames();
  Sys.SetPrograms("/home/ann/.local/share/applications");
  // The apostrophe and the space test the script's quoting. Inside single quotes the shell has no
  // escape, so an apostrophe is written as '\'': close the quotes, add an escaped apostrophe, open
  // them again.
  Sys.Temp = "/tmp/it's here/";
  Sys.AddFolder("/tmp/it's here");
  const std::string Folder = "/home/ann/Games/Kelporan/";
  for (const char* File : {"vodrelsh", "vodrelsh.gsl", "help/help.html", "help/back.jpg", "hsetupsh"})
    Sys.AddFile(Folder + File);
  Sys.Module = Folder + "hsetupsh";
  RunSetupWith(Sys, {});
  const std::string G = "/home/ann/.local/share/applications/Halvek Software/Kelporan Shareware/";
  EXPECT_EQ(Sys.LogOf("link"),
            (std::vector<std::string>{"link " + G + "Kelporan Shareware.desktop -> " + Folder + "vodrelsh []",
                                      "link " + G + "Help.desktop -> " + Folder + "help/help.html []",
                                      "link " + G + "Uninstall.desktop -> " + Folder + "hsetupsh [/u]"}));

  Sys.Log.clear();
  RunSetupWith(Sys, {"/u"});
  // The loops work like those of the batch file: n is compared before it is raised, so a file that
  // stays is tried with n from 0 to 60, 61 times, a second apart, before the script moves on.
  EXPECT_EQ(
      Sys.FileText("/tmp/it's here/hsetupsh.sh"),
      "cd '/tmp/it'\\''s here/'\n"
      "n=0; while :; do\n"
      "rm -f -- '/tmp/it'\\''s here/hsetupsh'\n"
      "[ -e '/tmp/it'\\''s here/hsetupsh' ] && [ \"$n\" -lt 60 ] || break; n=$((n + 1)); sleep 1; done\n"
      "n=0; while :; do\n"
      "rm -f -- '/tmp/it'\\''s here/hsetupsh.sh'\n"
      "[ -e '/tmp/it'\\''s here/hsetupsh.sh' ] && [ \"$n\" -lt 60 ] || break; n=$((n + 1)); sleep 1; "
      "done\n");
  EXPECT_EQ(Sys.LogOf("start"),
            (std::vector<std::string>{"start /tmp/it's here/hsetupsh [/ux \"" + Folder + "\"] shown"}));

  Sys.Log.clear();
  Sys.Module = "/tmp/it's here/hsetupsh";
  RunSetupWith(Sys, {"/ux", Folder});
  // The 19 characters cut off are "Kelporan Shareware/" with its separator, which leaves the
  // maker's folder. "help" is in small letters here because Linux tells letter case apart in file
  // names.
  EXPECT_EQ(Sys.LogOf("rmdir"),
            (std::vector<std::string>{"rmdir " + Folder + "help", "rmdir " + Folder, "rmdir " + G,
                                      "rmdir " + G.substr(0, G.size() - 19)}));
  EXPECT_EQ(Sys.LogOf("start"), (std::vector<std::string>{"start /tmp/it's here/hsetupsh.sh [] hidden"}));
  EXPECT_FALSE(Sys.HasFolder("/home/ann/Games/Kelporan"));
}

TEST(SetupLinux, AQuoteInTheGameFolderStopsPhaseOne) {
  // Phase two gets the folder in double quotes; a quote inside would hand it another folder.
  TFakeSystem Sys;
  Sys.PlatformNames = hsetup::test::LinuxNames();
  Sys.SetPrograms("/home/ann/.local/share/applications");
  // The temporary folder is usable, so the quote in the game folder is the only thing that can
  // stop the run.
  Sys.Temp = "/tmp/";
  Sys.AddFolder("/tmp");
  Sys.AddFile("/home/ann/a\"b/hsetupsh");
  Sys.Module = "/home/ann/a\"b/hsetupsh";
  RunSetupWith(Sys, {"/u"});
  // The last box is looked at because the question whether to uninstall comes before it.
  EXPECT_EQ(Sys.LogOf("box").back(), "box Error: Uninstall Failed");
  // The folder is checked before anything is written, so the refusal leaves no script behind in
  // the temporary folder.
  EXPECT_TRUE(Sys.LogOf("write").empty());
  EXPECT_TRUE(Sys.LogOf("start").empty());
}

}  // namespace
