// The bitmap decoder: every pixel layout, run-length data, bit fields, BMP files, icons,
// and damaged data that must raise instead of reading outside the buffer.
#include "dib.h"

#include <gtest/gtest.h>

#include "fixtures.h"

namespace {

// The 3 x 2 test picture in colours, top row first.
const std::uint32_t Red = 0xFF0000, Green = 0x00FF00, Blue = 0x0000FF, White = 0xFFFFFF, Black = 0,
                    Gray = 0x808080;
const TRows Picture = {{Red, Green, Blue}, {White, Black, Gray}};
const std::vector<std::uint32_t> Palette = {Black, Red, Green, Blue, White, Gray};
const TRows Indexed = {{1, 2, 3}, {4, 0, 5}};

void ExpectPicture(const SurfacePtr& S, const TRows& Want) {
  ASSERT_TRUE(S);
  ASSERT_EQ(S->format->format, SDL_PIXELFORMAT_ARGB8888);
  ASSERT_EQ(S->h, int(Want.size()));
  ASSERT_EQ(S->w, int(Want[0].size()));
  for (int Y = 0; Y < S->h; ++Y)
    for (int X = 0; X < S->w; ++X)
      EXPECT_EQ(PixelAt(S.get(), X, Y), 0xFF000000u | Want[Y][X]) << "pixel " << X << "," << Y;
}

std::string DecodeError(const TBytes& B) {
  try {
    DecodePackedDIB(B.data(), B.size());
  } catch (const Exception& E) {
    return E.Message();
  }
  return "no error";
}

struct TLayoutCase {
  const char* Name;
  TDibLayout Layout;
  TRows Want;
};

TEST(Dib, DecodesEveryPixelLayout) {
  auto Rgb555 = [](std::uint32_t C) {
    return ((C >> 19) & 0x1F) << 10 | ((C >> 11) & 0x1F) << 5 | ((C >> 3) & 0x1F);
  };
  auto Rgb565 = [](std::uint32_t C) {
    return ((C >> 19) & 0x1F) << 11 | ((C >> 10) & 0x3F) << 5 | ((C >> 3) & 0x1F);
  };
  TRows Rows555, Rows565, Rows32Fields;
  for (const auto& Row : Picture) {
    Rows555.emplace_back();
    Rows565.emplace_back();
    Rows32Fields.emplace_back();
    for (std::uint32_t C : Row) {
      Rows555.back().push_back(Rgb555(C));
      Rows565.back().push_back(Rgb565(C));
      // Blue in the high byte, red in the low byte.
      Rows32Fields.back().push_back((C & 0xFF) << 24 | (C & 0xFF00) << 8 | (C >> 16));
    }
  }
  // 5-bit channels scale to 0..255 (0x80 becomes 0x84 through 0x10 of 31).
  const TRows Picture555 = {{Red, Green, Blue}, {White, Black, 0x848484}};
  const TRows Picture565 = {{Red, Green, Blue}, {White, Black, 0x848284}};
  const TRows Mono = {{1, 0, 1}, {0, 1, 1}};
  const TRows MonoWant = {{White, Black, White}, {Black, White, White}};
  // The picture's palette with unused entries after its colours, as a file may carry them.
  auto Padded = [](std::size_t N) {
    auto P = Palette;
    P.resize(N);
    return P;
  };

  const std::vector<TLayoutCase> Cases = {
      {"1 bit", {40, 3, 2, 1, 0, 0, {Black, White}, {}, PackRows(Mono, 1)}, MonoWant},
      {"4 bits, used colours", {40, 3, 2, 4, 0, 6, Palette, {}, PackRows(Indexed, 4)}, Picture},
      {"4 bits, all 16 colours", {40, 3, 2, 4, 0, 0, Padded(16), {}, PackRows(Indexed, 4)}, Picture},
      {"8 bits, used colours", {40, 3, 2, 8, 0, 6, Palette, {}, PackRows(Indexed, 8)}, Picture},
      {"8 bits, top-down", {40, 3, -2, 8, 0, 6, Palette, {}, PackRows(Indexed, 8, true)}, Picture},
      {"16 bits, 5-5-5", {40, 3, 2, 16, 0, 0, {}, {}, PackRows(Rows555, 16)}, Picture555},
      {"16 bits, bit fields 5-6-5",
       {40, 3, 2, 16, 3, 0, {}, {0xF800, 0x07E0, 0x001F}, PackRows(Rows565, 16)},
       Picture565},
      {"24 bits", {40, 3, 2, 24, 0, 0, {}, {}, PackRows(Picture, 24)}, Picture},
      {"24 bits, top-down", {40, 3, -2, 24, 0, 0, {}, {}, PackRows(Picture, 24, true)}, Picture},
      {"24 bits with an optimisation palette",
       {40, 3, 2, 24, 0, 2, {Red, Blue}, {}, PackRows(Picture, 24)},
       Picture},
      {"32 bits", {40, 3, 2, 32, 0, 0, {}, {}, PackRows(Picture, 32)}, Picture},
      {"32 bits, bit fields",
       {40, 3, 2, 32, 3, 0, {}, {0x000000FF, 0x00FF0000, 0xFF000000}, PackRows(Rows32Fields, 32)},
       Picture},
      {"core header, 8 bits", {12, 3, 2, 8, 0, 0, Padded(256), {}, PackRows(Indexed, 8)}, Picture},
      {"core header, 24 bits", {12, 3, 2, 24, 0, 0, {}, {}, PackRows(Picture, 24)}, Picture},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    TBytes B = BuildDib(C.Layout);
    ExpectPicture(DecodePackedDIB(B.data(), B.size()), C.Want);
  }
}

TEST(Dib, EmptyDataIsAnEmptyPicture) {
  EXPECT_FALSE(DecodePackedDIB(nullptr, 0));
  EXPECT_FALSE(DecodeBitmapFile(nullptr, 0));
  TBytes ZeroWide = BuildDib({40, 0, 5, 24, 0, 0, {}, {}, {}});
  EXPECT_FALSE(DecodePackedDIB(ZeroWide.data(), ZeroWide.size()));
}

TEST(Dib, LastRowMayLackItsPadding) {
  TBytes B = BuildDib({40, 3, 2, 24, 0, 0, {}, {}, PackRows(Picture, 24)});
  B.resize(B.size() - 3);  // a 3-pixel 24-bit row has 3 bytes of padding
  ExpectPicture(DecodePackedDIB(B.data(), B.size()), Picture);
  B.pop_back();
  EXPECT_EQ(DecodeError(B), "DIB is invalid");
}

TEST(Dib, RunLengthData) {
  // RLE8, 4 x 3, bottom row first: a run, an end of line, literal pixels (odd count, padded),
  // a delta over one pixel, and the end of the picture leaving the rest black.
  TBytes Rle8 = {4, 1,              // bottom row: 4 x red
                 0, 0,              // end of line
                 0, 3, 2, 3, 4, 0,  // literal green, blue, white + pad
                 0, 2, 0, 1,        // move up one row (x stays 3)
                 1, 5,              // one gray at x 3 of the top row
                 0, 1};
  TBytes B = BuildDib({40, 4, 3, 8, 1, 6, Palette, {}, Rle8});
  ExpectPicture(DecodePackedDIB(B.data(), B.size()),
                {{Black, Black, Black, Gray}, {Green, Blue, White, Black}, {Red, Red, Red, Red}});

  // RLE4: a run alternates the two nibbles; a literal run of 3 nibbles takes 2 bytes + pad.
  TBytes Rle4 = {5, 0x12, 0, 0, 0, 3, 0x34, 0x50, 0, 1};
  TBytes B4 = BuildDib({40, 5, 2, 4, 2, 6, Palette, {}, Rle4});
  ExpectPicture(DecodePackedDIB(B4.data(), B4.size()),
                {{Blue, White, Gray, Black, Black}, {Red, Green, Red, Green, Red}});
}

TEST(Dib, BitmapFiles) {
  TDibLayout Layout{40, 3, 2, 8, 0, 6, Palette, {}, PackRows(Indexed, 8)};
  TBytes Dib = BuildDib(Layout);
  // Pixels placed after a gap, found through the file header's offset.
  std::size_t TableEnd = 40 + 6 * 4;
  TBytes Gapped(Dib.begin(), Dib.begin() + TableEnd);
  Gapped.insert(Gapped.end(), {0xAA, 0xBB, 0xCC, 0xDD});
  Gapped.insert(Gapped.end(), Dib.begin() + TableEnd, Dib.end());
  TBytes File = BuildBitmapFile(Gapped, std::uint32_t(14 + TableEnd + 4));
  ExpectPicture(DecodeBitmapFile(File.data(), File.size()), Picture);

  // A later 124-byte header with the masks inside it, accepted in files only.
  TDibLayout V5{124, 3, 2, 32, 3, 0, {}, {}, PackRows(Picture, 32)};
  TBytes V5Dib = BuildDib(V5);
  for (int K = 0; K < 3; ++K) {
    std::uint32_t M = 0xFF0000u >> (8 * K);
    for (int J = 0; J < 4; ++J) V5Dib[40 + 4 * K + J] = (M >> (8 * J)) & 0xFF;
  }
  TBytes V5File = BuildBitmapFile(V5Dib, 14 + 124);
  ExpectPicture(DecodeBitmapFile(V5File.data(), V5File.size()), Picture);
  EXPECT_EQ(DecodeError(V5Dib), "DIB is invalid");

  TBytes NotBmp = File;
  NotBmp[0] = 'X';
  EXPECT_THROW(DecodeBitmapFile(NotBmp.data(), NotBmp.size()), Exception);
  EXPECT_THROW(DecodeBitmapFile(File.data(), 10), Exception);
}

TEST(Dib, DamagedDataRaises) {
  TBytes Good = BuildDib({40, 3, 2, 8, 0, 6, Palette, {}, PackRows(Indexed, 8)});
  auto With = [&](std::size_t At, std::uint32_t V) {
    TBytes B = Good;
    for (int J = 0; J < 4; ++J) B[At + J] = (V >> (8 * J)) & 0xFF;
    return B;
  };
  auto Cut = [&](std::size_t N) { return TBytes(Good.begin(), Good.begin() + N); };
  auto Rle = [](std::uint16_t Bits, std::uint32_t Comp, std::int32_t H, TBytes Stream) {
    return BuildDib({40, 4, H, Bits, Comp, 2, {Black, White}, {}, std::move(Stream)});
  };
  const std::vector<std::pair<const char*, TBytes>> Cases = {
      {"three bytes", Cut(3)},
      {"header cut short", Cut(30)},
      {"header size 41", With(0, 41)},
      {"header larger than the data", With(0, 124)},
      {"header size 108 in a packed picture", With(0, 108)},
      {"bit count 2",
       [&] {
         TBytes B = Good;
         B[14] = 2;
         return B;
       }()},
      {"compression 4", With(16, 4)},
      {"run-length with 24 bits", With(16, 1)},
      {"bit fields with 8 bits", With(16, 3)},
      {"used colours past the end", With(32, 200)},
      {"colour table cut short", Cut(40 + 10)},
      {"pixels cut short", Cut(Good.size() - 5)},
      {"negative width", With(4, std::uint32_t(-3))},
      {"huge picture", With(4, 40000)},
      {"bit field masks missing", BuildDib({40, 1, 1, 16, 3, 0, {}, {}, {}})},
      {"RLE8 run past the row", Rle(8, 1, 2, {5, 1, 0, 1})},
      {"RLE8 literal past the row", Rle(8, 1, 1, {0, 5, 1, 1, 1, 1, 1, 0, 0, 1})},
      {"RLE8 rows past the top", Rle(8, 1, 1, {4, 1, 0, 0, 4, 1, 0, 1})},
      {"RLE8 delta past the top", Rle(8, 1, 2, {0, 2, 0, 5, 0, 1})},
      {"RLE8 literal cut short", Rle(8, 1, 1, {0, 4, 1, 1})},
      {"RLE8 ends mid-picture", Rle(8, 1, 2, {4, 1})},
      {"RLE4 run past the row", Rle(4, 2, 1, {6, 0x11, 0, 1})},
      {"RLE top-down", Rle(8, 1, -2, {0, 1})},
  };
  for (const auto& [Name, Bytes] : Cases) EXPECT_EQ(DecodeError(Bytes), "DIB is invalid") << Name;
}

// An icon file with the given images (each: width, height, bit count, image bytes).
struct TIconImage {
  int W, H, Bits;
  TBytes Data;
};
TBytes BuildIcon(const std::vector<TIconImage>& Images) {
  TBytes B;
  Put16(B, 0);
  Put16(B, 1);
  Put16(B, std::uint32_t(Images.size()));
  std::uint32_t Offset = std::uint32_t(6 + 16 * Images.size());
  for (const auto& I : Images) {
    B.push_back(std::uint8_t(I.W));
    B.push_back(std::uint8_t(I.H));
    B.push_back(0);
    B.push_back(0);
    Put16(B, 1);
    Put16(B, I.Bits);
    Put32(B, std::uint32_t(I.Data.size()));
    Put32(B, Offset);
    Offset += std::uint32_t(I.Data.size());
  }
  for (const auto& I : Images) B.insert(B.end(), I.Data.begin(), I.Data.end());
  return B;
}

TEST(Dib, IconTakesTheLargestImageAndItsMask) {
  // Small 1 x 1 image first, then the 3 x 2 one whose mask clears the top-left pixel.
  TBytes Small = BuildDib({40, 1, 2, 24, 0, 0, {}, {}, PackRows({{Red}}, 24)});
  TBytes Mask1 = PackRows({{0}}, 1);
  Small.insert(Small.end(), Mask1.begin(), Mask1.end());
  TBytes Large = BuildDib({40, 3, 4, 8, 0, 6, Palette, {}, PackRows(Indexed, 8)});
  TBytes Mask = PackRows({{1, 0, 0}, {0, 0, 0}}, 1);
  Large.insert(Large.end(), Mask.begin(), Mask.end());
  TBytes Ico = BuildIcon({{1, 1, 24, Small}, {3, 2, 8, Large}});
  SurfacePtr S = DecodeIconFile(Ico.data(), Ico.size());
  ASSERT_TRUE(S);
  ASSERT_EQ(S->w, 3);
  ASSERT_EQ(S->h, 2);
  EXPECT_EQ(PixelAt(S.get(), 0, 0) >> 24, 0u);
  EXPECT_EQ(PixelAt(S.get(), 1, 0), 0xFF000000u | Green);
  EXPECT_EQ(PixelAt(S.get(), 2, 1), 0xFF000000u | Gray);

  // A 32-bit image with an alpha channel: clear pixels are transparent even without a mask bit.
  TBytes Alpha = BuildDib({40, 2, 2, 32, 0, 0, {}, {}, PackRows({{0xFF0000FF, 0x00FF0000}}, 32)});
  TBytes NoMask = PackRows({{0, 0}}, 1);
  Alpha.insert(Alpha.end(), NoMask.begin(), NoMask.end());
  TBytes Ico32 = BuildIcon({{2, 1, 32, Alpha}});
  SurfacePtr A = DecodeIconFile(Ico32.data(), Ico32.size());
  ASSERT_TRUE(A);
  EXPECT_EQ(PixelAt(A.get(), 0, 0), 0xFF0000FFu);
  EXPECT_EQ(PixelAt(A.get(), 1, 0) >> 24, 0u);

  EXPECT_FALSE(DecodeIconFile(nullptr, 0));
  TBytes Damaged = Ico;
  Damaged[2] = 7;  // neither an icon nor a cursor
  EXPECT_THROW(DecodeIconFile(Damaged.data(), Damaged.size()), Exception);
  TBytes Outside = Ico;
  Outside[6 + 16 + 12] = 0xF0;  // the large image's offset past the end: the small one is taken
  SurfacePtr Fallback = DecodeIconFile(Outside.data(), Outside.size());
  ASSERT_TRUE(Fallback);
  EXPECT_EQ(Fallback->w, 1);
}

}  // namespace
