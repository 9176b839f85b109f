// The side panels painted on real image controls from small BMP pictures made here. The
// panels show the values given to them; the running game deals the pieces (tests/core).
#include "panels.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

#include "binutil.h"
#include "piecegen.h"
#include "random.h"
#include "vclcontrols.h"
#include "vclgraphics.h"

namespace {

// A 24-bit bottom-up Windows BMP of W x H pixels; Pixel gives 0x00BBGGRR per (x, y).
std::vector<std::uint8_t> MakeBmp(int W, int H, const std::function<TColor(int, int)>& Pixel) {
  // A BMP row is padded to a multiple of 4 bytes: 17 pixels take 51 bytes, and (51 + 3) & ~3 gives
  // 52.
  int Stride = (W * 3 + 3) & ~3;
  // The 54 bytes before the pixels are the 14-byte file header and the 40-byte info header.
  std::uint32_t DataSize = static_cast<std::uint32_t>(Stride * H), FileSize = 54 + DataSize;
  std::vector<std::uint8_t> B(FileSize, 0);
  // Header fields are little-endian, so they are written byte by byte and do not depend on the
  // host's byte order.
  auto Put16 = [&](int At, std::uint32_t V) {
    B[At] = V & 0xFF;
    B[At + 1] = (V >> 8) & 0xFF;
  };
  auto Put32 = [&](int At, std::uint32_t V) {
    Put16(At, V & 0xFFFF);
    Put16(At + 2, V >> 16);
  };
  B[0] = 'B';
  B[1] = 'M';
  Put32(2, FileSize);
  // The offset of the pixels, then the info header: its size, width, height, one plane, 24 bits. A
  // positive height means the rows are stored bottom-up. Fields not written stay zero from the
  // vector's fill, among them the compression field at 30, where zero means uncompressed.
  Put32(10, 54);
  Put32(14, 40);
  Put32(18, static_cast<std::uint32_t>(W));
  Put32(22, static_cast<std::uint32_t>(H));
  Put16(26, 1);
  Put16(28, 24);
  Put32(34, DataSize);
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) {
      TColor C = Pixel(x, y);
      // Picture row 0 goes last in the file. With H = 28, y = 0 lands 27 strides after the header
      // and y = 27 directly after it.
      std::size_t At = 54 + static_cast<std::size_t>((H - 1 - y) * Stride + x * 3);
      // BMP stores each pixel as blue, green, red, the reverse of the RGBColor argument order.
      B[At] = GetBValue(C);
      B[At + 1] = GetGValue(C);
      B[At + 2] = GetRValue(C);
    }
  return B;
}

void AddItem(TBinList& Items, const std::string& Name, const std::vector<std::uint8_t>& Bytes) {
  tbinitem& Item = Items.items().Add();
  Item.setname(UpperItemName(Name));
  Item.bin().WriteBuffer(Bytes.data(), Bytes.size());
}

// The backgrounds, gauge colours and small-block colours all differ, so a single pixel read back
// tells which picture it came from.
constexpr TColor NextBack = RGBColor(0, 0, 160);
constexpr TColor ScoreBack = RGBColor(200, 220, 240);
constexpr TColor LowColour = RGBColor(230, 230, 230);
constexpr TColor HighColour = RGBColor(0, 120, 255);
constexpr TColor Magenta = RGBColor(255, 0, 255);
// Small block i is a solid colour with a magenta top-left pixel (its transparent colour).
TColor SmallColour(int i) { return RGBColor(static_cast<std::uint8_t>(40 + 30 * i), 200, 0); }

// The tests change Mode directly and then ask for a repaint; changing it here paints nothing by
// itself.
struct TModeStub : IGameModeSource {
  TGameMode Mode = gmPlay;
  TGameMode CurrentGameMode() const override { return Mode; }
};

// Panel pictures the size of their image controls, and the controls themselves.
struct PanelsTest : ::testing::Test {
  // These members outlive the panels, which are locals of each test body and hold on to the list's
  // pictures, the mode source or the controls only while the test runs.
  TBinList Items;
  TModeStub Mode;
  TImage NextImg{nullptr}, ScoreImg{nullptr}, LevelImg{nullptr}, TempImg{nullptr};

