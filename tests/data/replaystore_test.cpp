// The replays folder: ten replays kept in step with ten entries as games push each other
// out, the index's form, damaged and crafted indexes (no replays, no file touched), entries
// that changed under their replay, and folders where nothing can be kept.
#include "replaystore.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>

#include "replay_fixtures.h"
#include "runasplayer.h"
#include "testfolder.h"

namespace fs = std::filesystem;

namespace {

// One of each per game type, reached by the game type or its place.
template <typename T>
struct TByType {
  T Of[2];
  T& operator[](TGameType Type) { return Of[GameTypeIndex(Type)]; }
  const T& operator[](TGameType Type) const { return Of[GameTypeIndex(Type)]; }
  T& operator[](int I) { return Of[I]; }
  const T& operator[](int I) const { return Of[I]; }
};

TScoreTable EmptyTable(TGameType Type) {
  TScoreTable T{};
  for (std::size_t I = 0; I < ScoreEntryCount; ++I) WriteScoreEntry(T, I, {DefaultScoreName(Type), 0, 0});
  return T;
}

std::string Slurp(const fs::path& P) {
  std::ifstream F(P, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(F), {});
}

void Put(const fs::path& P, const std::string& Bytes) {
  std::ofstream F(P, std::ios::binary | std::ios::trunc);
  F << Bytes;
}

// Every file under Dir (recursively) with its bytes.
std::map<std::string, std::string> Snapshot(const fs::path& Dir) {
  std::map<std::string, std::string> Out;
  for (const auto& E : fs::recursive_directory_iterator(Dir))
    if (fs::is_regular_file(E.symlink_status())) Out[fs::relative(E.path(), Dir).string()] = Slurp(E.path());
  return Out;
}

class ReplayStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Dir = TestFolder("kp-replaystore-");
    fs::remove_all(Dir);
    fs::create_directories(Dir);
    Folder = Dir / "replays";
    Tables[0] = EmptyTable(TGameType::GameA);
    Tables[1] = EmptyTable(TGameType::GameB);
  }
  void TearDown() override {
    std::error_code Ignored;
    fs::permissions(Dir, fs::perms::owner_all, fs::perm_options::add, Ignored);
    fs::permissions(Folder, fs::perms::owner_all, fs::perm_options::add, Ignored);
    fs::remove_all(Dir);
  }

  // A game of Type by Name ends with Score: it goes in the table as the game would put it
  // there, and its replay is kept. Returns the place (-1: none).
  int Play(TReplayStore& Store, TGameType Type, const std::string& Name, std::int32_t Score) {
    const std::uint32_t Seed = NextSeed++;
    const int Place = Enter(Type, Name, Score, Seed);
    if (Place >= 0) {
      std::string Why;
      EXPECT_TRUE(Store.Keep(Type, Place, Tables[Type], MakeReplay(Type, Seed, Score), Why)) << Why;
    }
    return Place;
  }
  // A game goes in the table with no replay: the store does not hear of it, or (Store given)
  // hears that it has none.
  int PlayUnseen(TGameType Type, const std::string& Name, std::int32_t Score, TReplayStore* Store = nullptr) {
    const int Place = Enter(Type, Name, Score, 0);
    if (Place >= 0 && Store) Store->Follow(Type, Place, Tables[Type]);
    return Place;
  }
  int Enter(TGameType Type, const std::string& Name, std::int32_t Score, std::uint32_t Seed) {
    const int Place = InsertScore(Tables[Type], Type, {Name, Score, 2});
    if (Place >= 0) {
      SeedAt[Type].insert(SeedAt[Type].begin() + Place, Seed);
      SeedAt[Type].pop_back();
    }
    return Place;
  }
  void ResetTable(TGameType Type) {
    Tables[Type] = EmptyTable(Type);
    SeedAt[Type].assign(ScoreEntryCount, 0);
  }

  // Every entry with a replay finds the game that took its place, the others find none, and
  // the folder holds exactly those files, the index and Others.
  void ExpectInStep(const TReplayStore& Store, std::set<std::string> Others = {}) {
    std::set<std::string> Linked;
    for (TGameType Type : {TGameType::GameA, TGameType::GameB}) {
      // The places with a replay say so all at once.
      std::uint16_t Entries = 0;
      for (int Place = 0; Place < int(ScoreEntryCount); ++Place)
        if (SeedAt[Type][std::size_t(Place)] != 0)
          Entries = static_cast<std::uint16_t>(Entries | (1u << Place));
      EXPECT_EQ(Store.PlacesWithReplays(Type, Tables[Type]), Entries) << "type " << int(Type);
      for (int Place = 0; Place < int(ScoreEntryCount); ++Place) {
        SCOPED_TRACE("type " + std::to_string(GameTypeIndex(Type)) + " place " + std::to_string(Place));
        const TScoreEntry Entry = ReadScoreEntry(Tables[Type], std::size_t(Place));
        TReplay Found;
        if (SeedAt[Type][std::size_t(Place)] == 0) {
          EXPECT_EQ(Store.FileOf(Type, Place, Tables[Type]), "");
          continue;
        }
        ASSERT_TRUE(Store.Find(Type, Place, Tables[Type], Found)) << Entry.Name;
        EXPECT_EQ(Found.Seed, SeedAt[Type][std::size_t(Place)]) << Entry.Name;
        EXPECT_EQ(Found.FinalScore, Entry.Score);
        Linked.insert(fs::path(Store.FileOf(Type, Place, Tables[Type])).filename().string());
      }
    }
    Linked.insert(ReplayIndexName);
    Linked.insert(Others.begin(), Others.end());
    EXPECT_EQ(FilesOnDisk(), Linked)
        << "only the current entries' files and the index, no new files left behind";
  }

  std::set<std::string> FilesOnDisk() const {
    std::set<std::string> Out;
    for (const auto& E : fs::directory_iterator(Folder)) Out.insert(E.path().filename().string());
    return Out;
  }

  fs::path Dir, Folder;
  TByType<TScoreTable> Tables;
  // The seed of the game at each place of each table; 0 where it has no replay.
  TByType<std::vector<std::uint32_t>> SeedAt = {
      {std::vector<std::uint32_t>(ScoreEntryCount, 0), std::vector<std::uint32_t>(ScoreEntryCount, 0)}};
  std::uint32_t NextSeed = 1000;
};

