// Where the game keeps its settings file (and, by the same rule, a folder of its own):
// beside the program when the player may write it there, otherwise in the player's data
// folder, made on demand; always in the data folder for a system-wide install.
#include "userfiles.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "config.h"
#include "runasplayer.h"

namespace fs = std::filesystem;

namespace {

class UserFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char Template[] = "/tmp/kp-userfiles-XXXXXX";
    ASSERT_NE(::mkdtemp(Template), nullptr);
    Root = Template;
    // Everything is open to the player the test drops to, except what a case closes.
    fs::permissions(Root, fs::perms::all);
    for (const char* Sub : {"game", "home", "data"}) {
      fs::create_directory(Root / Sub);
      fs::permissions(Root / Sub, fs::perms::all);
    }
    SavedHome = Get("HOME");
    SavedData = Get("XDG_DATA_HOME");
  }
  void TearDown() override {
    Restore("HOME", SavedHome);
    Restore("XDG_DATA_HOME", SavedData);
    fs::permissions(Root / "game", fs::perms::all);
    fs::permissions(Root / "data", fs::perms::all);
    fs::remove_all(Root);
  }
  static std::optional<std::string> Get(const char* Name) {
    const char* V = std::getenv(Name);
    return V ? std::optional<std::string>(V) : std::nullopt;
  }
  static void Restore(const char* Name, const std::optional<std::string>& V) {
    if (V)
      ::setenv(Name, V->c_str(), 1);
    else
      ::unsetenv(Name);
  }
  std::string Game() const { return (Root / "game").string() + "/"; }
  fs::path Root;
  std::optional<std::string> SavedHome, SavedData;
};

TEST_F(UserFilesTest, AWritableProgramFolderKeepsTheFileBesideTheProgram) {
  ::setenv("XDG_DATA_HOME", (Root / "data").c_str(), 1);
  const int Result =
      RunAsPlayer([&] { return PerUserFilePath(Game(), "kelporan", "vodrel.dat") == Game() + "vodrel.dat"; });
  if (Result == 77) GTEST_SKIP() << "no unprivileged player to run as";
  EXPECT_EQ(Result, 0);
  EXPECT_FALSE(fs::exists(Root / "data" / "kelporan"));
}

TEST_F(UserFilesTest, AReadOnlyProgramFolderSendsTheFileToTheDataFolder) {
  fs::permissions(Root / "game", fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                     fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
  const std::string Home = (Root / "home").string();
  struct Case {
    const char* Name;
    std::optional<std::string> DataHome;
    std::string Expected;  // the folder the file goes to
  };
  const Case Cases[] = {
      {"data home set", (Root / "data").string() + "/", (Root / "data" / "kelporan").string()},
      {"data home unset", std::nullopt, Home + "/.local/share/kelporan"},
      {"data home empty", std::string(), Home + "/.local/share/kelporan"},
      {"data home relative (ignored)", std::string("data"), Home + "/.local/share/kelporan"},
      // No data folder can be made: the path beside the program, where saves fail quietly.
      {"data home unmakeable", (Root / "game" / "data").string(), Game().substr(0, Game().size() - 1)},
  };
  ::setenv("HOME", Home.c_str(), 1);
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    Restore("XDG_DATA_HOME", C.DataHome);
    const int Result = RunAsPlayer([&] {
      const std::string Path = PerUserFilePath(Game(), "kelporan", "vodrel.dat");
      if (Path != C.Expected + "/vodrel.dat") return false;
      // The settings store makes and reads back its file there.
      TGameType Before = TGameType::GameA;
      {
        TGameConfig Config(Path);
        Before = Config.GetGameType();
        Config.ToggleGameType();
      }
      return C.Expected + "/" == Game() || TGameConfig(Path).GetGameType() != Before;
    });
    if (Result == 77) GTEST_SKIP() << "no unprivileged player to run as";
    EXPECT_EQ(Result, 0);
    if (C.Expected + "/" != Game()) {
      EXPECT_EQ(fs::file_size(C.Expected + "/vodrel.dat"), ConfigRecordSize);
      // A new data folder is the player's own.
      EXPECT_EQ(fs::status(C.Expected).permissions() & fs::perms::all, fs::perms::owner_all);
    }
  }
  EXPECT_FALSE(fs::exists(Root / "game" / "vodrel.dat"));
}

