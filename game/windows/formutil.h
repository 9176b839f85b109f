// The program's window look: windows cut to the outline of their skin picture and dragged
// by their background, and the three-picture bitmap buttons used on every window.
#pragma once

#include <memory>

#include <SDL.h>

#include "vclgraphics.h"
#include "vclregion.h"

// The region of a picture's opaque pixels: a pixel is transparent when its red, green and
// blue equal those of KeyColor (callers take it from the picture's top-left pixel). Pixel
// (x, y) covers window point (x, y). Absent or empty picture: none (nullptr), which as a
// window's region means its whole rectangle. No opaque pixel: an empty region.
std::unique_ptr<TRegion> RegionFromBitmap(const TBitmap* Bitmap, TColor KeyColor);
// The same for a picture held as an SDL surface of any format.
std::unique_ptr<TRegion> RegionFromSurface(SDL_Surface* Picture, TColor KeyColor);