TEST_F(ReplayStoreTest, TenReplaysStayInStepWithTenEntries) {
  TReplayStore Store(Folder.string());
  // Scores in an order that puts new entries at the top, the bottom, the middle and below
  // an equal score; the tables fill and then push out their lowest entries.
  const std::int32_t Scores[] = {500, 900, 100,  700, 700, 300, 1000, 50,   650,  800,
                                 400, 120, 2000, 700, 90,  850, 5,    1500, 3000, 60};
  int Game = 0;
  for (std::int32_t Score : Scores) {
    for (TGameType Type : {TGameType::GameA, TGameType::GameB}) {
      const std::string Name = "P" + std::to_string(Game++);
      Play(Store, Type, Name, Type == TGameType::GameA ? Score : 3100 - Score);
      ExpectInStep(Store);
      if (HasFailure()) return;
    }
  }
  EXPECT_EQ(Store.Rows().size(), 20u);
  // A game that takes no place keeps nothing.
  EXPECT_EQ(Play(Store, TGameType::GameA, "LOW", 1), -1);
  ExpectInStep(Store);
  const std::string Index = Slurp(Folder / ReplayIndexName);
  EXPECT_EQ(Index.substr(0, Index.find('\n')), "kelporan replay index 1");
  EXPECT_EQ(fs::status(Folder).permissions() & fs::perms::all, fs::perms::owner_all);
}