  void SetUp() override {
    AddItem(Items, "frnextbox", MakeBmp(79, 78, [](int, int) { return NextBack; }));
    // Seven 15-pixel blocks side by side make the width of 105. The magenta pixel is repeated at x
    // 0, 15, 30 and so on, because each block needs its own transparent corner.
    AddItem(Items, "frsmallblock", MakeBmp(105, 15, [](int x, int y) {
              return x % 15 == 0 && y == 0 ? Magenta : SmallColour(x / 15);
            }));
    AddItem(Items, "frscorebox", MakeBmp(94, 28, [](int, int) { return ScoreBack; }));
    AddItem(Items, "frlevelbox", MakeBmp(49, 28, [](int, int) { return ScoreBack; }));
    AddItem(Items, "frtemplow", MakeBmp(17, 121, [](int, int) { return LowColour; }));
    AddItem(Items, "frtemphigh", MakeBmp(17, 121, [](int, int) { return HighColour; }));
    NextImg.SetBounds(0, 0, 79, 78);
    ScoreImg.SetBounds(298, 165, 94, 28);
    LevelImg.SetBounds(320, 217, 49, 28);
    TempImg.SetBounds(397, 72, 17, 121);
  }
  // A piece as the game deals it from the given seed.
  static TBlock Dealt(std::uint32_t Seed, TGameType GameType) {
    // A fresh generator per call makes the result depend on the seed and game type alone. The
    // tests rely on this: seed 2024 deals the Game B column "421" and seed 14 the straight four.
    TRandom Rng(Seed);
    return GeneratePiece(GameType, Rng);
  }
  static TColor At(TImage& Img, int X, int Y) { return Img.Canvas()->Pixels(X, Y); }
};

// Every small-block colour the panel shows, cell by cell, at the given grid origin.
std::string ShownCells(TImage& Img, const TBlock& Piece, int X0, int Y0) {
  std::string Cells;
  for (int cy = 0; cy < Piece.Height; ++cy)
    for (int cx = 0; cx < Piece.Width; ++cx) {
      // Each cell is 15 pixels wide, so + 7 reads its centre, well away from the transparent
      // corner at its top left.
      TColor C = Img.Canvas()->Pixels(X0 + cx * 15 + 7, Y0 + cy * 15 + 7);
      char Ch = ' ';
      // Block picture i stands for the digit i + 1, so the result can be compared with the piece's
      // Cells string. A pixel of any other colour gives a space, which is also how an empty cell
      // is written.
      for (int i = 0; i < 7; ++i)
        if (C == SmallColour(i)) Ch = static_cast<char>('1' + i);
      Cells += Ch;
    }
  return Cells;
}

TEST_F(PanelsTest, NextBoxShowsOnlyItsBackgroundUntilGivenAPiece) {
  TNextBox Box(&NextImg, Items, Mode);
  EXPECT_EQ(Box.Piece().Width, 0);
  Box.Draw();
  for (int Y = 0; Y < 78; Y += 7)
    for (int X = 0; X < 79; X += 7) ASSERT_EQ(At(NextImg, X, Y), NextBack) << X << " " << Y;
}

TEST_F(PanelsTest, NextBoxCentresTheGameBColumn) {
  TNextBox Box(&NextImg, Items, Mode);
  Box.SetPiece(Dealt(2024, TGameType::GameB));
  EXPECT_EQ(Box.Piece().Cells, "421");
  // The column is 15 x 45 in a 79 x 78 box: (79 - 15) / 2 = 32 and (78 - 45) / 2 = 16.5, cut to
  // 16. It covers x 32 to 46 and y 16 to 60, and the checks below probe just inside and just
  // outside those edges.
  EXPECT_EQ(ShownCells(NextImg, Box.Piece(), 32, 16), "421");
  EXPECT_EQ(At(NextImg, 32 + 7, 46 + 14), SmallColour(0)) << "bottom block ends at y 60";
  EXPECT_EQ(At(NextImg, 32 + 7, 61), NextBack);
  EXPECT_EQ(At(NextImg, 31, 30), NextBack);
  EXPECT_EQ(At(NextImg, 47, 30), NextBack);
  EXPECT_EQ(At(NextImg, 32, 16), NextBack) << "the small blocks' magenta is transparent";
}

TEST_F(PanelsTest, NextBoxCentresTheStraightPieceAndIgnoresOffsets) {
  TNextBox Box(&NextImg, Items, Mode);
  Box.SetPiece(Dealt(14, TGameType::GameA));  // the straight four
  ASSERT_EQ(Box.Piece().Width, 4);
  // Four blocks in a row measure 60 x 15, so the origin is (79 - 60) / 2 = 9.5, cut to 9, and (78
  // - 15) / 2 = 31.5, cut to 31. The blocks cover x 9 to 68; pixels 8 and 69 must be background.
  EXPECT_EQ(ShownCells(NextImg, Box.Piece(), 9, 31), Box.Piece().Cells);
  EXPECT_EQ(At(NextImg, 8, 38), NextBack);
  EXPECT_EQ(At(NextImg, 69, 38), NextBack);
}

