// Shaped windows and bitmap buttons: regions from pictures, button slicing and states,
// shaped forms.
#include "formutil.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "skinpicture.h"

namespace {

using Mask = std::vector<std::uint8_t>;

constexpr std::uint32_t Magenta = 0xFFFF00FF;

// A picture from rows of characters: '.' magenta (the key), 'm' magenta with another alpha
// (still the key: only red, green and blue count), any other letter an opaque colour.
SurfacePtr Picture(const std::vector<std::string>& Rows) {
  int W = Rows.empty() ? 0 : static_cast<int>(Rows[0].size()), H = static_cast<int>(Rows.size());
  SurfacePtr S(SDL_CreateRGBSurfaceWithFormat(0, W, H, 32, SDL_PIXELFORMAT_ARGB8888));
  for (int Y = 0; Y < H; ++Y) {
    auto* Row = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(S->pixels) + Y * S->pitch);
    for (int X = 0; X < W; ++X) {
      char C = Rows[Y][X];
      Row[X] = C == '.' ? Magenta : C == 'm' ? 0x00FF00FF : 0xFF000000u | (std::uint32_t(C) * 0x010203u & 0xFFFFFF);
    }
  }
  return S;
}

Mask MaskOf(const std::vector<std::string>& Rows) {
  Mask M;
  for (const auto& R : Rows)
    for (char C : R) M.push_back(C == '.' || C == 'm' ? 0 : 1);
  return M;
}

// ---- RegionFromBitmap --------------------------------------------------------------------

TEST(RegionFromBitmap, OpaquePixelsByKeyColour) {
  struct Case {
    const char* Name;
    std::vector<std::string> Rows;
    std::vector<TRect> Want;
  };
  const Case Cases[] = {
      {"a fully opaque row is one rectangle as wide as the picture",
       {".....", "abcde", ".a.b."},
       {{0, 1, 5, 2}, {1, 2, 2, 3}, {3, 2, 4, 3}}},
      {"key-coloured pixels inside the drawing are holes",
       {"aaaaa", "aa.aa", "aaaaa"},
       {{0, 0, 5, 1}, {0, 1, 2, 2}, {3, 1, 5, 2}, {0, 2, 5, 3}}},
      {"only red, green and blue are compared", {"m.a", "a.m"}, {{2, 0, 3, 1}, {0, 1, 1, 2}}},
      {"stacked equal runs form one rectangle", {".ab.", ".cd."}, {{1, 0, 3, 2}}},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    auto Rgn = RegionFromSurface(Picture(C.Rows).get(), RGBColor(255, 0, 255));
    ASSERT_NE(Rgn, nullptr);
    EXPECT_EQ(Rgn->Rects(), C.Want);
    EXPECT_EQ(Rgn->Mask(static_cast<int>(C.Rows[0].size()), static_cast<int>(C.Rows.size())), MaskOf(C.Rows));
  }
}

TEST(RegionFromBitmap, AbsentEmptyAndFullyTransparentPictures) {
  EXPECT_EQ(RegionFromBitmap(nullptr, clBlack), nullptr);
  TBitmap Empty;
  EXPECT_EQ(RegionFromBitmap(&Empty, clBlack), nullptr) << "an empty picture has no 32-bit copy";

  TBitmap AllKey(7, 3);
  AllKey.Canvas()->Brush.Color = clFuchsia;
  AllKey.Canvas()->FillRect(Rect(0, 0, 7, 3));
  auto Rgn = RegionFromBitmap(&AllKey, AllKey.Canvas()->Pixels(0, 0));
  ASSERT_NE(Rgn, nullptr) << "no opaque pixel is an empty region, not none";
  EXPECT_TRUE(Rgn->IsEmpty());
}

// A picture of many runs is collected in several batches; their union must be exactly the
// region of all runs at once, and a 24-bit picture reads the same as its 32-bit original.
TEST(RegionFromBitmap, ManyRunsInSeveralBatches) {
  const int W = 120, H = 90;  // stripes of 2 opaque, 1 key pixel: 40 runs a row, 3600 runs
  std::vector<std::string> Rows(H, std::string(W, '.'));
  std::vector<TRect> Runs;
  for (int Y = 0; Y < H; ++Y)
    for (int X = (Y % 3); X + 1 < W; X += 3) {
      Rows[Y][X] = Rows[Y][X + 1] = 'a';
      Runs.push_back(TRect{X, Y, X + 2, Y + 1});
    }
  ASSERT_GT(Runs.size(), 2000u);
  SurfacePtr Pic = Picture(Rows);
  auto Rgn = RegionFromSurface(Pic.get(), RGBColor(255, 0, 255));
  ASSERT_NE(Rgn, nullptr);
  auto Whole = TRegion::FromRects(TRect{0, 0, W, H}, Runs.data(), static_cast<int>(Runs.size()));
  EXPECT_EQ(Rgn->Rects(), Whole->Rects());
  EXPECT_EQ(Rgn->Mask(W, H), MaskOf(Rows));

  SurfacePtr Pic24(SDL_ConvertSurfaceFormat(Pic.get(), SDL_PIXELFORMAT_BGR24, 0));
  auto Rgn24 = RegionFromSurface(Pic24.get(), RGBColor(255, 0, 255));
  ASSERT_NE(Rgn24, nullptr);
  EXPECT_EQ(Rgn24->Rects(), Rgn->Rects());
}

TEST(RegionFromBitmap, SkinOutline) {
  TBitmap Skin;
  Skin.LoadFromSurface(skin::MakeSurface());
  auto Rgn = RegionFromBitmap(&Skin, Skin.Canvas()->Pixels(0, 0));
  ASSERT_NE(Rgn, nullptr);
  Mask Got = Rgn->Mask(skin::Width, skin::Height);
  for (int Y = 0; Y < skin::Height; ++Y)
    for (int X = 0; X < skin::Width; ++X)
      ASSERT_EQ(Got[Y * skin::Width + X], skin::Opaque(X, Y) ? 1 : 0) << X << "," << Y;
  EXPECT_EQ(Rgn->Bounds(), (TRect{2, 2, skin::Width - 4, skin::Height - 4}));
}

}  // namespace