// The index falls behind the table whenever an entry goes in without it: a replays folder
// that could not be written, a game that was not recorded whole, a program killed before its
// index took its name, another player's game on a shared settings file. Every entry still in
// the table keeps its replay all the same, equal entries included, and only the files of
// the games pushed out go.
TEST_F(ReplayStoreTest, EveryEntryKeepsItsReplayWhenTheIndexFellBehind) {
  TReplayStore Store(Folder.string());
  const std::int32_t Scores[] = {100, 200, 300, 400, 600, 600, 700, 800, 900, 1000};
  for (std::size_t I = 0; I < 10; ++I)
    Play(Store, TGameType::GameA, Scores[I] == 600 ? "TWIN" : "P" + std::to_string(Scores[I]), Scores[I]);
  Play(Store, TGameType::GameB, "OTHER", 50);
  ExpectInStep(Store);
  const std::string IndexBefore = Slurp(Folder / ReplayIndexName);

  // Two games go in unseen, at the top and among the twins: five entries move down.
  PlayUnseen(TGameType::GameA, "X1", 5000);
  PlayUnseen(TGameType::GameA, "TWIN", 600);
  ASSERT_EQ(Slurp(Folder / ReplayIndexName), IndexBefore);
  // Still found where they are now (the files of the two pushed out are still there).
  const std::set<std::string> Files = FilesOnDisk();
  for (TGameType Type : {TGameType::GameA, TGameType::GameB})
    for (int Place = 0; Place < int(ScoreEntryCount); ++Place) {
      TReplay Found;
      if (SeedAt[Type][std::size_t(Place)] == 0) continue;
      ASSERT_TRUE(Store.Find(Type, Place, Tables[Type], Found)) << "place " << Place;
      EXPECT_EQ(Found.Seed, SeedAt[Type][std::size_t(Place)]) << "place " << Place;
    }

  // The next game that is kept puts the index right and deletes only the three files of the
  // games that have left: the two pushed out unseen and the one it pushes out itself.
  Play(Store, TGameType::GameA, "NEW", 750);
  ExpectInStep(Store);
  EXPECT_EQ(FilesOnDisk().size(), Files.size() - 2);
  for (const TReplayIndexRow& Row : Store.Rows())
    EXPECT_EQ(ReadScoreEntry(Tables[Row.Type], std::size_t(Row.Place)).Name, Row.Name)
        << "rows at their places";

  // A game with no replay: the index follows the table at once.
  PlayUnseen(TGameType::GameA, "X2", 450, &Store);
  ExpectInStep(Store);
  // An equal game, its replay kept, goes in below it: the replay stays with the newer one,
  // at the next start too.
  PlayUnseen(TGameType::GameA, "TOP", 9000, &Store);
  Play(Store, TGameType::GameA, "TOP", 9000);
  ExpectInStep(Store);
  Store.Tidy(Tables[0], Tables[1]);
  ExpectInStep(Store);
}

TEST_F(ReplayStoreTest, TheIndexFormRoundTripsAnyStoredName) {
  const std::vector<TReplayIndexRow> Rows = {
      {TGameType::GameA, 0, "ANNA", 12400, "game-a_0012400_ANNA_20261216-101502.kpreplay"},
      {TGameType::GameA, 9, "", 1, "a.kpreplay"},
      {TGameType::GameB, 4, " 100% odd  ", 999999999, "b-2.kpreplay"},
      {TGameType::GameB, 5, std::string("\0\xFF\n\r%%", 6), 7, "c.kpreplay"},
  };
  const std::string Text = FormatReplayIndex(Rows);
  std::vector<TReplayIndexRow> Back;
  ASSERT_TRUE(ParseReplayIndex(Text, Back)) << Text;
  EXPECT_TRUE(Back == Rows);
  EXPECT_NE(Text.find("\n0 1 12400 game-a_0012400_ANNA_20261216-101502.kpreplay ANNA\n"), std::string::npos);
  EXPECT_NE(Text.find("\n1 6 7 c.kpreplay %00%FF%0A%0D%25%25\n"), std::string::npos) << Text;
}

