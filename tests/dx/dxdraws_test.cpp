#include "dxdraws.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "dxtestutil.h"

namespace {

struct GridCase {
  int PicW, PicH, PatW, PatH, SkipW, SkipH;
  int Count;
  SDL_Rect Last;  // the rectangle of the last pattern
};

class PatternGrid : public ::testing::TestWithParam<GridCase> {};

TEST_P(PatternGrid, CountsAndPlacesCells) {
  const GridCase& C = GetParam();
  TPictureCollectionItem Item;
  if (C.PicW > 0) Item.Picture = MakePicture(C.PicW, C.PicH, [](int, int) { return 0xFF000000u; });
  Item.PatternWidth = C.PatW;
  Item.PatternHeight = C.PatH;
  Item.SkipWidth = C.SkipW;
  Item.SkipHeight = C.SkipH;
  EXPECT_EQ(Item.PatternCount(), C.Count);
  if (C.Count > 0) {
    SDL_Rect R = Item.PatternRect(C.Count - 1);
    EXPECT_EQ(std::tie(R.x, R.y, R.w, R.h), std::tie(C.Last.x, C.Last.y, C.Last.w, C.Last.h));
  }
  EXPECT_EQ(Item.PatternRect(C.Count).w, 0);
  EXPECT_EQ(Item.PatternRect(-1).w, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PatternGrid,
    ::testing::Values(GridCase{100, 25, 25, 25, 0, 0, 4, {75, 0, 25, 25}},  // a strip of block cells
                      GridCase{7, 5, 3, 2, 1, 1, 4, {4, 3, 3, 2}},          // 2 x 2 with one-pixel gaps
                      GridCase{9, 5, 3, 2, 1, 1, 4, {4, 3, 3, 2}},   // leftover column too narrow for a cell
                      GridCase{11, 8, 3, 2, 1, 1, 9, {8, 6, 3, 2}},  // 3 x 3, row by row
                      GridCase{30, 20, 0, 0, 0, 0, 1, {0, 0, 30, 20}},     // 0 = the whole picture
                      GridCase{30, 20, 0, 10, 5, 0, 2, {0, 10, 30, 10}},   // whole width, two rows
                      GridCase{20, 20, 25, 25, 0, 0, 0, {}},               // cell larger than the picture
                      GridCase{0, 0, 25, 25, 0, 0, 0, {}},                 // empty picture
                      GridCase{20, 20, 5, 5, -5, 0, 0, {}},                // a gap that eats the cell
                      GridCase{20, 20, -4, 5, 0, 0, 4, {0, 15, 20, 5}}));  // negative size = whole width

// A 7 x 5 picture cut into 2 x 2 cells of 3 x 2 with one-pixel gaps. Pattern i is filled
// with colour 0x10 * (i + 1) in every channel, except the key colour at its top-left pixel
// and a transparent (alpha 0) pixel at its bottom-right; the gaps are white.
constexpr std::uint32_t KeyRGB = 0x0A141E;  // red 0x0A, green 0x14, blue 0x1E
std::uint32_t CellPixel(int X, int Y) {
  int Col = X / 4, Row = Y / 3, CX = X % 4, CY = Y % 3;
  if (CX == 3 || CY == 2) return 0xFFFFFFFF;
  if (CX == 0 && CY == 0) return 0xFF000000 | KeyRGB;
  if (CX == 2 && CY == 1) return 0x00123456;
  std::uint32_t V = 0x10u * (Row * 2 + Col + 1);
  return 0xFF000000 | (V << 16) | (V << 8) | V;
}

class PictureDrawing : public ::testing::Test {
 protected:
  void SetUp() override {
    Item = &List.Items.Add();
    Item->Name = "cells";
    Item->Picture = MakePicture(7, 5, CellPixel);
    Item->PatternWidth = 3;
    Item->PatternHeight = 2;
    Item->SkipWidth = 1;
    Item->SkipHeight = 1;
    Item->Transparent = true;
    Item->TransparentColor = RGBColor(0x0A, 0x14, 0x1E);
    List.Items.EndLoad();
    Draw.Initialize();
    FillRGB(Draw.Surface(), Background);
  }

  // What the back surface must hold after drawing pattern P at (X, Y) on the background.
  std::uint32_t Expected(int PX, int PY, int X, int Y, int P, bool Transparent) const {
    int LX = PX - X, LY = PY - Y;
    if (LX < 0 || LX >= 3 || LY < 0 || LY >= 2) return Background;
    std::uint32_t Src = CellPixel((P % 2) * 4 + LX, (P / 2) * 3 + LY);
    if ((Src >> 24) == 0) return Background;
    if (Transparent && (Src & 0xFFFFFF) == KeyRGB) return Background;
    return Src & 0xFFFFFF;
  }

  static constexpr std::uint32_t Background = 0x204060;
  TDXDraw Draw;
  TDXImageList List{&Draw};
  TPictureCollectionItem* Item = nullptr;
};

TEST_F(PictureDrawing, DrawsEachPatternClippedAndKeyed) {
  SDL_Surface* Back = Draw.Surface();
  ASSERT_EQ(Back->w, 178);
  ASSERT_EQ(Back->h, 356);
  const int Positions[][2] = {{10, 20},   {-1, -1},  {-2, 5}, {176, 354},
                              {177, 100}, {50, 355}, {-3, 0}, {178, 0}};
  for (bool Transparent : {true, false}) {
    Item->Transparent = Transparent;
    Item->Restore(Back->format);
    for (int P = 0; P < 4; ++P)
      for (auto& Pos : Positions) {
        FillRGB(Back, Background);
        Item->Draw(Back, Pos[0], Pos[1], P);
        // Every pixel of the surface near the spot, and the far corners.
        int Bad = 0;
        for (int Y = 0; Y < Back->h; ++Y)
          for (int X = 0; X < Back->w; ++X)
            if (RGBAt(Back, X, Y) != Expected(X, Y, Pos[0], Pos[1], P, Transparent)) ++Bad;
        EXPECT_EQ(Bad, 0) << "pattern " << P << " at " << Pos[0] << "," << Pos[1] << " transparent "
                          << Transparent;
      }
  }
}

TEST_F(PictureDrawing, DrawsNothingOutOfRangeOrWithoutSurface) {
  SDL_Surface* Back = Draw.Surface();
  for (int P : {-1, 4, 1000}) Item->Draw(Back, 0, 0, P);
  Item->Draw(Back, INT32_MAX - 1, INT32_MIN + 1, 0);
  Item->Draw(nullptr, 0, 0, 0);
  TPictureCollectionItem Loose;  // never made
  Loose.Picture = MakePicture(4, 4, [](int, int) { return 0xFFFFFFFFu; });
  Loose.Draw(Back, 0, 0, 0);
  for (int Y = 0; Y < 10; ++Y)
    for (int X = 0; X < 10; ++X) ASSERT_EQ(RGBAt(Back, X, Y), Background);
}

TEST_F(PictureDrawing, KeyIgnoresTheUnusedByteOfTheColour) {
  // Colours read from a pack may carry bits above blue (clNone, system colours).
  Item->TransparentColor = 0x1F000000 | RGBColor(0x0A, 0x14, 0x1E);
  Item->Restore(Draw.Surface()->format);
  Item->Draw(Draw.Surface(), 0, 0, 0);
  EXPECT_EQ(RGBAt(Draw.Surface(), 0, 0), Background);
  EXPECT_EQ(RGBAt(Draw.Surface(), 1, 0), 0x101010u);
}

TEST_F(PictureDrawing, MaskedPixelsStayTransparentWhenAVisiblePixelHasTheFallbackKey) {
  // No key colour of its own: the masked pixels need a key no visible pixel uses.
  TPictureCollectionItem& Masked = List.Items.Add();
  Masked.Picture = MakePicture(2, 1, [](int X, int) { return X == 0 ? 0xFFFF00FFu : 0x00000000u; });
  List.Items.EndLoad();
  Masked.Draw(Draw.Surface(), 0, 0, 0);
  EXPECT_EQ(RGBAt(Draw.Surface(), 0, 0), 0xFF00FFu);
  EXPECT_EQ(RGBAt(Draw.Surface(), 1, 0), Background);
}

// A keyed picture is held by its runs alone once prepared; whatever makes it again (a new
// surface, other transparency settings) takes it back from them unchanged. A picture whose
// key would stand for both clear and key-coloured pixels keeps its own.
TEST(PictureRuns, HoldTheKeyedPictureAndGiveItBack) {
  struct Case {
    const char* Name;
    std::uint32_t Keyed;  // the pixel at (1, 1): key coloured, or clear
    std::uint32_t Other;  // the pixel at (2, 0)
    bool Transparent;
    bool LetGo;
  };
  const std::uint32_t Magenta = 0xFFFF00FFu;
  const Case Cases[] = {{"key colour", Magenta, 0xFF102030u, true, true},
                        {"clear pixel", 0x00000000u, 0xFF102030u, false, true},
                        {"clear pixel with a key", 0x00000000u, 0xFF102030u, true, true},
                        {"both", 0x00000000u, Magenta, true, false}};
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    auto Colour = [&](int X, int Y) {
      if (X == 1 && Y == 1) return C.Keyed;
      if (X == 2 && Y == 0) return C.Other;
      return 0xFF000000u | std::uint32_t(X * 0x20 + Y * 0x2000 + 0x400000);
    };
    TDXDraw Draw;
    TDXImageList List(&Draw);
    TPictureCollectionItem& Item = List.Items.Add();
    Item.Picture = MakePicture(4, 3, Colour);
    Item.PatternWidth = 2;
    Item.Transparent = C.Transparent;
    Item.TransparentColor = RGBColor(0xFF, 0x00, 0xFF);
    Draw.Initialize();
    EXPECT_EQ(Item.Picture == nullptr, C.LetGo);
    EXPECT_EQ(Item.PictureWidth(), 4);
    EXPECT_EQ(Item.PictureHeight(), 3);
    EXPECT_EQ(Item.PatternCount(), 2);

    // What is drawn of both patterns, on a background no picture pixel has.
    auto Drawn = [&] {
      std::vector<std::uint32_t> Seen;
      FillRGB(Draw.Surface(), 0x0000FFu);
      for (int P = 0; P < 2; ++P) Item.Draw(Draw.Surface(), 10 * P, 0, P);
      for (int P = 0; P < 2; ++P)
        for (int Y = 0; Y < 3; ++Y)
          for (int X = 0; X < 2; ++X) Seen.push_back(RGBAt(Draw.Surface(), 10 * P + X, Y));
      return Seen;
    };
    const std::vector<std::uint32_t> First = Drawn();
    EXPECT_EQ(First[1 * 2 + 1], 0x0000FFu);  // the keyed pixel is left out

    Draw.Initialize();  // a new surface: made again from the runs
    EXPECT_EQ(Drawn(), First);

    // Without the key, a key-coloured pixel shows again; a clear one stays out.
    Item.Transparent = false;
    Item.Restore(Draw.Surface()->format);
    Item.Prepare(Draw.Surface());
    std::vector<std::uint32_t> Plain = Drawn();
    EXPECT_EQ(Plain[1 * 2 + 1], (C.Keyed >> 24) != 0 ? (C.Keyed & 0xFFFFFFu) : 0x0000FFu);

    // Freed from the surface, the picture is whole again.
    Draw.Finalize();
    ASSERT_TRUE(Item.Picture);
    for (int Y = 0; Y < 3; ++Y)
      for (int X = 0; X < 4; ++X) {
        const std::uint32_t Want = Colour(X, Y);
        const std::uint32_t Got =
            static_cast<const std::uint32_t*>(Item.Picture->pixels)[Y * Item.Picture->pitch / 4 + X];
        EXPECT_EQ((Got >> 24) == 0, (Want >> 24) == 0) << X << "," << Y;
        if ((Want >> 24) != 0) {
          EXPECT_EQ(Got & 0xFFFFFFu, Want & 0xFFFFFFu) << X << "," << Y;
        }
      }
  }
}

TEST(PictureCollection, FindsByNameIgnoringCaseLastAddedWins) {
  TDXImageList List;
  List.Items.Add().Name = "Block";
  List.Items.Add().Name = "pb";
  TPictureCollectionItem& Second = List.Items.Add();
  Second.Name = "BLOCK";
  EXPECT_EQ(&List.Items.Find("block"), &Second);
  EXPECT_EQ(&List.Items.Find("PB"), &List.Items[1]);
  try {
    List.Items.Find("fish3");
    FAIL();
  } catch (const Exception& E) {
    EXPECT_EQ(E.Message(), "Image 'fish3' not found");
  }
  EXPECT_THROW(List.Items.Items(3), Exception);
  List.Items.Clear();
  EXPECT_EQ(List.Items.Count(), 0);
  EXPECT_EQ(List.Items.FindOrNull("pb"), nullptr);
}

TEST(PictureCollection, SurfacesAreMadeByWhicheverComesLastLoadOrInitialize) {
  TDXDraw Draw;
  TDXImageList List(&Draw);
  auto AddPicture = [&](const char* Name) {
    TPictureCollectionItem& I = List.Items.Add();
    I.Name = Name;
    I.Picture = MakePicture(4, 4, [](int, int) { return 0xFF00FF00u; });
  };
  // Loaded before the surface exists: made by Initialize.
  AddPicture("early");
  List.Items.EndLoad();
  EXPECT_FALSE(List.Items.Find("early").Initialized());
  Draw.Initialize();
  EXPECT_TRUE(List.Items.Find("early").Initialized());
  // Reloaded while initialized: made at once by EndLoad.
  List.Items.Clear();
  AddPicture("late");
  List.Items.EndLoad();
  List.Items.Find("late").Draw(Draw.Surface(), 0, 0, 0);
  EXPECT_EQ(RGBAt(Draw.Surface(), 3, 3), 0x00FF00u);
  Draw.Finalize();
  EXPECT_FALSE(List.Items.Find("late").Initialized());
  EXPECT_FALSE(Draw.CanDraw());
}

TEST(DrawSurface, PresentsTheBackSurfaceOnlyWhileInitialized) {
  TDXDraw Draw;
  Draw.Color = RGBColor(0, 0, 0);
  int Presented = 0;
  SDL_Surface* Seen = nullptr;
  Draw.OnPresent = [&](SDL_Surface* Back) {
    ++Presented;
    Seen = Back;
  };
  Draw.Flip();
  EXPECT_EQ(Presented, 0);
  Draw.Initialize();
  EXPECT_TRUE(Draw.CanDraw());
  EXPECT_EQ(Draw.Width(), 178);
  EXPECT_EQ(Draw.Height(), 356);
  EXPECT_EQ(RGBAt(Draw.Surface(), 177, 355), 0u);
  Draw.Flip();
  EXPECT_EQ(Presented, 1);
  EXPECT_EQ(Seen, Draw.Surface());
  Draw.Finalize();
  Draw.Flip();
  EXPECT_EQ(Presented, 1);
  EXPECT_EQ(Draw.Surface(), nullptr);
}

TEST(DrawSurface, ListsOutlivingTheSurfaceAreUnbound) {
  auto Draw = std::make_unique<TDXDraw>();
  TDXImageList List(Draw.get());
  List.Items.Add().Picture = MakePicture(2, 2, [](int, int) { return 0xFFFFFFFFu; });
  Draw->Initialize();
  Draw.reset();
  EXPECT_EQ(List.DXDraw(), nullptr);
  EXPECT_FALSE(List.Items[0].Initialized());
  List.Items.EndLoad();  // no surface to make them for
}

}  // namespace
