// The program's own resources: every button glyph, the cursor and the icon are compiled in
// with the sizes the windows cut them by.
#include "resources.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>

#include "dib.h"

namespace {

struct TGlyph {
  const char* Name;
  int Width, Height;
};

// Three frames side by side: the button is a third as wide as its glyph.
const TGlyph Glyphs[] = {
    {"GAMEA", 252, 36},   {"GAMEB", 252, 36},    {"PLAY", 252, 36},    {"PAUSE", 252, 36},
    {"SOUNDON", 252, 36}, {"SOUNDOFF", 252, 36}, {"ABOUT", 66, 23},    {"RESET", 66, 23},
    {"HELP", 39, 14},     {"MINIMIZE", 39, 14},  {"CLOSE", 39, 14},    {"YES", 204, 32},
    {"NO", 204, 32},      {"HELPOK", 204, 31},   {"ABOUTOK", 198, 28}, {"DLGCLOSE", 39, 14},
};

SurfacePtr Decode(const TProgramResource& R) { return DecodeBitmapFile(R.Data, R.Size); }

std::uint32_t Pixel(SDL_Surface* S, int X, int Y) {
  return static_cast<const std::uint32_t*>(S->pixels)[Y * (S->pitch / 4) + X] & 0xFFFFFF;
}

// A 24-bit BMP: "BM", a 40-byte info header, 24 bits a pixel, no compression.
bool Is24BitBmp(const TProgramResource& R) {
  if (R.Size < 54 || R.Data[0] != 'B' || R.Data[1] != 'M') return false;
  auto U16 = [&](std::size_t At) { return R.Data[At] | (R.Data[At + 1] << 8); };
  return U16(14) == 40 && U16(28) == 24 && U16(30) == 0;
}

TEST(ProgramResources, GlyphsAreThreeFramesOfTheirButtonsSize) {
  for (const TGlyph& G : Glyphs) {
    SCOPED_TRACE(G.Name);
    const TProgramResource* R = FindProgramResource(G.Name);
    ASSERT_NE(R, nullptr);
    EXPECT_TRUE(Is24BitBmp(*R));
    SurfacePtr S = Decode(*R);
    ASSERT_TRUE(S);
    EXPECT_EQ(S->w, G.Width);
    EXPECT_EQ(S->h, G.Height);
    // Normal, pointer-over and pressed must each look different, or the button gives no
    // feedback.
    const int W = S->w / 3;
    std::set<std::string> Frames;
    for (int F = 0; F < 3; ++F) {
      std::string Bytes;
      for (int Y = 0; Y < S->h; ++Y)
        for (int X = 0; X < W; ++X) Bytes += std::to_string(Pixel(S.get(), F * W + X, Y)) + ',';
      Frames.insert(Bytes);
    }
    EXPECT_EQ(Frames.size(), 3u);
    // The normal frame sits on its ground at every edge: nothing of a neighbouring frame
    // (a glow, a shifted face) spills into it.
    const std::uint32_t Ground = Pixel(S.get(), 0, 0);
    for (int X = 0; X < W; ++X) {
      EXPECT_EQ(Pixel(S.get(), X, 0), Ground) << X;
      EXPECT_EQ(Pixel(S.get(), X, S->h - 1), Ground) << X;
    }
    for (int Y = 0; Y < S->h; ++Y) EXPECT_EQ(Pixel(S.get(), W - 1, Y), Ground) << Y;
  }
}

TEST(ProgramResources, ShapedOkButtonHasAKeyedOutline) {
  // The about box's OK button is cut to its picture: its ground is the key colour, which
  // must not show up inside the bar.
  SurfacePtr S = Decode(*FindProgramResource("ABOUTOK"));
  ASSERT_TRUE(S);
  const std::uint32_t Key = Pixel(S.get(), 0, 0);
  EXPECT_EQ(Key, 0xFF00FFu);
  EXPECT_NE(Pixel(S.get(), 33, 14), Key);  // the middle of frame 1
  EXPECT_EQ(Pixel(S.get(), 65, 27), Key);  // its bottom-right corner
}

TEST(ProgramResources, TargetCursorIsAMonochromeReticleWithCentreHotSpot) {
  const TProgramResource* R = FindProgramResource("TARGET");
  ASSERT_NE(R, nullptr);
  EXPECT_TRUE(Is24BitBmp(*R));
  SurfacePtr S = Decode(*R);
  ASSERT_TRUE(S);
  ASSERT_EQ(S->w, 32);
  ASSERT_EQ(S->h, 32);
  EXPECT_EQ(Pixel(S.get(), 0, 0), 0xFF00FFu);
  int Counts[3] = {0, 0, 0};  // transparent, black, white
  for (int Y = 0; Y < 32; ++Y)
    for (int X = 0; X < 32; ++X) {
      const std::uint32_t P = Pixel(S.get(), X, Y);
      ASSERT_TRUE(P == 0xFF00FF || P == 0x000000 || P == 0xFFFFFF) << X << ',' << Y;
      ++Counts[P == 0xFF00FF ? 0 : P == 0 ? 1 : 2];
    }
  EXPECT_GT(Counts[1], 0);
  EXPECT_GT(Counts[2], 0);
  // The centre dot marks the hot spot, and the arms line up with it.
  EXPECT_EQ(Pixel(S.get(), 16, 16), 0xFFFFFFu);
  EXPECT_EQ(Pixel(S.get(), 16, 4), 0xFFFFFFu);
  EXPECT_EQ(Pixel(S.get(), 4, 16), 0xFFFFFFu);
  EXPECT_EQ(Pixel(S.get(), 16, 28), 0xFFFFFFu);
  EXPECT_EQ(Pixel(S.get(), 28, 16), 0xFFFFFFu);
}

TEST(ProgramResources, IconIsA64PixelPng) {
  const TProgramResource* R = FindProgramResource("ICON");
  ASSERT_NE(R, nullptr);
  ASSERT_GT(R->Size, 24u);
  const unsigned char Signature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(R->Data), 8),
            std::string(reinterpret_cast<const char*>(Signature), 8));
  auto U32 = [&](std::size_t At) {
    return (R->Data[At] << 24) | (R->Data[At + 1] << 16) | (R->Data[At + 2] << 8) | R->Data[At + 3];
  };
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(R->Data + 12), 4), "IHDR");
  EXPECT_EQ(U32(16), 64u);
  EXPECT_EQ(U32(20), 64u);
}

TEST(ProgramResources, LookupIgnoresCaseAndMissesUnknownNames) {
  EXPECT_EQ(FindProgramResource("target"), FindProgramResource("TARGET"));
  EXPECT_NE(FindProgramResource("SoundOff"), nullptr);
  EXPECT_EQ(FindProgramResource("SOUND"), nullptr);
  EXPECT_EQ(FindProgramResource(""), nullptr);
  EXPECT_EQ(FindProgramResource("TARGETS"), nullptr);
}

}  // namespace
