// Small pictures and pixel access for the playfield layer's tests.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <functional>

#include "vclclasses.h"

// An ARGB8888 picture W x H whose pixel (x, y) is Colour(x, y) (0xAARRGGBB).
inline SurfacePtr MakePicture(int W, int H, const std::function<std::uint32_t(int, int)>& Colour) {
  SurfacePtr S(SDL_CreateRGBSurfaceWithFormat(0, W, H, 32, SDL_PIXELFORMAT_ARGB8888));
  for (int Y = 0; Y < H; ++Y)
    for (int X = 0; X < W; ++X)
      reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(S->pixels) + Y * S->pitch)[X] =
          Colour(X, Y);
  return S;
}

// The colour at (X, Y) of a 32-bit surface as 0xRRGGBB.
inline std::uint32_t RGBAt(SDL_Surface* S, int X, int Y) {
  std::uint32_t P = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(S->pixels) + Y * S->pitch)[X];
  Uint8 R, G, B;
  SDL_GetRGB(P, S->format, &R, &G, &B);
  return (std::uint32_t(R) << 16) | (std::uint32_t(G) << 8) | B;
}

inline void FillRGB(SDL_Surface* S, std::uint32_t RGB) {
  SDL_FillRect(S, nullptr, SDL_MapRGB(S->format, (RGB >> 16) & 0xFF, (RGB >> 8) & 0xFF, RGB & 0xFF));
}
