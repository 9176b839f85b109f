// Helpers for the HTML view's tests: a folder of pages and pictures made for a test, and
// looks at painted pixels.
#pragma once

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

namespace htmltest {

// A fresh folder, removed with everything in it when the object goes.
class TTempDir {
 public:
  TTempDir() {
    std::string Pattern = (std::filesystem::temp_directory_path() / "kp-htmlview-XXXXXX").string();
    char* Made = mkdtemp(Pattern.data());
    if (Made) FPath = Made;
  }
  ~TTempDir() {
    std::error_code Ignored;
    if (!FPath.empty()) std::filesystem::remove_all(FPath, Ignored);
  }
  TTempDir(const TTempDir&) = delete;
  TTempDir& operator=(const TTempDir&) = delete;

  // The folder's path, ending in '/'.
  std::string Path() const { return FPath + "/"; }
  std::string operator/(const std::string& Name) const { return Path() + Name; }

  // Writes a file of the folder and returns its path.
  std::string Write(const std::string& Name, const std::string& Bytes) const {
    std::string File = Path() + Name;
    std::ofstream Out(File, std::ios::binary);
    Out << Bytes;
    return File;
  }

 private:
  std::string FPath;
};

// A picture of one colour (0xRRGGBB), written as PNG or JPEG by its extension.
inline std::string WritePicture(const TTempDir& Dir, const std::string& Name, int W, int H,
                                std::uint32_t Rgb) {
  SDL_Surface* S = SDL_CreateRGBSurfaceWithFormat(0, W, H, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_FillRect(S, nullptr, 0xFF000000u | Rgb);
  std::string File = Dir / Name;
  if (Name.size() > 4 && Name.compare(Name.size() - 4, 4, ".jpg") == 0)
    IMG_SaveJPG(S, File.c_str(), 95);
  else
    IMG_SavePNG(S, File.c_str());
  SDL_FreeSurface(S);
  return File;
}

// The colour of a pixel of an ARGB8888 surface as 0xRRGGBB.
inline std::uint32_t PixelAt(SDL_Surface* S, int X, int Y) {
  auto* Row =
      reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(S->pixels) + Y * S->pitch);
  return Row[X] & 0xFFFFFF;
}

// How many pixels of the rectangle satisfy the test.
inline int CountPixels(SDL_Surface* S, SDL_Rect R, const std::function<bool(std::uint32_t)>& Test) {
  int Count = 0;
  for (int Y = std::max(R.y, 0); Y < std::min(R.y + R.h, S->h); ++Y)
    for (int X = std::max(R.x, 0); X < std::min(R.x + R.w, S->w); ++X)
      if (Test(PixelAt(S, X, Y))) ++Count;
  return Count;
}

inline bool IsDark(std::uint32_t Rgb) {
  return ((Rgb >> 16) & 0xFF) < 96 && ((Rgb >> 8) & 0xFF) < 96 && (Rgb & 0xFF) < 96;
}

struct TSurfaceDeleter {
  void operator()(SDL_Surface* S) const { SDL_FreeSurface(S); }
};
using TSurface = std::unique_ptr<SDL_Surface, TSurfaceDeleter>;

inline TSurface NewSurface(int W, int H) {
  return TSurface(SDL_CreateRGBSurfaceWithFormat(0, W, H, 32, SDL_PIXELFORMAT_ARGB8888));
}

// A page of the given body, with a title, on white in a plain sans-serif face.
inline std::string Page(const std::string& Title, const std::string& Body, const std::string& Style = "") {
  return "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>" + Title +
         "</title><style>body { margin: 0; background: #FFFFFF; color: #000000; font: 16px sans-serif; }" +
         Style + "</style></head><body>" + Body + "</body></html>";
}

}  // namespace htmltest
