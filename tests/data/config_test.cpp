// The settings and score store: first run, damaged and odd-sized files, clamping, the
// switches, saves that fail without losing the file, saves where the file can only be
// written in place, links that a save must never write through, and the new file a save cut
// off leaves behind.
#include "config.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>

#include "fixtures.h"
#include "runasplayer.h"
#include "testfolder.h"

namespace fs = std::filesystem;

namespace {

class ConfigTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Dir = TestFolder("kp-config-");
    fs::remove_all(Dir);
    fs::create_directories(Dir);
    Path = (Dir / "vodrel.dat").string();
  }
  void TearDown() override {
    std::error_code Ignored;
    fs::permissions(Dir, fs::perms::owner_all, fs::perm_options::add, Ignored);
    fs::remove_all(Dir);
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
  EXPECT_EQ(C.GetGameType(), TGameType::GameA);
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
      EXPECT_EQ(GameTypeIndex(C.GetGameType()), GameType <= 1 ? GameType : 0);
      EXPECT_EQ(C.GetSound(), Sound <= 1 ? Sound : 1);
      // The scores survive the correction.
      EXPECT_EQ(TBytes(C.Data().begin() + 2, C.Data().end()), TBytes(D.begin() + 2, D.end()));
    }
  TBytes Garbage(ConfigRecordSize);
  for (std::size_t I = 0; I < Garbage.size(); ++I) Garbage[I] = std::uint8_t(I * 37 + 11);
  WriteFile(Garbage);
  TGameConfig C(Path);
  EXPECT_LE(GameTypeIndex(C.GetGameType()), 1);
  EXPECT_LE(C.GetSound(), 1);
  C.ToggleGameType();
  EXPECT_LE(GameTypeIndex(C.GetGameType()), 1);
}

TEST_F(ConfigTest, ShortAndLongFiles) {
  TBytes D = Defaults();
  D[0] = 1;
  TBytes Short = Scrambled(D);
  Short.resize(541);
  WriteFile(Short);
  {
    TGameConfig C(Path);
    EXPECT_EQ(C.GetGameType(), TGameType::GameA);  // defaults for the run
    EXPECT_EQ(ReadFile(), Short);                  // and the file is not rewritten
    C.SetSound(0);
  }
  EXPECT_EQ(PlainFile().size(), ConfigRecordSize);
  EXPECT_EQ(PlainFile()[1], 0);

  TBytes Long = Scrambled(D);
  Long.resize(600, 0xAB);
  WriteFile(Long);
  TGameConfig C(Path);
  EXPECT_EQ(C.GetGameType(), TGameType::GameB);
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
  C.SetSoundAvailable(false);
  C.ToggleSound();
  EXPECT_EQ(C.GetSound(), 0);
  C.ToggleSound();
  EXPECT_EQ(C.GetSound(), 0);
  EXPECT_EQ(PlainFile()[1], 0);
  EXPECT_TRUE(TGameConfig(Path).SoundAvailable()) << "a run's sound device is not kept in the file";
  C.SetSoundAvailable(true);
  C.SetSound(1);
  C.SetSound(0);
  EXPECT_EQ(TGameConfig(Path).GetSound(), 0);
}

TEST_F(ConfigTest, AnUnwritableFolderIsNoError) {
  const std::string Missing = (Dir / "no-such-folder" / "vodrel.dat").string();
  TGameConfig C(Missing);
  EXPECT_EQ(C.GetSound(), 1);
  C.ToggleGameType();  // the save fails quietly; memory keeps the change
  EXPECT_EQ(C.GetGameType(), TGameType::GameB);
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
    ::_exit(C.GetGameType() == TGameType::GameB ? 0 : 1);
  }
  int Status = 0;
  ::waitpid(Pid, &Status, 0);
  ASSERT_TRUE(WIFEXITED(Status));
  EXPECT_EQ(WEXITSTATUS(Status), 0);
  EXPECT_EQ(ReadFile(), Before);
  EXPECT_FALSE(fs::exists(Path + ".new"));
  EXPECT_EQ(TGameConfig(Path).GetGameType(), TGameType::GameA);
}

