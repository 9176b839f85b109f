// The region type: canonical bands, union, hit testing, bounds and masks.
#include <gtest/gtest.h>

#include <random>

#include "vclregion.h"

namespace {

using Mask = std::vector<std::uint8_t>;

// The pixels of a list of rectangles, painted one by one: the reference for every region.
Mask Paint(int W, int H, const std::vector<TRect>& Rects) {
  Mask M(static_cast<std::size_t>(W) * H, 0);
  for (const TRect& R : Rects)
    for (int Y = std::max(R.Top, 0); Y < std::min(R.Bottom, H); ++Y)
      for (int X = std::max(R.Left, 0); X < std::min(R.Right, W); ++X) M[Y * W + X] = 1;
  return M;
}

std::unique_ptr<TRegion> Region(const std::vector<TRect>& Rects) {
  return TRegion::FromRects(TRect{0, 0, 0, 0}, Rects.data(), static_cast<int>(Rects.size()));
}

// Rectangles of a canonical region: bands that do not overlap, spans in a band sorted,
// apart and of the band's height.
void ExpectCanonical(const TRegion& R) {
  const auto& Rs = R.Rects();
  for (std::size_t I = 0; I < Rs.size(); ++I) {
    EXPECT_LT(Rs[I].Left, Rs[I].Right);
    EXPECT_LT(Rs[I].Top, Rs[I].Bottom);
    if (I == 0) continue;
    if (Rs[I].Top == Rs[I - 1].Top) {
      EXPECT_EQ(Rs[I].Bottom, Rs[I - 1].Bottom);
      EXPECT_GT(Rs[I].Left, Rs[I - 1].Right) << "spans of a band must neither overlap nor touch";
    } else {
      EXPECT_GE(Rs[I].Top, Rs[I - 1].Bottom) << "bands must not overlap";
    }
  }
}

TEST(Region, EmptyAndRectangles) {
  TRegion Empty;
  EXPECT_TRUE(Empty.IsEmpty());
  EXPECT_EQ(Empty.Bounds(), (TRect{0, 0, 0, 0}));
  EXPECT_FALSE(Empty.Contains(0, 0));
  EXPECT_EQ(Empty.Mask(2, 2), Mask(4, 0));

  auto R = TRegion::CreateRect(2, 1, 5, 3);
  EXPECT_EQ(R->Rects(), (std::vector<TRect>{{2, 1, 5, 3}}));
  EXPECT_EQ(R->Bounds(), (TRect{2, 1, 5, 3}));
  EXPECT_TRUE(R->Contains(2, 1));
  EXPECT_TRUE(R->Contains(4, 2));
  EXPECT_FALSE(R->Contains(5, 2)) << "right edge is exclusive";
  EXPECT_FALSE(R->Contains(4, 3)) << "bottom edge is exclusive";
  EXPECT_FALSE(R->Contains(1, 1));

  EXPECT_EQ(TRegion::CreateRect(5, 3, 2, 1)->Rects(), R->Rects()) << "edges given the wrong way round";
  EXPECT_TRUE(TRegion::CreateRect(3, 3, 3, 9)->IsEmpty());
}

TEST(Region, FromRectsOfRectangleListData) {
  // Touching row runs of one band join; equal rows stacked join into one rectangle.
  std::vector<TRect> Rows{{0, 0, 2, 1}, {2, 0, 4, 1}, {0, 1, 4, 2}, {1, 2, 2, 3}, {3, 2, 4, 3}};
  auto R = Region(Rows);
  EXPECT_EQ(R->Rects(), (std::vector<TRect>{{0, 0, 4, 2}, {1, 2, 2, 3}, {3, 2, 4, 3}}));
  EXPECT_EQ(R->Bounds(), (TRect{0, 0, 4, 3}));

  // An empty batch carries the inverted bounding rectangle; rectangles without area add
  // nothing.
  TRect Reset{2147483647, 2147483647, 0, 0};
  EXPECT_TRUE(TRegion::FromRects(Reset, nullptr, 0)->IsEmpty());
  std::vector<TRect> Degenerate{{3, 3, 3, 5}, {1, 4, 0, 5}};
  EXPECT_TRUE(TRegion::FromRects(Reset, Degenerate.data(), 2)->IsEmpty());

  // Overlapping rectangles in any order.
  std::vector<TRect> Loose{{5, 5, 8, 8}, {0, 0, 6, 6}, {2, 7, 3, 20}};
  auto L = Region(Loose);
  ExpectCanonical(*L);
  EXPECT_EQ(L->Mask(10, 21), Paint(10, 21, Loose));
}

TEST(Region, MaskClipsToItsSize) {
  auto R = TRegion::CreateRect(-2, -2, 2, 1);
  EXPECT_EQ(R->Mask(3, 2), (Mask{1, 1, 0, 0, 0, 0}));
  EXPECT_TRUE(R->Mask(0, 5).empty());
}

// Regions put together in different ways hold the same pixels and have the same list of
// rectangles; hit tests and masks agree with painting the rectangles one by one.
TEST(Region, UnionMatchesPaintedRectanglesAndIsCanonical) {
  std::mt19937 Rng(20240611);
  const int W = 24, H = 24;
  for (int Round = 0; Round < 3000; ++Round) {
    std::vector<TRect> All;
    TRegion Acc;
    int Batches = 1 + Rng() % 4;
    for (int B = 0; B < Batches; ++B) {
      std::vector<TRect> Batch;
      int N = Rng() % 7;
      for (int I = 0; I < N; ++I) {
        int L = Rng() % W, T = Rng() % H;
        Batch.push_back(TRect{L, T, L + int(Rng() % 9), T + int(Rng() % 9)});
      }
      All.insert(All.end(), Batch.begin(), Batch.end());
      Acc.Union(*Region(Batch));
    }
    Mask Want = Paint(W + 8, H + 8, All);
    ASSERT_EQ(Acc.Mask(W + 8, H + 8), Want) << "round " << Round;
    ExpectCanonical(Acc);
    ASSERT_EQ(Acc.Rects(), Region(All)->Rects()) << "round " << Round;
    for (int Y = -1; Y <= H + 8; ++Y)
      for (int X = -1; X <= W + 8; ++X) {
        bool In = X >= 0 && Y >= 0 && X < W + 8 && Y < H + 8 && Want[Y * (W + 8) + X];
        ASSERT_EQ(Acc.Contains(X, Y), In) << X << "," << Y << " round " << Round;
      }
  }
}

TEST(Region, UnionOfRegionsBelowAboveAndInterleaved) {
  auto Top = TRegion::CreateRect(0, 0, 4, 2);
  auto Below = TRegion::CreateRect(0, 2, 4, 5);  // touches with the same span: one rectangle
  Top->Union(*Below);
  EXPECT_EQ(Top->Rects(), (std::vector<TRect>{{0, 0, 4, 5}}));

  auto Above = TRegion::CreateRect(10, -3, 12, -1);
  Top->Union(*Above);
  EXPECT_EQ(Top->Rects(), (std::vector<TRect>{{10, -3, 12, -1}, {0, 0, 4, 5}}));
  EXPECT_EQ(Top->Bounds(), (TRect{0, -3, 12, 5}));

  TRegion Self;
  Self.Union(*Top);
  Self.Union(Self);
  EXPECT_EQ(Self.Rects(), Top->Rects());
}

}  // namespace
