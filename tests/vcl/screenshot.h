// A screenshot of the whole X screen as 24-bit RGB rows, taken by ImageMagick's import, for
// tests that look at windows on a real (virtual) display.
#pragma once

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "vclgraphics.h"

struct TScreenShot {
  int W = 0, H = 0;
  std::vector<std::uint8_t> Rgb;
  TColor At(int X, int Y) const {
    const std::uint8_t* P = &Rgb[(static_cast<std::size_t>(Y) * W + X) * 3];
    return RGBColor(P[0], P[1], P[2]);
  }
};

inline bool TakeScreenShot(TScreenShot& Shot) {
  std::string Path = testing::TempDir() + "kp_root_" + std::to_string(::getpid()) + ".ppm";
  std::string Cmd = "import -window root -depth 8 ppm:'" + Path + "' 2>/dev/null";
  // A busy X server refuses a connection now and then: try import a few times.
  bool Taken = false;
  for (int Try = 0; Try < 5 && !Taken; ++Try) {
    if (Try > 0) SDL_Delay(200);
    Taken = std::system(Cmd.c_str()) == 0;
  }
  if (!Taken) return false;
  std::ifstream In(Path, std::ios::binary);
  std::string Magic;
  int MaxVal = 0;
  In >> Magic >> Shot.W >> Shot.H >> MaxVal;
  In.get();
  if (Magic != "P6" || MaxVal != 255 || Shot.W <= 0 || Shot.H <= 0) return false;
  Shot.Rgb.assign(static_cast<std::size_t>(Shot.W) * Shot.H * 3, 0);
  In.read(reinterpret_cast<char*>(Shot.Rgb.data()), static_cast<std::streamsize>(Shot.Rgb.size()));
  std::remove(Path.c_str());
  return static_cast<std::size_t>(In.gcount()) == Shot.Rgb.size();
}