TEST_F(ReplayStoreTest, FileNamesAreReadableAndSafe) {
  ::setenv("TZ", "UTC", 1);
  ::tzset();
  const std::time_t When = 1797415502;  // 2026-12-16 10:05:02 UTC
  struct TCase {
    TGameType Type;
    std::int32_t Score;
    std::string Name;
    const char* File;
  } Cases[] = {
      {TGameType::GameA, 12400, "ANNA", "game-a_0012400_ANNA_20261216-100502.kpreplay"},
      {TGameType::GameB, 999999999, "Jo-Ann 2", "game-b_999999999_Jo-Ann_2_20261216-100502.kpreplay"},
      {TGameType::GameA, 5, "../../etc", "game-a_0000005_______etc_20261216-100502.kpreplay"},
      {TGameType::GameA, 5, "a.b/c\\d\xC3\xA9", "game-a_0000005_a_b_c_d___20261216-100502.kpreplay"},
      {TGameType::GameA, 5, "", "game-a_0000005_noname_20261216-100502.kpreplay"},
  };
  for (const TCase& C : Cases) {
    const std::string File = ReplayFileName(C.Type, C.Score, C.Name, When);
    EXPECT_EQ(File, C.File);
    EXPECT_TRUE(IsReplayFileName(File));
  }
  for (const char* Bad : {"", ".kpreplay", "../x.kpreplay", "a/b.kpreplay", ".hidden.kpreplay",
                          "x.kpreplay.new", "index", "a b.kpreplay", "x..kpreplay", "/etc/passwd"})
    EXPECT_FALSE(IsReplayFileName(Bad)) << Bad;

  // A name that is taken gets a counter.
  fs::create_directories(Folder);
  const std::string Name = ReplayFileName(TGameType::GameA, 1, "A", When);
  EXPECT_EQ(FreeReplayPath(Folder.string(), Name), (Folder / Name).string());
  Put(Folder / Name, "x");
  const std::string Second = FreeReplayPath(Folder.string(), Name);
  EXPECT_EQ(fs::path(Second).filename(), "game-a_0000001_A_20261216-100502-2.kpreplay");
  Put(Second, "x");
  EXPECT_EQ(fs::path(FreeReplayPath(Folder.string(), Name)).filename(),
            "game-a_0000001_A_20261216-100502-3.kpreplay");
  ::unsetenv("TZ");
  ::tzset();
}