TEST_F(PanelsTest, NextBoxShowsOnlyItsBackgroundOnTitleAndWinScreens) {
  TNextBox Box(&NextImg, Items, Mode);
  Box.SetPiece(Dealt(2024, TGameType::GameB));
  struct Case {
    TGameMode Mode;
    bool ShowsPiece;
  };
  for (Case C : {Case{gmTitle, false}, Case{gmWin, false}, Case{gmPlay, true}, Case{gmPaused, true},
                 Case{gmGameOver, true}}) {
    Mode.Mode = C.Mode;
    Box.Draw();
    // Pixel (39, 38) is the centre of the column's middle block: 32 + 7 and 16 + 15 + 7.
    EXPECT_EQ(At(NextImg, 39, 38) != NextBack, C.ShowsPiece) << "mode " << int(C.Mode);
  }
}

TEST_F(PanelsTest, NextBoxRepaintsWithEachNewPiece) {
  TNextBox Box(&NextImg, Items, Mode);
  const TBlock Straight = Dealt(14, TGameType::GameA), Column = Dealt(2024, TGameType::GameB);
  Box.SetPiece(Straight);
  // x 16 lies in the straight four's first block but left of the column, which starts at x 32, so
  // it shows whether the old piece was wiped.
  EXPECT_NE(At(NextImg, 9 + 7, 38), NextBack);
  Box.SetPiece(Column);
  EXPECT_EQ(Box.Piece(), Column);
  EXPECT_EQ(At(NextImg, 9 + 7, 38), NextBack) << "nothing of the straight four is left";
  EXPECT_EQ(ShownCells(NextImg, Column, 32, 16), "421");
}

TEST_F(PanelsTest, MissingPictureIsAnError) {
  TBinList Empty;
  EXPECT_THROW(TNextBox(&NextImg, Empty, Mode), Exception);
  EXPECT_THROW(TTempBox(&TempImg, Empty, Mode), Exception);
}

// The bounding box of the text's black pixels on a number panel.
struct TInk {
  // The inverted start values let the first black pixel set all four edges. Right stays -1 when
  // none is found, which is what Any tests. The edges are inclusive.
  int Left = 1 << 20, Top = 1 << 20, Right = -1, Bottom = -1;
  bool Any() const { return Right >= 0; }
};
// Only pure black counts, so blended edge pixels of smoothed text are left out of the box.
TInk InkOf(TImage& Img) {
  TInk Ink;
  for (int y = 0; y < Img.Height(); ++y)
    for (int x = 0; x < Img.Width(); ++x)
      if (Img.Canvas()->Pixels(x, y) == clBlack) {
        Ink.Left = std::min(Ink.Left, x);
        Ink.Right = std::max(Ink.Right, x);
        Ink.Top = std::min(Ink.Top, y);
        Ink.Bottom = std::max(Ink.Bottom, y);
      }
  return Ink;
}

TEST_F(PanelsTest, NumberPanelsClampTheirValues) {
  TScoreBox Score(&ScoreImg, Items, Mode);
  TLevelBox Level(&LevelImg, Items, Mode);
  EXPECT_EQ(Score.Score(), 0);
  EXPECT_EQ(Level.Level(), 1);
  // The last value does not fit in 32 bits: narrowed before clamping it would become 705032704, a
  // valid-looking score, instead of the 999999999 limit.
  for (auto [In, Out] : std::vector<std::pair<long long, int>>{{-5, 0},
                                                               {0, 0},
                                                               {1234, 1234},
                                                               {999999999, 999999999},
                                                               {1000000000, 999999999},
                                                               {5000000000, 999999999}}) {
    Score.SetScore(In);
    EXPECT_EQ(Score.Score(), Out) << In;
  }
  for (auto [In, Out] :
       std::vector<std::pair<int, int>>{{0, 1}, {-1, 1}, {1, 1}, {2, 2}, {3, 3}, {7, 3}, {255, 3}}) {
    Level.SetLevel(In);
    EXPECT_EQ(Level.Level(), Out) << In;
  }
}

