// The settings and score store: first run, damaged and odd-sized files, clamping, the
// switches, saves that fail without losing the file, and saves where the file can only be
// written in place.
#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>

#include <grp.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "config.h"
#include "fixtures.h"

namespace fs = std::filesystem;

namespace {

class ConfigTest : public ::testing::Test {
protected:
  void SetUp() override {
    Dir = fs::temp_directory_path() /
          ("kp-config-" + std::to_string(::getpid()) + "-" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(Dir);
    fs::create_directories(Dir);
    Path = (Dir / "vodrel.dat").string();
    SoundAvailable = true;
  }
  void TearDown() override {
    std::error_code Ignored;
    fs::permissions(Dir, fs::perms::owner_all, fs::perm_options::add, Ignored);
    fs::remove_all(Dir);
    SoundAvailable = true;
  }

  TBytes ReadFile() const {
    std::ifstream F(Path, std::ios::binary);
    return TBytes(std::istreambuf_iterator<char>(F), {});
  }
  void WriteFile(const TBytes& B) const {
    std::ofstream F(Path, std::ios::binary | std::ios::trunc);
    F.write(reinterpret_cast<const char*>(B.data()), std::streamsize(B.size()));
  }
  static TBytes Scrambled(TBytes Plain) {
    for (std::size_t I = 0; I < Plain.size() && I < ConfigRecordSize; ++I)
      Plain[I] ^= std::uint8_t(ScrambleKey[I % ScrambleKeyLength]);
    return Plain;
  }
  TBytes PlainFile() const { return Scrambled(ReadFile()); }
  static TBytes Defaults() {
    TBytes D(ConfigRecordSize, 0);
    D[1] = 1;
    for (int T = 0; T < 2; ++T)
      for (int E = 0; E < 10; ++E) {
        std::uint8_t* P = D.data() + 2 + 180 * T + 18 * E;
        P[0] = 6;
        std::memcpy(P + 1, T == 0 ? "GAME A" : "GAME B", 6);
      }
    return D;
  }
  static void SetScore(TBytes& D, int Table, int Entry, std::int32_t Score, std::uint8_t Level) {
    std::uint8_t* P = D.data() + 2 + 180 * Table + 18 * Entry;
    for (int K = 0; K < 4; ++K) P[13 + K] = std::uint8_t(std::uint32_t(Score) >> (8 * K));
    P[17] = Level;
  }
  static std::int32_t Score(const TBytes& D, int Table, int Entry) {
    const std::uint8_t* P = D.data() + 2 + 180 * Table + 18 * Entry + 13;
    return std::int32_t(P[0] | (P[1] << 8) | (P[2] << 16) | (std::uint32_t(P[3]) << 24));
  }
  static int Level(const TBytes& D, int Table, int Entry) { return D[2 + 180 * Table + 18 * Entry + 17]; }

  fs::path Dir;
  std::string Path;
};

TEST_F(ConfigTest, FirstRunWritesTheDefaults) {
  TGameConfig C(Path);
  EXPECT_EQ(C.GetGameType(), 0);
  EXPECT_EQ(C.GetSound(), 1);
  ASSERT_EQ(ReadFile().size(), ConfigRecordSize);
  EXPECT_EQ(PlainFile(), Defaults());
  EXPECT_FALSE(fs::exists(Path + ".new"));
}

TEST_F(ConfigTest, ScramblingZerosGivesTheKeyRepeated) {
  TBytes KeyRepeated(ConfigRecordSize);
  for (std::size_t I = 0; I < ConfigRecordSize; ++I) KeyRepeated[I] = std::uint8_t(ScrambleKey[I % 27]);
  EXPECT_EQ(KeyRepeated[540], std::uint8_t(ScrambleKey[0]));
  EXPECT_EQ(KeyRepeated[541], std::uint8_t(ScrambleKey[1]));
  // A file holding the key repeated is a record of zeros, and a record of zeros is written
  // as the key repeated.
  WriteFile(KeyRepeated);
  TGameConfig C(Path);
  EXPECT_EQ(TBytes(C.Data().begin(), C.Data().end()), TBytes(ConfigRecordSize, 0));
  C.SetSound(0);
  EXPECT_EQ(ReadFile(), KeyRepeated);
  // Scramble is its own inverse.
  C.Scramble();
  EXPECT_EQ(TBytes(C.Data().begin(), C.Data().end()), KeyRepeated);
  C.Scramble();
  EXPECT_EQ(TBytes(C.Data().begin(), C.Data().end()), TBytes(ConfigRecordSize, 0));
}

TEST_F(ConfigTest, ClampsOnlyTheCurrentTable) {
  TBytes D = Defaults();
  SetScore(D, 0, 0, 1000000000, 200);
  SetScore(D, 0, 1, -5, 3);
  SetScore(D, 1, 0, 1000000000, 200);
  WriteFile(Scrambled(D));
  {
    TGameConfig C(Path);
    TBytes M(C.Data().begin(), C.Data().end());
    EXPECT_EQ(Score(M, 0, 0), 999999999);
    EXPECT_EQ(Level(M, 0, 0), 3);
    EXPECT_EQ(Score(M, 0, 1), -5);
    EXPECT_EQ(Score(M, 1, 0), 1000000000);
    EXPECT_EQ(Level(M, 1, 0), 200);
    C.ToggleGameType();  // saves with table 1 current
  }
  TBytes F = PlainFile();
  EXPECT_EQ(F[0], 1);
  EXPECT_EQ(Score(F, 1, 0), 999999999);
  EXPECT_EQ(Level(F, 1, 0), 3);
  EXPECT_EQ(Score(F, 0, 0), 999999999);
}

TEST_F(ConfigTest, DamagedSwitchesNeverLeaveZeroOrOne) {
  // Any byte in the switch places, including a whole file written with another key.
  for (int GameType : {0, 1, 2, 7, 255})
    for (int Sound : {0, 1, 9}) {
      TBytes D = Defaults();
      D[0] = std::uint8_t(GameType);
      D[1] = std::uint8_t(Sound);
      WriteFile(Scrambled(D));
      TGameConfig C(Path);
      EXPECT_EQ(C.GetGameType(), GameType <= 1 ? GameType : 0);
      EXPECT_EQ(C.GetSound(), Sound <= 1 ? Sound : 1);
      // The scores survive the correction.
      EXPECT_EQ(TBytes(C.Data().begin() + 2, C.Data().end()), TBytes(D.begin() + 2, D.end()));
    }
  TBytes Garbage(ConfigRecordSize);
  for (std::size_t I = 0; I < Garbage.size(); ++I) Garbage[I] = std::uint8_t(I * 37 + 11);
  WriteFile(Garbage);
  TGameConfig C(Path);
  EXPECT_LE(C.GetGameType(), 1);
  EXPECT_LE(C.GetSound(), 1);
  C.ToggleGameType();
  EXPECT_LE(C.GetGameType(), 1);
}

TEST_F(ConfigTest, ShortAndLongFiles) {
  TBytes D = Defaults();
  D[0] = 1;
  TBytes Short = Scrambled(D);
  Short.resize(541);
  WriteFile(Short);
  {
    TGameConfig C(Path);
    EXPECT_EQ(C.GetGameType(), 0);  // defaults for the run
    EXPECT_EQ(ReadFile(), Short);   // and the file is not rewritten
    C.SetSound(0);
  }
  EXPECT_EQ(PlainFile().size(), ConfigRecordSize);
  EXPECT_EQ(PlainFile()[1], 0);

  TBytes Long = Scrambled(D);
  Long.resize(600, 0xAB);
  WriteFile(Long);
  TGameConfig C(Path);
  EXPECT_EQ(C.GetGameType(), 1);
  C.ToggleSound();
  EXPECT_EQ(ReadFile().size(), ConfigRecordSize);
}

TEST_F(ConfigTest, SwitchesSaveAtOnce) {
  TGameConfig C(Path);
  C.ToggleGameType();
  EXPECT_EQ(PlainFile()[0], 1);
  C.ToggleGameType();
  EXPECT_EQ(PlainFile()[0], 0);
  C.ToggleSound();
  EXPECT_EQ(PlainFile()[1], 0);
  C.ToggleSound();
  EXPECT_EQ(PlainFile()[1], 1);

  // Without a sound device, toggling always leaves sound off and saves it; start-up's
  // SetSound(0) carries the off switch into the next run.
  SoundAvailable = false;
  C.ToggleSound();
  EXPECT_EQ(C.GetSound(), 0);
  C.ToggleSound();
  EXPECT_EQ(C.GetSound(), 0);
  EXPECT_EQ(PlainFile()[1], 0);
  SoundAvailable = true;
  C.SetSound(1);
  C.SetSound(0);
  EXPECT_EQ(TGameConfig(Path).GetSound(), 0);
}

TEST_F(ConfigTest, AnUnwritableFolderIsNoError) {
  const std::string Missing = (Dir / "no-such-folder" / "vodrel.dat").string();
  TGameConfig C(Missing);
  EXPECT_EQ(C.GetSound(), 1);
  C.ToggleGameType();  // the save fails quietly; memory keeps the change
  EXPECT_EQ(C.GetGameType(), 1);
  EXPECT_FALSE(fs::exists(Missing));
}

TEST_F(ConfigTest, AWriteThatFailsHalfwayKeepsTheOldFile) {
  TBytes D = Defaults();
  SetScore(D, 0, 0, 123456, 2);
  WriteFile(Scrambled(D));
  const TBytes Before = ReadFile();
  // A child process whose files may not grow past 100 bytes toggles the game type.
  pid_t Pid = ::fork();
  ASSERT_GE(Pid, 0);
  if (Pid == 0) {
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit L{100, 100};
    ::setrlimit(RLIMIT_FSIZE, &L);
    TGameConfig C(Path);
    C.ToggleGameType();
    ::_exit(C.GetGameType() == 1 ? 0 : 1);
  }
  int Status = 0;
  ::waitpid(Pid, &Status, 0);
  ASSERT_TRUE(WIFEXITED(Status));
  EXPECT_EQ(WEXITSTATUS(Status), 0);
  EXPECT_EQ(ReadFile(), Before);
  EXPECT_FALSE(fs::exists(Path + ".new"));
  EXPECT_EQ(TGameConfig(Path).GetGameType(), 0);
}

// Runs Body in a child process with the rights of an ordinary player: a test run as root
// drops to the unprivileged "nobody" (uid and gid 65534), for whom file permissions bind.
// Returns the child's exit code: 0 when Body held, 1 when not, 77 when the rights could
// not be dropped or the player cannot reach the file Reach.
int RunAsPlayer(const std::string& Reach, const std::function<bool()>& Body) {
  const pid_t Pid = ::fork();
  if (Pid < 0) return -1;
  if (Pid == 0) {
    if (::geteuid() == 0 && (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0))
      ::_exit(77);
    if (::access(Reach.c_str(), F_OK) != 0) ::_exit(77);
    ::_exit(Body() ? 0 : 1);
  }
  int Status = 0;
  ::waitpid(Pid, &Status, 0);
  return WIFEXITED(Status) ? WEXITSTATUS(Status) : -1;
}

TEST_F(ConfigTest, AReadOnlyFileGivesDefaultsAndStaysAsItIs) {
  TBytes D = Defaults();
  D[0] = 1;
  WriteFile(Scrambled(D));
  fs::permissions(Path, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  const int Result = RunAsPlayer(Path, [&] {
    TGameConfig C(Path);
    const bool Defaulted = C.GetGameType() == 0;
    C.ToggleSound();  // the save is refused quietly
    return Defaulted && C.GetSound() == 0;
  });
  if (Result == 77) GTEST_SKIP() << "no unprivileged player can reach the test folder";
  EXPECT_EQ(Result, 0);
  EXPECT_EQ(ReadFile(), Scrambled(D));
}

// The settings file is writable but no new file can take its place, so the change goes
// into the file itself.
TEST_F(ConfigTest, AFileThatCannotBeReplacedIsWrittenInPlace) {
  struct Case {
    const char* Name;
    fs::perms Folder;
    bool Blocked;  // a folder stands where the new file would be made
    bool NeedsRoot;
  };
  const Case Cases[] = {
      {"the folder takes no new files", fs::perms(0555), false, false},
      {"the new file's name is taken by a folder", fs::perms(0777), true, false},
      // In a sticky folder a player may make files but not replace the owner's.
      {"the new file cannot replace the old", fs::perms(01777), false, true},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    if (C.NeedsRoot && ::geteuid() != 0) continue;
    fs::permissions(Dir, fs::perms::all);
    fs::remove_all(Path + ".new");
    TBytes D = Defaults();
    SetScore(D, 0, 3, 4321, 2);
    TBytes Long = Scrambled(D);
    Long.resize(600, 0xAB);  // a longer file: the save still leaves exactly the record
    WriteFile(Long);
    fs::permissions(Path, fs::perms(0666));
    if (C.Blocked) fs::create_directory(Path + ".new");
    fs::permissions(Dir, C.Folder);

    const int Result = RunAsPlayer(Path, [&] {
      TGameConfig Config(Path);
      Config.ToggleGameType();
      return Config.GetGameType() == 1;
    });
    fs::permissions(Dir, fs::perms::all);
    if (Result == 77) GTEST_SKIP() << "no unprivileged player can reach the test folder";
    EXPECT_EQ(Result, 0);
    TBytes Want = D;
    Want[0] = 1;
    EXPECT_EQ(PlainFile(), Want);
    EXPECT_EQ(fs::is_directory(Path + ".new"), C.Blocked);
    EXPECT_EQ(fs::exists(Path + ".new"), C.Blocked) << "no new file is left behind";
  }
}

}  // namespace