// A damaged, foreign or crafted index links nothing, hides nothing in the table and touches
// no file as it is read; the next game mends it.
TEST_F(ReplayStoreTest, ADamagedIndexLinksNothingUntilItIsMended) {
  TReplayStore Store(Folder.string());
  for (int I = 0; I < 4; ++I)
    Play(Store, I % 2 ? TGameType::GameB : TGameType::GameA, "P" + std::to_string(I), 100 * (I + 1));
  ExpectInStep(Store);
  const std::string Good = Slurp(Folder / ReplayIndexName);
  std::vector<TReplayIndexRow> Rows;
  ASSERT_TRUE(ParseReplayIndex(Good, Rows));
  auto Sealed = [](const std::vector<std::string>& Lines) {
    std::string Text;
    for (const std::string& L : Lines) Text += L + "\n";
    char Crc[9];
    std::snprintf(
        Crc, sizeof Crc, "%08lx",
        crc32(crc32(0L, Z_NULL, 0), reinterpret_cast<const Bytef*>(Text.data()), uInt(Text.size())));
    return Text + "crc32 " + Crc + "\n";
  };
  const std::size_t RowsAt = Good.find('\n', Good.find("entries")) + 1;
  const std::string FirstRow = Good.substr(RowsAt, Good.find('\n', RowsAt) - RowsAt);
  std::string Flipped = Good;
  Flipped[Good.find("P0")] = 'Q';
  // Eleven rows of one type, all else in form.
  std::vector<std::string> Eleven = {"kelporan replay index 1", "entries 11"};
  for (int P = 1; P <= 11; ++P)
    Eleven.push_back("0 " + std::to_string(P) + " 1 f" + std::to_string(P) + ".kpreplay X");
  std::vector<std::string> ElevenAlt = Eleven;
  ElevenAlt[12] = "0 10 1 g.kpreplay X";

  struct TCase {
    const char* What;
    std::string Text;
  } Cases[] = {
      {"empty", ""},
      {"cut after the heading", Good.substr(0, Good.find('\n') + 1)},
      {"cut inside a row", Good.substr(0, Good.find(FirstRow) + 5)},
      {"cut before the checksum's end", Good.substr(0, Good.size() - 3)},
      {"no last newline", Good.substr(0, Good.size() - 1)},
      {"newer version", Sealed({"kelporan replay index 2", "entries 0"})},
      {"checksum does not match", Flipped},
      {"huge count", Sealed({"kelporan replay index 1", "entries 4000000000", FirstRow})},
      {"count beyond the rows", Sealed({"kelporan replay index 1", "entries 20", FirstRow})},
      {"count below the rows", Sealed({"kelporan replay index 1", "entries 0", FirstRow})},
      {"count with a leading zero", Sealed({"kelporan replay index 1", "entries 01", FirstRow})},
      {"eleven places of one type", Sealed(Eleven)},
      {"eleven rows, a place twice", Sealed(ElevenAlt)},
      {"place 0", Sealed({"kelporan replay index 1", "entries 1", "0 0 100 a.kpreplay P0"})},
      {"place 11", Sealed({"kelporan replay index 1", "entries 1", "0 11 100 a.kpreplay P0"})},
      {"type 2", Sealed({"kelporan replay index 1", "entries 1", "2 1 100 a.kpreplay P0"})},
      {"negative score", Sealed({"kelporan replay index 1", "entries 1", "0 1 -100 a.kpreplay P0"})},
      {"score beyond the counter",
       Sealed({"kelporan replay index 1", "entries 1", "0 1 1000000000 a.kpreplay P0"})},
      {"name too long", Sealed({"kelporan replay index 1", "entries 1", "0 1 100 a.kpreplay ABCDEFGHIJKLM"})},
      {"name escaped needlessly", Sealed({"kelporan replay index 1", "entries 1", "0 1 100 a.kpreplay %41"})},
      {"a file twice",
       Sealed({"kelporan replay index 1", "entries 2", "0 1 100 a.kpreplay P0", "1 1 100 a.kpreplay P1"})},
      {"CRLF lines", Sealed({"kelporan replay index 1\r", "entries 0\r"})},
      {"rows after the checksum", Good + FirstRow + "\n"},
  };
  // Files the crafted indexes below point at: none may go.
  Put(Dir / "vodrel.dat", "settings");
  Put(Dir / "victim.kpreplay", "not the game's");
  Put(Folder / "notes.txt", "mine");
  const char* Escapes[] = {"../victim.kpreplay", "../vodrel.dat", "/etc/passwd",    "index",
                           ".hidden.kpreplay",   "notes.txt",     "a%2Fb.kpreplay", "sub/x.kpreplay"};
  std::vector<TCase> All(std::begin(Cases), std::end(Cases));
  for (const char* File : Escapes)
    All.push_back(
        {File, Sealed({"kelporan replay index 1", "entries 1", std::string("0 1 100 ") + File + " P0"})});
  All.push_back({"a huge file", std::string(MaxReplayIndexSize + 1, '\n')});

  for (const TCase& C : All) {
    SCOPED_TRACE(C.What);
    Put(Folder / ReplayIndexName, C.Text);
    std::vector<TReplayIndexRow> Parsed;
    EXPECT_FALSE(ParseReplayIndex(C.Text, Parsed));
    EXPECT_TRUE(Parsed.empty());
    const auto Before = Snapshot(Dir);
    const TScoreTable Saved[2] = {Tables[0], Tables[1]};
    for (TGameType Type : {TGameType::GameA, TGameType::GameB}) {
      EXPECT_EQ(Store.PlacesWithReplays(Type, Tables[Type]), 0);
      for (int Place = 0; Place < int(ScoreEntryCount); ++Place) {
        TReplay Out;
        EXPECT_EQ(Store.FileOf(Type, Place, Tables[Type]), "");
        EXPECT_FALSE(Store.Find(Type, Place, Tables[Type], Out));
      }
    }
    EXPECT_EQ(Snapshot(Dir), Before);
    EXPECT_EQ(Tables[0], Saved[0]);
    EXPECT_EQ(Tables[1], Saved[1]);
  }

  // The next game that takes a place mends the index: the files of its game type that the
  // damaged index lost go back to their entries. The next start does the same for the other
  // type. Nothing else in the folder or beside it is touched.
  Put(Folder / ReplayIndexName, Flipped);
  const auto Before = Snapshot(Dir);
  ASSERT_EQ(Play(Store, TGameType::GameA, "NEW", 50), 2);
  EXPECT_EQ(Store.PlacesWithReplays(TGameType::GameA, Tables[0]), 0b111);
  EXPECT_EQ(Store.PlacesWithReplays(TGameType::GameB, Tables[1]), 0);
  Store.Tidy(Tables[0], Tables[1]);
  ExpectInStep(Store, {"notes.txt"});
  for (const auto& [Path, Bytes] : Before) {
    if (Path != "replays/index") {
      EXPECT_EQ(Slurp(Dir / Path), Bytes) << Path;
    }
  }
}