TEST_F(PanelsTest, NumberPanelsCentreBlackBoldTextAtY7ExceptOnTheTitle) {
  TScoreBox Score(&ScoreImg, Items, Mode);
  Score.SetScore(123456);
  TInk Ink = InkOf(ScoreImg);
  ASSERT_TRUE(Ink.Any());
  EXPECT_GE(Ink.Top, 7);
  EXPECT_LE(Ink.Bottom, 7 + 13 + 3);
  // Centred: the ink sits within a pixel or two of the middle of the 94-pixel panel.
  EXPECT_NEAR((Ink.Left + Ink.Right + 1) / 2.0, 47.0, 2.0);
  EXPECT_EQ(At(ScoreImg, 0, 0), ScoreBack) << "the clear brush leaves the panel picture";

  TLevelBox Level(&LevelImg, Items, Mode);
  Level.SetLevel(2);
  TInk LevelInk = InkOf(LevelImg);
  ASSERT_TRUE(LevelInk.Any());
  // The panel is 49 pixels wide, so its middle is 24.5. The + 1 turns the inclusive right edge
  // into an exclusive one before halving.
  EXPECT_NEAR((LevelInk.Left + LevelInk.Right + 1) / 2.0, 24.5, 2.0);

  Mode.Mode = gmTitle;
  Score.Redraw();
  Level.Redraw();
  EXPECT_FALSE(InkOf(ScoreImg).Any());
  EXPECT_FALSE(InkOf(LevelImg).Any());
}

TEST(ScoreText, GroupsByThousands) {
  struct Case {
    long long Value;
    const char* Separator;
    const char* Text;
  };
  // The values sit on both sides of the first group boundary, 999 and 1000. The last separator, a
  // narrow no-break space, takes several bytes in UTF-8, so the separator has to be handled as a
  // string and not as one character.
  const Case Cases[] = {
      {0, ",", "0"},
      {999, ",", "999"},
      {1000, ",", "1,000"},
      {123456, ".", "123.456"},
      {999999999, ",", "999,999,999"},
      {1234567, "\u202f", "1\u202f234\u202f567"},
  };
  for (const Case& C : Cases) EXPECT_EQ(FormatThousands(C.Value, C.Separator), C.Text);
}

TEST(ScoreText, FallsBackToACommaWhenTheLocaleHasNoSeparator) {
  const char* Saved = std::getenv("LC_ALL");
  // The value is copied because setenv may invalidate the pointer from getenv. Saved itself is
  // used later only to tell an unset variable from an empty one, so that the environment is
  // restored exactly for later tests.
  std::string Keep = Saved ? Saved : "";
  setenv("LC_ALL", "C", 1);
  EXPECT_EQ(UserThousandSeparator(), ",");
  setenv("LC_ALL", "xx_NOWHERE.UTF-8", 1);  // a locale that does not exist
  EXPECT_EQ(UserThousandSeparator(), ",");
  if (Saved)
    setenv("LC_ALL", Keep.c_str(), 1);
  else
    unsetenv("LC_ALL");
}

TEST(Gauge, LevelLineRoundsHalvesToEven) {
  struct Case {
    int H, Temperature, Y;
  };
  // The line is H minus the rounded fill height, so Y counts down from the top: 10 * 25 / 100 =
  // 2.5 rounds to 2 and gives 8. Rounding halves up would give 7 there, and 60 instead of 61 for
  // the 121-pixel gauge at 50.
  const Case Cases[] = {
      {121, 0, 121}, {121, 100, 0}, {121, 50, 61},  // 60.5 -> 60
      {10, 25, 8},                                  // 2.5 -> 2
      {10, 35, 6},                                  // 3.5 -> 4
      {121, 7, 113},                                // 8.47 -> 8
  };
  for (const Case& C : Cases)
    EXPECT_EQ(GaugeLevelLine(C.H, C.Temperature), C.Y) << C.H << " " << C.Temperature;
}

