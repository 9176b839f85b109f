#include "formutil.h"

#include <algorithm>
#include <climits>
#include <cstring>

// ---- Regions from pictures -------------------------------------------------------------------

namespace {

// Row runs are collected in batches; each full batch becomes one region in a single step,
// which is far cheaper than uniting the runs one by one.
constexpr int BatchGrowth = 100;  // the batch's room grows in steps of this many rectangles
constexpr int BatchLimit = 2000;  // a batch this full is turned into a region

class TRunBatch {
public:
  TRunBatch() {
    FRects.reserve(BatchGrowth);
    Reset();
  }

  void Append(int Left, int Top, int Right, int Bottom) {
    if (FRects.size() == FRects.capacity()) FRects.reserve(FRects.capacity() + BatchGrowth);
    FRects.push_back(TRect{Left, Top, Right, Bottom});
    FBounds.Left = std::min(FBounds.Left, Left);
    FBounds.Top = std::min(FBounds.Top, Top);
    FBounds.Right = std::max(FBounds.Right, Right);
    FBounds.Bottom = std::max(FBounds.Bottom, Bottom);
  }

  bool Full() const { return static_cast<int>(FRects.size()) >= BatchLimit; }

  // Unites the batch's rectangles with Result (or makes them the result), then empties the
  // batch, keeping its room.
  void FlushInto(std::unique_ptr<TRegion>& Result) {
    auto Part = TRegion::FromRects(FBounds, FRects.data(), static_cast<int>(FRects.size()));
    if (Result)
      Result->Union(*Part);
    else
      Result = std::move(Part);
    Reset();
  }

private:
  std::vector<TRect> FRects;
  TRect FBounds;

  void Reset() {
    FRects.clear();
    FBounds = TRect{INT_MAX, INT_MAX, 0, 0};
  }
};

bool IsPlain32(const SDL_Surface* S) {
  return (S->format->format == SDL_PIXELFORMAT_ARGB8888 || S->format->format == SDL_PIXELFORMAT_RGB888) &&
         !SDL_MUSTLOCK(S);
}

}  // namespace

std::unique_ptr<TRegion> RegionFromSurface(SDL_Surface* Picture, TColor KeyColor) {
  if (!Picture || Picture->w <= 0 || Picture->h <= 0) return nullptr;

  // Every pixel is read as one 32-bit word (0x??RRGGBB). A picture that is not stored that
  // way already is read through a 32-bit copy.
  SurfacePtr Copy;
  SDL_Surface* Source = Picture;
  if (!IsPlain32(Picture)) {
    Copy.reset(SDL_ConvertSurfaceFormat(Picture, SDL_PIXELFORMAT_ARGB8888, 0));
    if (!Copy) return nullptr;
    Source = Copy.get();
  }

  const TColor Key = ColorToRGB(KeyColor);
  const std::uint32_t KeyWord =
      (std::uint32_t(GetRValue(Key)) << 16) | (std::uint32_t(GetGValue(Key)) << 8) | GetBValue(Key);
  constexpr std::uint32_t RGBBits = 0x00FFFFFF;

  const int W = Source->w, H = Source->h;
  std::unique_ptr<TRegion> Result;
  TRunBatch Batch;
  for (int Y = 0; Y < H; ++Y) {
    const auto* Row = reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(Source->pixels) +
                                                              static_cast<std::ptrdiff_t>(Y) * Source->pitch);
    int X = 0;
    while (X < W) {
      while (X < W && (Row[X] & RGBBits) == KeyWord) ++X;
      if (X == W) break;
      int Start = X;
      while (X < W && (Row[X] & RGBBits) != KeyWord) ++X;
      Batch.Append(Start, Y, X, Y + 1);
      if (Batch.Full()) Batch.FlushInto(Result);
    }
  }
  Batch.FlushInto(Result);  // the rest, possibly nothing: a picture without opaque pixels is an empty region
  return Result;
}

std::unique_ptr<TRegion> RegionFromBitmap(const TBitmap* Bitmap, TColor KeyColor) {
  if (!Bitmap) return nullptr;
  return RegionFromSurface(Bitmap->Surface(), KeyColor);
}