TEST_F(ReplayStoreTest, AnEntryThatChangedHasNoReplay) {
  TReplayStore Store(Folder.string());
  Play(Store, TGameType::GameA, "ANNA", 900);
  Play(Store, TGameType::GameA, "BO", 500);
  Play(Store, TGameType::GameB, "CY", 700);
  ExpectInStep(Store);
  TReplay Out;

  // The settings file replaced: another name, or another score, at the same place.
  TScoreTable Renamed = Tables[0];
  WriteScoreEntry(Renamed, 0, {"ANNB", 900, 2});
  EXPECT_EQ(Store.FileOf(TGameType::GameA, 0, Renamed), "");
  EXPECT_FALSE(Store.Find(TGameType::GameA, 0, Renamed, Out));
  EXPECT_EQ(Store.PlacesWithReplays(TGameType::GameA, Renamed) & 1, 0);
  EXPECT_EQ(Store.PlacesWithReplays(TGameType::GameA, Renamed) & 2, 2);
  EXPECT_TRUE(Store.Find(TGameType::GameA, 1, Renamed, Out)) << "the others keep theirs";
  TScoreTable Rescored = Tables[0];
  WriteScoreEntry(Rescored, 0, {"ANNA", 901, 2});
  EXPECT_FALSE(Store.Find(TGameType::GameA, 0, Rescored, Out));
  // The table reset: no entry has a replay, and the other game type's are untouched.
  for (int Place = 0; Place < 10; ++Place)
    EXPECT_FALSE(Store.Find(TGameType::GameA, Place, EmptyTable(TGameType::GameA), Out));
  EXPECT_FALSE(Store.Find(TGameType::GameB, 0, Tables[0], Out))
      << "one type's table does not open the other's replays";

  // A replay file swapped for another game's, or damaged: the entry has none.
  const std::string AnnaFile = Store.FileOf(TGameType::GameA, 0, Tables[0]);
  const std::string BoFile = Store.FileOf(TGameType::GameA, 1, Tables[0]);
  const std::string AnnaBytes = Slurp(AnnaFile);
  Put(AnnaFile, Slurp(BoFile));
  EXPECT_FALSE(Store.Find(TGameType::GameA, 0, Tables[0], Out));
  Put(AnnaFile, AnnaBytes.substr(0, AnnaBytes.size() - 1));
  EXPECT_FALSE(Store.Find(TGameType::GameA, 0, Tables[0], Out));
  fs::remove(AnnaFile);
  EXPECT_EQ(Store.FileOf(TGameType::GameA, 0, Tables[0]), "");
  Put(AnnaFile, AnnaBytes);

  // A game on a reset table (the settings file replaced) takes the games the table no longer
  // holds out of the index, but keeps their files: they may come back, and do at the next
  // start. The other game type's replay is left alone throughout.
  const TScoreTable Saved = Tables[0];
  const std::vector<std::uint32_t> SavedSeeds = SeedAt[0];
  const std::string Anna = fs::path(AnnaFile).filename().string(), Bo = fs::path(BoFile).filename().string();
  ResetTable(TGameType::GameA);
  Play(Store, TGameType::GameA, "DEE", 300);
  ExpectInStep(Store, {Anna, Bo});
  const std::string Dee = fs::path(Store.FileOf(TGameType::GameA, 0, Tables[0])).filename().string();
  Tables[0] = Saved;
  SeedAt[0] = SavedSeeds;
  Store.Tidy(Tables[0], Tables[1]);
  ExpectInStep(Store, {Dee});

  // Once ten better games have taken the table, the files of those that left it go.
  for (int I = 0; I < 10; ++I) Play(Store, TGameType::GameA, "Q" + std::to_string(I), 2000 + I);
  ExpectInStep(Store);
}