TEST_F(PanelsTest, GaugeFillsFromTheBottomWithADottedRedLine) {
  TTempBox Temp(&TempImg, Items, Mode);
  // Reads one pixel column from top to bottom as letters: low picture, high picture, red line. Any
  // other colour becomes '?' and fails the comparison.
  auto Column = [&](int X) {
    std::string S;
    for (int y = 0; y < 121; ++y) {
      TColor C = At(TempImg, X, y);
      S += C == LowColour ? 'l' : C == HighColour ? 'h' : C == RGBColor(255, 0, 0) ? 'r' : '?';
    }
    return S;
  };
  // 0: the line lies below the picture and nothing of the full-heat picture shows.
  EXPECT_EQ(Column(0), std::string(121, 'l'));
  // Column 0 lies left of where the line starts, so a second column within the line's reach is
  // read as well.
  EXPECT_EQ(Column(8), std::string(121, 'l'));

  Temp.SetTemperature(50);  // line at 121 - 60 = 61
  // Rows 0 to 60 keep the low picture, and rows 61 to 120, the line's own row included, show the
  // high one.
  EXPECT_EQ(Column(0), std::string(61, 'l') + std::string(60, 'h'));
  std::string Line;
  for (int x = 0; x < 17; ++x) Line += At(TempImg, x, 61) == RGBColor(255, 0, 0) ? 'r' : 'h';
  EXPECT_EQ(Line.substr(0, 3), "hhr") << "the line starts at x 2: " << Line;
  EXPECT_NE(Line.find('h', 2), std::string::npos) << "dotted, with the picture showing in the gaps: " << Line;

  // 150 is clamped to 100. The fill is then the full 121 rows, which puts the line on row 0, still
  // starting at x 2.
  for (int T : {100, 150}) {
    Temp.SetTemperature(T);
    EXPECT_EQ(Temp.Temperature(), 100);
    EXPECT_EQ(Column(0), std::string(121, 'h')) << T;
    EXPECT_EQ(At(TempImg, 2, 0), RGBColor(255, 0, 0)) << T;
    EXPECT_EQ(At(TempImg, 1, 0), HighColour) << T;
  }

  Mode.Mode = gmTitle;
  Temp.Redraw();
  // Column 2 is where the line starts, so an all-low column proves that both the fill and the line
  // are gone, although the temperature is still 100.
  EXPECT_EQ(Column(2), std::string(121, 'l'));
}

TEST_F(PanelsTest, SidePanelsAreMadeAndRepaintedTogether) {
  TSidePanels Panels;
  Panels.Create(&NextImg, &ScoreImg, &LevelImg, &TempImg, Items, Mode);
  Panels.ScoreBox->SetScore(5000);
  Panels.TempBox->SetTemperature(100);
  EXPECT_TRUE(InkOf(ScoreImg).Any());
  // The score and temperature are set before the mode changes, so the repaint has something to
  // hide and the last check can show that the score survives it.
  Mode.Mode = gmTitle;
  Panels.RedrawAll();
  EXPECT_FALSE(InkOf(ScoreImg).Any());
  EXPECT_FALSE(InkOf(LevelImg).Any());
  EXPECT_EQ(At(TempImg, 5, 5), LowColour);
  EXPECT_EQ(At(NextImg, 39, 38), NextBack);
  EXPECT_EQ(Panels.ScoreBox->Score(), 5000) << "a repaint keeps the values";
}

// The panels show the running game's values: a changed value repaints its panel, and a
// new mode repaints all four even when no value changed.
TEST_F(PanelsTest, SidePanelsShowTheGamesValues) {
  TSidePanels Panels;
  Panels.Show(gmPlay, TBlock{}, 1, 1, 1);  // before Create: nothing to show on, no failure
  Panels.Create(&NextImg, &ScoreImg, &LevelImg, &TempImg, Items, Mode);
  const TBlock Column = Dealt(2024, TGameType::GameB);

  // The mode is given twice, in the source the panels were created with and as an argument to
  // Show, so the test keeps the two in step.
  Mode.Mode = gmPlay;
  Panels.Show(gmPlay, Column, 12400, 2, 50);
  EXPECT_EQ(Panels.NextBox->Piece(), Column);
  EXPECT_EQ(Panels.ScoreBox->Score(), 12400);
  EXPECT_EQ(Panels.LevelBox->Level(), 2);
  EXPECT_EQ(Panels.TempBox->Temperature(), 50);
  EXPECT_EQ(ShownCells(NextImg, Column, 32, 16), "421");
  EXPECT_TRUE(InkOf(ScoreImg).Any());
  EXPECT_TRUE(InkOf(LevelImg).Any());
  // At 50 the fill starts at row 61: row 120 is below it and row 10 above. Raising only the
  // temperature to 100 must then turn row 10 to the high picture.
  EXPECT_EQ(At(TempImg, 0, 120), HighColour);
  EXPECT_EQ(At(TempImg, 0, 10), LowColour);

  Panels.Show(gmPlay, Column, 12400, 2, 100);
  EXPECT_EQ(At(TempImg, 0, 10), HighColour);

  // The title: same values, new mode; every panel repaints as the title shows it.
  Mode.Mode = gmTitle;
  Panels.Show(gmTitle, Column, 12400, 2, 100);
  EXPECT_FALSE(InkOf(ScoreImg).Any());
  EXPECT_FALSE(InkOf(LevelImg).Any());
  EXPECT_EQ(At(TempImg, 0, 10), LowColour);
  EXPECT_EQ(At(NextImg, 39, 38), NextBack);
  EXPECT_EQ(Panels.ScoreBox->Score(), 12400);
}

}  // namespace
