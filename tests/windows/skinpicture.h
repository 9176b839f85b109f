// A skin-like picture for region tests and benchmarks: a 426 x 441 window skin on a magenta
// background, with rounded corners, a round porthole bulging out at the top left, a notch
// in the right edge, and a grille of key-coloured slots inside (holes in the window).
#pragma once

#include <SDL.h>

#include <cstdint>

#include "vclclasses.h"

namespace skin {

constexpr int Width = 426, Height = 441;
constexpr std::uint32_t Key = 0xFFFF00FF;  // magenta, ARGB

inline bool InsideOutline(int X, int Y) {
  auto InCircle = [](int X, int Y, int Cx, int Cy, int R) {
    return (X - Cx) * (X - Cx) + (Y - Cy) * (Y - Cy) <= R * R;
  };
  if (InCircle(X, Y, 60, 60, 58)) return true;  // the porthole
  const int L = 20, T = 40, R = Width - 4, B = Height - 4, Rad = 36;
  if (X < L || X >= R || Y < T || Y >= B) return false;
  if (X >= R - 30 && Y >= 200 && Y < 260) return false;  // the notch
  int Cx = X < L + Rad ? L + Rad : X >= R - Rad ? R - Rad - 1 : X;
  int Cy = Y < T + Rad ? T + Rad : Y >= B - Rad ? B - Rad - 1 : Y;
  return InCircle(X, Y, Cx, Cy, Rad);
}

inline bool InGrilleSlot(int X, int Y) {
  // Slots 3 pixels wide, 2 apart, on rows 300 to 379 between x 120 and 300.
  return Y >= 300 && Y < 380 && X >= 120 && X < 300 && (X - 120) % 5 < 3;
}

inline bool Opaque(int X, int Y) { return InsideOutline(X, Y) && !InGrilleSlot(X, Y); }

// The picture as an ARGB8888 surface; opaque pixels carry a sea-green gradient.
inline SurfacePtr MakeSurface() {
  SurfacePtr S(SDL_CreateRGBSurfaceWithFormat(0, Width, Height, 32, SDL_PIXELFORMAT_ARGB8888));
  for (int Y = 0; Y < Height; ++Y) {
    auto* Row = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(S->pixels) + Y * S->pitch);
    for (int X = 0; X < Width; ++X)
      Row[X] = Opaque(X, Y)
                   ? 0xFF000000u | (std::uint32_t(20 + X / 4) << 16) | (std::uint32_t(90 + Y / 4) << 8) | 140u
                   : Key;
  }
  return S;
}

}  // namespace skin