// At start the store takes away what a run killed halfway left (new files that never took
// their names), links a replay written just before such a kill to its entry, deletes files
// no index names once their games have left the table, and leaves alone what is not its own.
TEST_F(ReplayStoreTest, AtStartTheFolderIsMended) {
  TReplayStore Store(Folder.string());
  Play(Store, TGameType::GameA, "ANNA", 900);
  Play(Store, TGameType::GameA, "BO", 500);
  const std::string IndexBefore = Slurp(Folder / ReplayIndexName);
  // Killed between writing the next entry's replay and giving the new index its name.
  Play(Store, TGameType::GameA, "CY", 700);
  const std::string IndexAfter = Slurp(Folder / ReplayIndexName);
  Put(Folder / ReplayIndexName, IndexBefore);
  Put(Folder / "index.new", IndexAfter.substr(0, 40));
  Put(Folder / "game-a_0000700_CY_20261216-101502.kpreplay.new", "KPREP");
  // A game the table no longer holds although it could (a settings file from elsewhere),
  // and one that has certainly left: pushed out by ten better games, unseen.
  Put(Folder / "game-b_0000300_ZED_20261216-101502.kpreplay",
      EncodeReplay(MakeReplay(TGameType::GameB, 7, 300)));
  Put(Folder / "game-b_0000010_OLD_20261216-101502.kpreplay",
      EncodeReplay(MakeReplay(TGameType::GameB, 8, 10)));
  for (int I = 0; I < 10; ++I) PlayUnseen(TGameType::GameB, "B" + std::to_string(I), 100 + 50 * I);
  // Not the store's own: names it never makes, a folder, links.
  Put(Dir / "outside.kpreplay", "someone's");
  fs::create_directories(Folder / "keep.kpreplay.new");
  Put(Folder / "notes.new", "mine");
  Put(Folder / "victim.kpreplay", "not the game's");
  fs::create_symlink(Dir / "outside.kpreplay", Folder / "game-b_0000001_LINK_20261216-101502.kpreplay");

  Store.Tidy(Tables[0], Tables[1]);
  ExpectInStep(Store, {"game-b_0000300_ZED_20261216-101502.kpreplay", "keep.kpreplay.new", "notes.new",
                       "victim.kpreplay", "game-b_0000001_LINK_20261216-101502.kpreplay"});
  EXPECT_EQ(Slurp(Dir / "outside.kpreplay"), "someone's");

  // An index of a newer version of the game is its own: nothing is mended, nothing kept.
  const std::string Newer = "kelporan replay index 2\nwhatever it holds\n";
  Put(Folder / ReplayIndexName, Newer);
  PlayUnseen(TGameType::GameA, "DEE", 1000);
  const auto Before = Snapshot(Dir);
  Store.Tidy(Tables[0], Tables[1]);
  std::string Why;
  const int Place = InsertScore(Tables[0], TGameType::GameA, {"EVE", 2000, 2});
  EXPECT_FALSE(Store.Keep(TGameType::GameA, Place, Tables[0], MakeReplay(TGameType::GameA, 9, 2000), Why));
  EXPECT_NE(Why.find("newer version"), std::string::npos) << Why;
  Store.Follow(TGameType::GameA, Place, Tables[0]);
  EXPECT_EQ(Snapshot(Dir), Before);
}

