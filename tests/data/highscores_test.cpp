// The high-score tables: where a score goes in, how names are kept and shown, damaged tables,
// and the tables in the settings file (saved at once, the third table and the layout
// untouched, the entry kept for the run when the file cannot be written).
#include "highscores.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "config.h"
#include "testfolder.h"

namespace fs = std::filesystem;

namespace {

struct TRowSpec {
  std::string Name;
  std::int32_t Score;
  std::uint8_t Level;
};

// A Game A table: the given entries first, then default places.
TScoreTable TableOf(const std::vector<TRowSpec>& Rows) {
  TScoreTable T{};
  for (std::size_t I = 0; I < ScoreEntryCount; ++I)
    WriteScoreEntry(T, I,
                    I < Rows.size() ? TScoreEntry{Rows[I].Name, Rows[I].Score, Rows[I].Level}
                                    : TScoreEntry{"GAME A", 0, 0});
  return T;
}

std::vector<std::string> Listing(const TScoreTable& T) {
  std::vector<std::string> Out;
  for (std::size_t I = 0; I < ScoreEntryCount; ++I) {
    TScoreEntry E = ReadScoreEntry(T, I);
    Out.push_back(E.Name + ":" + std::to_string(E.Score) + ":" + std::to_string(E.Level));
  }
  return Out;
}

TEST(HighScores, InsertionRules) {
  const std::vector<TRowSpec> Full = {{"A", 900, 3}, {"B", 800, 3}, {"C", 700, 2}, {"D", 600, 2},
                                      {"E", 500, 2}, {"F", 400, 1}, {"G", 300, 1}, {"H", 200, 1},
                                      {"I", 100, 1}, {"J", 50, 1}};
  struct TCase {
    const char* What;
    std::vector<TRowSpec> Before;
    std::int32_t Score;
    int Place;                     // -1: the table stays as it was
    std::vector<std::string> Top;  // the first entries after
  } Cases[] = {
      {"first game on a fresh table", {}, 400, 0, {"NEW:400:2", "GAME A:0:0"}},
      {"below the taken places, above the empty ones",
       {{"A", 900, 3}},
       400,
       1,
       {"A:900:3", "NEW:400:2", "GAME A:0:0"}},
      {"equal score goes below the older entry",
       {{"A", 900, 3}, {"B", 400, 1}},
       400,
       2,
       {"A:900:3", "B:400:1", "NEW:400:2"}},
      {"a score of 0 takes no place", {}, 0, -1, {"GAME A:0:0"}},
      {"full table: beating the lowest", Full, 60, 9, {"A:900:3"}},
      {"full table: equal to the lowest is not enough", Full, 50, -1, {"A:900:3"}},
      {"full table: a new best pushes the lowest out", Full, 1000, 0, {"NEW:1000:2", "A:900:3", "B:800:3"}},
      {"the highest score there is", Full, 999999999, 0, {"NEW:999999999:2", "A:900:3"}},
      {"a table out of order is sorted when an entry goes in",
       {{"low", 10, 1}, {"GAME A", 0, 0}, {"high", 90, 1}},
       50,
       1,
       {"high:90:1", "NEW:50:2", "low:10:1", "GAME A:0:0"}},
      {"a negative score sinks below the new one",
       {{"neg", -5, 1}, {"pos", 5, 1}},
       3,
       1,
       {"pos:5:1", "NEW:3:2", "neg:-5:1", "GAME A:0:0"}},
      {"a real entry named like the default one counts",
       {{"GAME A", 100, 1}},
       50,
       1,
       {"GAME A:100:1", "NEW:50:2"}},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.What);
    TScoreTable T = TableOf(C.Before);
    const TScoreTable Before = T;
    EXPECT_EQ(PlaceForScore(T, TGameType::GameA, C.Score), C.Place);
    EXPECT_EQ(InsertScore(T, TGameType::GameA, TScoreEntry{"NEW", C.Score, 2}), C.Place);
    if (C.Place < 0) {
      EXPECT_EQ(T, Before) << "untouched";
    }
    const std::vector<std::string> After = Listing(T);
    for (std::size_t I = 0; I < C.Top.size(); ++I) EXPECT_EQ(After[I], C.Top[I]) << "place " << I;
  }
  // The lowest entry of a full table drops out.
  TScoreTable T = TableOf(Full);
  InsertScore(T, TGameType::GameA, TScoreEntry{"NEW", 1000, 2});
  EXPECT_EQ(Listing(T).back(), "I:100:1");
}

TEST(HighScores, EmptyPlacesBelongToTheirGameType) {
  TScoreTable B{};
  for (std::size_t I = 0; I < ScoreEntryCount; ++I) WriteScoreEntry(B, I, {"GAME B", 0, 0});
  EXPECT_TRUE(IsEmptyPlace(ReadScoreEntry(B, 0), TGameType::GameB));
  EXPECT_FALSE(IsEmptyPlace(ReadScoreEntry(B, 0), TGameType::GameA));
  EXPECT_EQ(InsertScore(B, TGameType::GameB, TScoreEntry{"X", 1, 1}), 0);
  EXPECT_EQ(Listing(B)[1], "GAME B:0:0");
}

