// The high-score table on the playfield: plates over the water background, the highlighted
// place on its warm ground, damaged entries drawn without harm, and a new picture when the
// table changes.
#include <gtest/gtest.h>

#include <cstring>

#include "scoreboard.h"
#include "spritetestutil.h"

namespace {

constexpr std::uint32_t Foam = 0xE6FBFB, Shallow = 0xBFEFF3, Sun = 0xFFC857;

TScoreTable DefaultTable() {
  TScoreTable T{};
  for (std::size_t I = 0; I < ScoreEntryCount; ++I) WriteScoreEntry(T, I, {"GAME A", 0, 0});
  return T;
}

// A pixel of plate Index that no text covers: its lower left corner inside the rim.
std::uint32_t PlateGround(SDL_Surface* S, int Index) {
  const SDL_Rect P = TScoreBoard::PlateRect(Index);
  return RGBAt(S, P.x + 2, P.y + P.h - 3);
}

class ScoreBoardTest : public ::testing::Test {
 protected:
  void SetUp() override {
    F.AddPicture("pb", 178, 356, 1);
    F.Draw.Initialize();
  }
  TPlayfield F;
  TScoreBoard Board;
};

TEST_F(ScoreBoardTest, PlatesOverTheWaterWithTheHighlightOnItsWarmGround) {
  SDL_Surface* Back = F.Draw.Surface();
  TScoreTable T = DefaultTable();
  WriteScoreEntry(T, 0, {"Mara", 12000, 2});
  for (int Highlight : {0, 3, -1, 10}) {
    SCOPED_TRACE(Highlight);
    FillRGB(Back, 0);
    Board.Draw(Back, F.Pictures.Find("pb"), T, 0, Highlight);
    EXPECT_EQ(RGBAt(Back, 1, 1), PatternColour(0)) << "the water around the plates";
    EXPECT_EQ(RGBAt(Back, 176, 354), PatternColour(0));
    for (int I = 0; I < 10; ++I)
      EXPECT_EQ(PlateGround(Back, I), I == Highlight ? Sun : (I % 2 == 0 ? Foam : Shallow)) << "plate " << I;
  }
}

TEST_F(ScoreBoardTest, DamagedEntriesDrawAndAChangedTableIsDrawnAnew) {
  SDL_Surface* Back = F.Draw.Surface();
  TScoreTable T = DefaultTable();
  // Place 1: a length beyond the field, zero and control bytes, a negative score.
  std::uint8_t* P = T.data() + ScoreEntrySize;
  P[0] = 255;
  std::memset(P + 1, 0, 12);
  P[2] = 9;
  P[3] = 0xFF;
  std::memset(P + 13, 0xFF, 4);
  P[17] = 200;
  // Place 2: the widest name there is and the highest score.
  WriteScoreEntry(T, 2, {"WWWWWWWWWWWW", 999999999, 3});
  Board.Draw(Back, F.Pictures.Find("pb"), T, 0, 2);
  EXPECT_EQ(PlateGround(Back, 2), Sun);
  const SDL_Rect Plate1 = TScoreBoard::PlateRect(1);
  auto Inked = [&](int Index) {
    const SDL_Rect R = TScoreBoard::PlateRect(Index);
    int N = 0;
    for (int Y = R.y + 1; Y < R.y + R.h - 1; ++Y)
      for (int X = R.x + 1; X < R.x + R.w - 1; ++X) N += RGBAt(Back, X, Y) != (Index % 2 ? Shallow : Foam);
    return N;
  };
  const int DamagedInk = Inked(1);
  EXPECT_GT(DamagedInk, 0) << "the damaged entry is shown, with ? for what cannot be";
  EXPECT_EQ(RGBAt(Back, Plate1.x + 2, Plate1.y + Plate1.h - 3), Shallow);

  // The same table again gives the same picture; a changed one a new picture.
  Board.Draw(Back, F.Pictures.Find("pb"), T, 0, 2);
  EXPECT_EQ(Inked(1), DamagedInk);
  WriteScoreEntry(T, 1, {"GAME A", 0, 0});
  Board.Draw(Back, F.Pictures.Find("pb"), T, 0, 2);
  EXPECT_LT(Inked(1), DamagedInk) << "an empty place shows less than an entry";
}

}  // namespace