TEST_F(ReplayStoreTest, WhereNothingCanBeKeptKeepFailsCleanly) {
  const TReplay Game = MakeReplay(TGameType::GameA, 1, 400);
  WriteScoreEntry(Tables[0], 0, {"ANNA", 400, 2});
  std::string Why;
  TReplay Out;

  TReplayStore Nowhere("");
  EXPECT_FALSE(Nowhere.Keep(TGameType::GameA, 0, Tables[0], Game, Why));
  EXPECT_FALSE(Nowhere.Find(TGameType::GameA, 0, Tables[0], Out));

  TReplayStore Missing((Dir / "no-such-folder" / "replays").string());
  EXPECT_FALSE(Missing.Keep(TGameType::GameA, 0, Tables[0], Game, Why));
  EXPECT_NE(Why.find("cannot be made"), std::string::npos) << Why;
  EXPECT_FALSE(fs::exists(Dir / "no-such-folder"));

  Put(Folder, "a file where the folder goes");
  TReplayStore NotAFolder(Folder.string());
  EXPECT_FALSE(NotAFolder.Keep(TGameType::GameA, 0, Tables[0], Game, Why));
  EXPECT_EQ(Slurp(Folder), "a file where the folder goes");
  fs::remove(Folder);

  TReplayStore Store(Folder.string());
  TReplay Other = Game;
  Other.FinalScore = 401;
  EXPECT_FALSE(Store.Keep(TGameType::GameA, 0, Tables[0], Other, Why)) << "not the game of that entry";
  EXPECT_FALSE(Store.Keep(TGameType::GameB, 0, Tables[0], Game, Why)) << "not the game of that entry";
  EXPECT_FALSE(Store.Keep(TGameType::GameA, 10, Tables[0], Game, Why));

  // A read-only folder: nothing is written, the index stays as it was.
  ASSERT_TRUE(Store.Keep(TGameType::GameA, 0, Tables[0], Game, Why)) << Why;
  const auto Before = Snapshot(Dir);
  fs::permissions(Dir, fs::perms::all);
  fs::permissions(Folder, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                              fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
  const int Result = RunAsPlayer([&] {
    TScoreTable Table = Tables[0];
    InsertScore(Table, TGameType::GameA, {"BO", 800, 2});
    std::string ChildWhy;
    TReplay Found;
    return !Store.Keep(TGameType::GameA, 0, Table, MakeReplay(TGameType::GameA, 2, 800), ChildWhy) &&
           ChildWhy.find("Permission denied") != std::string::npos &&
           Store.Find(TGameType::GameA, 0, Tables[0], Found);
  });
  fs::permissions(Folder, fs::perms::owner_all);
  if (Result == 77) GTEST_SKIP() << "the rights of an ordinary player could not be taken";
  EXPECT_EQ(Result, 0);
  EXPECT_EQ(Snapshot(Dir), Before);
}

// A leftover new index that is a link to someone's file is replaced, never written through.
TEST_F(ReplayStoreTest, TheIndexIsWrittenAtomically) {
  TReplayStore Store(Folder.string());
  Play(Store, TGameType::GameB, "ANNA", 100);
  Put(Dir / "notes.txt", "mine");
  fs::create_symlink(Dir / "notes.txt", Folder / "index.new");
  Play(Store, TGameType::GameB, "BO", 200);
  EXPECT_EQ(Slurp(Dir / "notes.txt"), "mine");
  ExpectInStep(Store);
}

}  // namespace
