// The high-score table on the playfield: plates over the water background, the highlighted
// place on its warm ground, damaged entries drawn without harm, and a new picture when the
// table changes.
#include "scoreboard.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>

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
    Board.Draw(Back, F.Pictures.Find("pb"), T, TGameType::GameA, Highlight);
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
  Board.Draw(Back, F.Pictures.Find("pb"), T, TGameType::GameA, 2);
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
  Board.Draw(Back, F.Pictures.Find("pb"), T, TGameType::GameA, 2);
  EXPECT_EQ(Inked(1), DamagedInk);
  WriteScoreEntry(T, 1, {"GAME A", 0, 0});
  Board.Draw(Back, F.Pictures.Find("pb"), T, TGameType::GameA, 2);
  EXPECT_LT(Inked(1), DamagedInk) << "an empty place shows less than an entry";
}

// The table with the widest text there is: names of the widest letters, descenders, the
// highest score, the empty places of the end, and place 1 lit.
TScoreTable WidestTable() {
  TScoreTable T = DefaultTable();
  const char* Names[] = {"WWWWWWWWWWWW", "@@@@@@@@@@@@", "MMMMMMMMMMMM", "gjpqy gjpqy!",
                         "mmmmmmmmmmmm", "%%%%%%%%%%%%", "WWWWWWWWWWWW", "Mara Reef"};
  for (int I = 0; I < 8; ++I) WriteScoreEntry(T, I, {Names[I], 999999999 - I, std::uint8_t(3 - I % 3)});
  return T;
}

// The pixels where two pictures of the playfield differ.
std::vector<SDL_Point> Differences(SDL_Surface* A, SDL_Surface* B) {
  std::vector<SDL_Point> Out;
  for (int Y = 0; Y < A->h; ++Y)
    for (int X = 0; X < A->w; ++X)
      if (RGBAt(A, X, Y) != RGBAt(B, X, Y)) Out.push_back({X, Y});
  return Out;
}

// A copy of the playfield's picture.
struct TCopy {
  explicit TCopy(SDL_Surface* S) : Surface(SDL_DuplicateSurface(S)) {}
  ~TCopy() { SDL_FreeSurface(Surface); }
  SDL_Surface* Surface;
};

std::uint32_t GroundOf(int Index, int Highlight) {
  return Index == Highlight ? Sun : (Index % 2 == 0 ? Foam : Shallow);
}

TEST_F(ScoreBoardTest, EveryNameAndScoreStaysClearOfTheRimAndThePlayMark) {
  SDL_Surface* Back = F.Draw.Surface();
  const TScoreTable T = WidestTable();
  Board.Draw(Back, F.Pictures.Find("pb"), T, TGameType::GameA, 0);
  TCopy Plain(Back);
  // Where the play marks go, and where the rim of each place goes when it is picked: in the
  // picture without them, those pixels are the plate's bare ground.
  Board.Draw(Back, F.Pictures.Find("pb"), T, TGameType::GameA, 0, -1, 0x3FF);
  for (const SDL_Point& P : Differences(Back, Plain.Surface)) {
    const int Place = ScorePlateAt(P.x, P.y);
    ASSERT_GE(Place, 0);
    EXPECT_EQ(RGBAt(Plain.Surface, P.x, P.y), GroundOf(Place, 0))
        << "text under place " << Place + 1 << "'s play mark at " << P.x << "," << P.y;
  }
  for (int Cursor = 0; Cursor < 10; ++Cursor) {
    SCOPED_TRACE(Cursor);
    Board.Draw(Back, F.Pictures.Find("pb"), T, TGameType::GameA, 0, Cursor);
    const std::vector<SDL_Point> Rim = Differences(Back, Plain.Surface);
    EXPECT_GT(Rim.size(), 300u);
    for (const SDL_Point& P : Rim) {
      EXPECT_EQ(ScorePlateAt(P.x, P.y), Cursor);
      EXPECT_EQ(RGBAt(Plain.Surface, P.x, P.y), GroundOf(Cursor, 0))
          << "text under the rim at " << P.x << "," << P.y;
    }
  }
}

// The contrast of two colours (0xRRGGBB) as the web's accessibility guidelines measure it.
double Contrast(std::uint32_t A, std::uint32_t B) {
  auto Luminance = [](std::uint32_t C) {
    double Sum = 0;
    const double Weights[] = {0.2126, 0.7152, 0.0722};
    for (int I = 0; I < 3; ++I) {
      const double V = ((C >> (16 - 8 * I)) & 0xFF) / 255.0;
      Sum += Weights[I] * (V <= 0.03928 ? V / 12.92 : std::pow((V + 0.055) / 1.055, 2.4));
    }
    return Sum;
  };
  const double La = Luminance(A), Lb = Luminance(B);
  return (std::max(La, Lb) + 0.05) / (std::min(La, Lb) + 0.05);
}

TEST_F(ScoreBoardTest, TheLevelReadsOnEveryGroundOfThePlates) {
  SDL_Surface* Back = F.Draw.Surface();
  TScoreTable T = DefaultTable();
  for (int I = 0; I < 3; ++I) WriteScoreEntry(T, I, {"Anna", 1000, 3});
  // Place 1 lit, place 2 on the ground between foam and aqua, place 3 on foam.
  Board.Draw(Back, F.Pictures.Find("pb"), T, TGameType::GameA, 0);
  for (int Place = 0; Place < 3; ++Place) {
    SCOPED_TRACE(Place);
    // "Lv 3" at the left of the second line: its inked pixels, the most contrasting one.
    const SDL_Rect P = TScoreBoard::PlateRect(Place);
    double Best = 1;
    for (int Y = P.y + P.h / 2; Y < P.y + P.h - 3; ++Y)
      for (int X = P.x + 3; X < P.x + P.w / 3; ++X)
        Best = std::max(Best, Contrast(RGBAt(Back, X, Y), GroundOf(Place, 0)));
    EXPECT_GE(Best, 4.5);
  }
}

TEST_F(ScoreBoardTest, TheTextStaysInFrontOfTheFishSwimmingOverThePlates) {
  const TPictureLook& Fish = F.AddPicture("fish", 40, 24, 1);
  TFrameScene Scene;
  Scene.Clear();
  Scene.Background = &F.Looks.Find("pb");
  Scene.Scores = true;
  Scene.ScoreTable = WidestTable();
  Scene.ScoreHighlight = 0;
  TCopy Bare(F.Paint(Scene));
  // The fish over the names and scores of places 5 to 7.
  for (int Place = 4; Place < 7; ++Place) {
    const SDL_Rect P = TScoreBoard::PlateRect(Place);
    Scene.Sprites.push_back({&Fish, P.x + 20, P.y + 2, 0});
    Scene.Sprites.push_back({&Fish, P.x + P.w - 50, P.y + 6, 0});
  }
  SDL_Surface* Covered = F.Paint(Scene);
  int Text = 0, Hidden = 0;
  for (int Y = 0; Y < Covered->h; ++Y)
    for (int X = 0; X < Covered->w; ++X) {
      const int Place = ScorePlateAt(X, Y);
      const std::uint32_t Was = RGBAt(Bare.Surface, X, Y);
      if (Place < 4 || Place > 6 || Was == GroundOf(Place, 0) || Was == 0x1C6E8C) continue;
      ++Text;
      Hidden += RGBAt(Covered, X, Y) != Was;
    }
  EXPECT_GT(Text, 1000);
  EXPECT_EQ(Hidden, 0) << "of " << Text << " pixels of text";
}

}  // namespace
