// Where the game keeps its settings file: beside the program when the player may write
// there, otherwise in the player's data folder, made on demand.
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "config.h"
#include "userfiles.h"

namespace fs = std::filesystem;

namespace {

// Runs Body in a child with an ordinary player's rights (a root run drops to nobody, for
// whom folder permissions bind). 0 when Body held, 1 when not, 77 when rights could not be
// dropped.
int RunAsPlayer(const std::function<bool()>& Body) {
  const pid_t Pid = ::fork();
  if (Pid < 0) return -1;
  if (Pid == 0) {
    if (::geteuid() == 0 && (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0))
      ::_exit(77);
    ::_exit(Body() ? 0 : 1);
  }
  int Status = 0;
  ::waitpid(Pid, &Status, 0);
  return WIFEXITED(Status) ? WEXITSTATUS(Status) : -1;
}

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
    if (V) ::setenv(Name, V->c_str(), 1); else ::unsetenv(Name);
  }
  std::string Game() const { return (Root / "game").string() + "/"; }
  fs::path Root;
  std::optional<std::string> SavedHome, SavedData;
};

TEST_F(UserFilesTest, AWritableProgramFolderKeepsTheFileBesideTheProgram) {
  ::setenv("XDG_DATA_HOME", (Root / "data").c_str(), 1);
  const int Result = RunAsPlayer([&] {
    return PerUserFilePath(Game(), "kelporan", "vodrel.dat") == Game() + "vodrel.dat";
  });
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
      int Before = 0;
      {
        TGameConfig Config(Path);
        Before = Config.GetGameType();
        Config.ToggleGameType();
      }
      return C.Expected + "/" == Game() || TGameConfig(Path).GetGameType() == 1 - Before;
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