TEST_F(ConfigTest, AReadOnlyFileGivesDefaultsAndStaysAsItIs) {
  TBytes D = Defaults();
  D[0] = 1;
  WriteFile(Scrambled(D));
  fs::permissions(Path, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  const int Result = RunAsPlayer(Path, [&] {
    TGameConfig C(Path);
    const bool Defaulted = C.GetGameType() == TGameType::GameA;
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
      return Config.GetGameType() == TGameType::GameB;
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

// A settings file that is a link: reading goes through it, but a save replaces the name
// vodrel.dat in its folder and never the file the link points to, which must survive byte
// for byte. The new file's own name may be a link too.
TEST_F(ConfigTest, ASaveNeverWritesThroughALink) {
  TBytes Record = Defaults();
  Record[0] = 1;
  SetScore(Record, 1, 0, 777, 2);
  const TBytes Notes = {'m', 'y', ' ', 'n', 'o', 't', 'e', 's', '\n'};
  struct Case {
    const char* Name;
    const char* LinkName;  // the name in the game's folder that is a link
    bool TargetIsRecord;   // the link reaches a settings record rather than the notes
    bool FolderReadOnly;   // the folder takes no new files (only the file could be written)
  };
  const Case Cases[] = {
      {"vodrel.dat links to the player's notes", "vodrel.dat", false, false},
      {"vodrel.dat links to a settings record", "vodrel.dat", true, false},
      {"the new file's name links to the player's notes", "vodrel.dat.new", false, false},
      {"vodrel.dat links to the notes in a read-only folder", "vodrel.dat", false, true},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    fs::permissions(Dir, fs::perms::all);
    for (const auto& Item : fs::directory_iterator(Dir)) fs::remove_all(Item.path());
    const fs::path Outside = Dir / "outside";
    fs::create_directory(Outside);
    fs::permissions(Outside, fs::perms::all);
    const std::string Target = (Outside / "notes.txt").string();
    const TBytes Before = C.TargetIsRecord ? Scrambled(Record) : Notes;
    {
      std::ofstream F(Target, std::ios::binary);
      F.write(reinterpret_cast<const char*>(Before.data()), std::streamsize(Before.size()));
    }
    fs::permissions(Target, fs::perms(0666));
    // A link in the new file's place is made once the store has started (which clears that
    // name), as someone sharing the folder could.
    const bool LinkAfterStart = std::string(C.LinkName) == "vodrel.dat.new";
    if (!LinkAfterStart) fs::create_symlink(Target, Dir / C.LinkName);
    if (C.FolderReadOnly) fs::permissions(Dir, fs::perms(0555));

    const int Result = RunAsPlayer(Target, [&] {
      TGameConfig Config(Path);
      // Reading through the link stays: a record it reaches is the player's settings.
      if (Config.GetGameType() != (C.TargetIsRecord ? TGameType::GameB : TGameType::GameA)) return false;
      if (LinkAfterStart) {
        std::error_code Error;
        fs::create_symlink(Target, Dir / C.LinkName, Error);
        if (Error) return false;
      }
      Config.ToggleSound();
      Config.ToggleGameType();
      return true;
    });
    fs::permissions(Dir, fs::perms::all);
    if (Result == 77) GTEST_SKIP() << "no unprivileged player can reach the test folder";
    EXPECT_EQ(Result, 0);
    std::ifstream F(Target, std::ios::binary);
    EXPECT_EQ(TBytes(std::istreambuf_iterator<char>(F), {}), Before) << "the linked file is untouched";
    EXPECT_FALSE(fs::exists(fs::symlink_status(Path + ".new"))) << "no new file and no link is left behind";
    if (C.FolderReadOnly) {
      // Nothing can take the name's place, and the link is not written through: no save.
      EXPECT_TRUE(fs::is_symlink(Path));
      continue;
    }
    // The name vodrel.dat is now a plain file holding the changed record.
    ASSERT_FALSE(fs::is_symlink(Path));
    TBytes Want = C.TargetIsRecord ? Record : Defaults();
    Want[0] = C.TargetIsRecord ? 0 : 1;
    Want[1] = 0;
    EXPECT_EQ(PlainFile(), Want);
  }
}

// A save killed at any moment leaves the record whole; the new file it may leave behind is
// gone as soon as the store is made again, and a later save never trips over it.
TEST_F(ConfigTest, ASaveCutOffLeavesNoNewFileForLong) {
  { TGameConfig Make(Path); }
  int LeftBehind = 0;
  for (int Try = 0; Try < 60; ++Try) {
    const pid_t Pid = ::fork();
    ASSERT_GE(Pid, 0);
    if (Pid == 0) {
      TGameConfig C(Path);
      for (;;) C.ToggleGameType();
    }
    ::usleep(useconds_t(200 + (Try * 397) % 3000));
    ::kill(Pid, SIGKILL);
    ::waitpid(Pid, nullptr, 0);
    if (fs::exists(Path + ".new")) ++LeftBehind;
    ASSERT_EQ(fs::file_size(Path), ConfigRecordSize) << "try " << Try;
    TGameConfig Next(Path);
    EXPECT_FALSE(fs::exists(Path + ".new")) << "try " << Try;
    EXPECT_LE(GameTypeIndex(Next.GetGameType()), 1);
  }
  // Seen on most tries; what matters is that none outlives the next start.
  RecordProperty("LeftBehind", LeftBehind);

  // A leftover whose mode would refuse writing is replaced all the same.
  {
    std::ofstream F(Path + ".new");
    F << "half a record";
  }
  fs::permissions(Path + ".new", fs::perms::owner_read);
  TGameConfig C(Path);
  EXPECT_FALSE(fs::exists(Path + ".new"));
  C.ToggleSound();
  EXPECT_EQ(ReadFile().size(), ConfigRecordSize);
  EXPECT_FALSE(fs::exists(Path + ".new"));
}

// A store with nowhere to keep its file (an installed game whose player has no data folder)
// runs on the defaults and writes nothing anywhere.
TEST_F(ConfigTest, AnEmptyPathKeepsNothing) {
  const fs::path Before = fs::current_path();
  fs::current_path(Dir);
  {
    TGameConfig C("");
    EXPECT_EQ(C.GetGameType(), TGameType::GameA);
    C.ToggleGameType();
    EXPECT_EQ(C.GetGameType(), TGameType::GameB);
  }
  fs::current_path(Before);
  EXPECT_TRUE(fs::is_empty(Dir));
}

}  // namespace