TEST(HighScores, NamesAreKeptPrintableAndShortWithTheDefaultForNothing) {
  struct TCase {
    std::string Typed, Kept;
  } Cases[] = {
      {"Mara", "Mara"},
      {"ABCDEFGHIJKL", "ABCDEFGHIJKL"},      // a full name
      {"ABCDEFGHIJKLMNOP", "ABCDEFGHIJKL"},  // cut to 12
      {"      ", "Dflt"},                    // spaces only
      {"", "Dflt"},
      {"  Bo Ray  ", "Bo Ray"},                        // spaces at the ends dropped
      {std::string("A\0B\tC\x7F\xC3\xA9", 8), "ABC"},  // control, delete and non-ASCII bytes
      {"ABCDEFGHIJK  Z", "ABCDEFGHIJK"},               // no space left at the end after the cut
  };
  for (const TCase& C : Cases) EXPECT_EQ(CleanScoreName(C.Typed, "Dflt"), C.Kept) << C.Typed;
}

TEST(HighScores, ADamagedEntryReadsAndShowsSafely) {
  TScoreTable T = TableOf({});
  std::uint8_t* P = T.data();
  P[0] = 200;  // a length beyond the field
  const char Bytes[12] = {'O', 'K', 0, 7, '\n', char(0xFF), 'x', 'y', 'z', '1', '2', '3'};
  std::memcpy(P + 1, Bytes, 12);
  P[13] = 0xFB, P[14] = 0xFF, P[15] = 0xFF, P[16] = 0xFF;  // -5
  P[17] = 200;
  const TScoreEntry E = ReadScoreEntry(T, 0);
  EXPECT_EQ(E.Name.size(), 12u);
  EXPECT_EQ(PrintableName(E.Name), "OK????xyz123");
  EXPECT_EQ(E.Score, -5);
  EXPECT_EQ(E.Level, 200);
  // Moved whole when the table is sorted: its bytes stay as they were.
  EXPECT_EQ(InsertScore(T, TGameType::GameA, TScoreEntry{"NEW", 10, 1}), 0);
  EXPECT_EQ(std::memcmp(T.data() + ScoreEntrySize + 1, Bytes, 12), 0);
  EXPECT_EQ(T[ScoreEntrySize], 200);
}

class HighScoreFile : public ::testing::Test {
 protected:
  void SetUp() override {
    Dir = TestFolder("kp-highscores-");
    fs::remove_all(Dir);
    fs::create_directories(Dir);
    Path = (Dir / "vodrel.dat").string();
  }
  void TearDown() override { fs::remove_all(Dir); }
  std::vector<std::uint8_t> ReadFile() const {
    std::ifstream F(Path, std::ios::binary);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(F), {});
  }
  fs::path Dir;
  std::string Path;
};

TEST_F(HighScoreFile, AnEntryIsSavedAtOnceAndReadBackInItsPlaceOnly) {
  std::vector<std::uint8_t> Before;
  {
    TGameConfig C(Path);
    Before = ReadFile();
    TScoreTable T = C.GetScoreTable(TGameType::GameB);
    ASSERT_EQ(InsertScore(T, TGameType::GameB, TScoreEntry{"Mara", 999999999, 3}), 0);
    C.SetScoreTable(TGameType::GameB, T);
  }
  const std::vector<std::uint8_t> After = ReadFile();
  ASSERT_EQ(After.size(), ConfigRecordSize);
  // Only Game B's table changed on disk; the switches, Game A's and the third table did not.
  const std::size_t B0 = ScoreTablesOffset + ScoreTableSize, B1 = B0 + ScoreTableSize;
  for (std::size_t I = 0; I < ConfigRecordSize; ++I)
    if (I < B0 || I >= B1) {
      ASSERT_EQ(After[I], Before[I]) << "byte " << I;
    }
  TGameConfig Again(Path);
  const TScoreTable T = Again.GetScoreTable(TGameType::GameB);
  EXPECT_EQ(Listing(T)[0], "Mara:999999999:3");
  EXPECT_EQ(Listing(T)[1], "GAME B:0:0");
  EXPECT_EQ(Listing(Again.GetScoreTable(TGameType::GameA))[0], "GAME A:0:0");
  EXPECT_EQ(DefaultScoreName(TGameType::GameA), "GAME A");
  EXPECT_EQ(DefaultScoreName(TGameType::GameB), "GAME B");
}

TEST_F(HighScoreFile, AFileThatCannotBeWrittenKeepsTheEntryForTheRun) {
  // A folder where the file should be: nothing can be written there, whatever the rights.
  fs::create_directories(Path);
  TGameConfig C(Path);
  TScoreTable T = C.GetScoreTable(TGameType::GameA);
  InsertScore(T, TGameType::GameA, TScoreEntry{"Stays", 1200, 1});
  C.SetScoreTable(TGameType::GameA, T);
  EXPECT_EQ(Listing(C.GetScoreTable(TGameType::GameA))[0], "Stays:1200:1");
  EXPECT_TRUE(fs::is_directory(Path));
  EXPECT_FALSE(fs::exists(Path + ".new"));
}

}  // namespace