// A read-only program folder with the player's own item in it: a file the player may write
// is read and saved there in place (a shared install where players may write the settings
// file but not the folder), anything else sends the item to the data folder.
TEST_F(UserFilesTest, APlayersOwnItemInAReadOnlyProgramFolderStaysThere) {
  ::setenv("XDG_DATA_HOME", (Root / "data").c_str(), 1);
  const std::string Data = (Root / "data" / "kelporan").string() + "/";
  const fs::path Notes = Root / "notes.txt";
  std::ofstream(Notes) << "notes";
  fs::permissions(Notes, fs::perms(0666));
  struct Case {
    const char* Name;
    std::function<void()> Place;  // puts the item beside the program
    TUserItem Kind;
    bool Beside;
  };
  const std::string File = Game() + "vodrel.dat";
  const Case Cases[] = {
      {"a settings file the player may write",
       [&] {
         // Game B with sound off, written by a game that had the folder to itself.
         {
           TGameConfig Earlier(File);
           Earlier.ToggleGameType();
           Earlier.ToggleSound();
         }
         fs::permissions(File, fs::perms(0666));
       },
       TUserItem::File, true},
      {"a settings file the player may only read",
       [&] {
         { TGameConfig Earlier(File); }
         fs::permissions(File, fs::perms(0444));
       },
       TUserItem::File, false},
      {"a link to a file the player may write", [&] { fs::create_symlink(Notes, File); }, TUserItem::File,
       false},
      {"a folder where a file should be", [&] { fs::create_directory(File); }, TUserItem::File, false},
      {"a folder the player may add to",
       [&] {
         fs::create_directory(Game() + "replays");
         fs::permissions(Game() + "replays", fs::perms::all);
       },
       TUserItem::Folder, true},
      {"a folder the player may only read", [&] { fs::create_directory(Game() + "replays"); },
       TUserItem::Folder, false},
      {"no folder", [] {}, TUserItem::Folder, false},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    fs::permissions(Root / "game", fs::perms::all);
    for (const auto& Item : fs::directory_iterator(Root / "game")) fs::remove_all(Item.path());
    fs::remove_all(Root / "data" / "kelporan");
    C.Place();
    fs::permissions(Root / "game", fs::perms(0555));
    const std::string Name = C.Kind == TUserItem::File ? "vodrel.dat" : "replays";
    const std::string Expected = (C.Beside ? Game() : Data) + Name;
    const int Result = RunAsPlayer([&] {
      if (PerUserPath(Game(), "kelporan", Name, C.Kind) != Expected) return false;
      if (C.Kind == TUserItem::Folder) return PerUserFolderPath(Game(), "kelporan", Name) == Expected;
      if (PerUserFilePath(Game(), "kelporan", Name) != Expected || !C.Beside) return true;
      // The game reads the player's settings and saves the next change in the same file.
      TGameConfig Config(Expected);
      if (Config.GetGameType() != TGameType::GameB || Config.GetSound() != 0) return false;
      Config.ToggleGameType();
      return TGameConfig(Expected).GetGameType() == TGameType::GameA;
    });
    if (Result == 77) GTEST_SKIP() << "no unprivileged player to run as";
    EXPECT_EQ(Result, 0) << "expected " << Expected;
    EXPECT_EQ(fs::exists(Root / "data" / "kelporan"), !C.Beside);
  }
  fs::permissions(Root / "game", fs::perms::all);
  EXPECT_EQ(fs::file_size(Notes), 5u);
}

// A system-wide install (its marker beside the program) keeps the player's items in the data
// folder whoever runs it, root included, even where the program's folder or a file in it
// could be written. With no data folder to be had nothing is kept at all.
TEST_F(UserFilesTest, ASystemWideInstallAlwaysUsesTheDataFolder) {
  std::ofstream(Game() + SystemInstallMarker) << "installed by the package\n";
  { TGameConfig Earlier(Game() + "vodrel.dat"); }
  fs::permissions(Game() + "vodrel.dat", fs::perms(0666));
  ASSERT_TRUE(InstalledSystemWide(Game()));
  EXPECT_FALSE(InstalledSystemWide((Root / "data").string() + "/"));
  std::ofstream(Root / "plain-file") << "x";
  const std::string Data = (Root / "data" / "kelporan").string();
  for (const bool AsPlayer : {false, true}) {
    SCOPED_TRACE(AsPlayer ? "as a player" : "as the test's own user");
    ::setenv("XDG_DATA_HOME", (Root / "data").c_str(), 1);
    auto Body = [&] {
      return PerUserFilePath(Game(), "kelporan", "vodrel.dat") == Data + "/vodrel.dat" &&
             PerUserFolderPath(Game(), "kelporan", "replays") == Data + "/replays" && fs::is_directory(Data);
    };
    const int Result = AsPlayer ? RunAsPlayer(Body) : (Body() ? 0 : 1);
    if (Result == 77) GTEST_SKIP() << "no unprivileged player to run as";
    EXPECT_EQ(Result, 0);
    fs::remove_all(Data);
  }
  // A data folder below a plain file can be made by nobody.
  ::setenv("XDG_DATA_HOME", (Root / "plain-file" / "data").c_str(), 1);
  EXPECT_EQ(PerUserFilePath(Game(), "kelporan", "vodrel.dat"), "");
  EXPECT_EQ(PerUserFolderPath(Game(), "kelporan", "replays"), "");
  EXPECT_EQ(TGameConfig("").GetGameType(), TGameType::GameA);
  EXPECT_EQ(fs::file_size(Game() + "vodrel.dat"), ConfigRecordSize);
  EXPECT_FALSE(fs::exists(Game() + "vodrel.dat.new"));
}

TEST(UserFolders, BaseFoldersFollowTheXdgRules) {
  const char* OldHome = std::getenv("HOME");
  const std::string Saved = OldHome ? OldHome : "";
  ::setenv("HOME", "/home/player/", 1);
  ::setenv("XDG_CONFIG_HOME", "/cfg//", 1);
  ::unsetenv("XDG_DATA_HOME");
  EXPECT_EQ(XdgConfigHome(), "/cfg");
  EXPECT_EQ(XdgDataHome(), "/home/player/.local/share");
  ::setenv("XDG_CONFIG_HOME", "relative", 1);
  EXPECT_EQ(XdgConfigHome(), "/home/player/.config");
  ::unsetenv("XDG_CONFIG_HOME");
  if (OldHome) ::setenv("HOME", Saved.c_str(), 1);
}

}  // namespace
