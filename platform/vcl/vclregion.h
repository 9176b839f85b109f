// Regions: sets of pixels given as a union of rectangles. Windows use them as their shape
// (the pixels in which the window exists), controls for hit testing and paint clipping.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

// A rectangle in pixels; Right and Bottom are exclusive.
struct TRect {
  int Left, Top, Right, Bottom;
  friend bool operator==(const TRect&, const TRect&) = default;
};

// A region is kept in a canonical banded form: horizontal bands that do not overlap, sorted
// top to bottom; inside a band, rectangles of the band's full height, sorted left to right,
// that neither overlap nor touch; and no two bands that touch vertically have the same
// spans (they are joined into one). So one set of pixels always has exactly one list of
// rectangles, however it was put together.
class TRegion {
 public:
  TRegion();  // empty

  // The rectangle (Left, Top)-(Right, Bottom); edges given the wrong way round are swapped,
  // a rectangle without area gives an empty region.
  static std::unique_ptr<TRegion> CreateRect(int Left, int Top, int Right, int Bottom);

  // From a batch of rectangles as rectangle-list region data holds them: Bounds is the
  // batch's bounding rectangle (informational; an empty batch carries an inverted one),
  // Rects the rectangles in any order, possibly touching or overlapping. Rectangles
  // without area add nothing. A negative Count or null Rects counts as an empty batch.
  static std::unique_ptr<TRegion> FromRects(const TRect& Bounds, const TRect* Rects, int Count);

  void Union(const TRegion& Other);  // unite into this region
  bool Contains(int X, int Y) const;
  bool IsEmpty() const { return FRects.empty(); }
  // The smallest rectangle holding the region; (0, 0, 0, 0) when it is empty.
  TRect Bounds() const { return FBounds; }
  const std::vector<TRect>& Rects() const { return FRects; }  // sorted by top then left
  // A mask W x H: 1 where the region holds the pixel, else 0 (row-major).
  std::vector<std::uint8_t> Mask(int W, int H) const;

 private:
  std::vector<TRect> FRects;
  TRect FBounds{0, 0, 0, 0};

  void UpdateBounds();
};
