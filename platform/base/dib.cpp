// Windows bitmap decoding: packed DIBs, BMP files and icons, into ARGB8888 surfaces.
//
// Every size read from the data is checked against what is left before it is used, and a
// picture's size is capped (MaxDIBPixels), so damaged data raises an error and never reads
// outside the buffer or allocates without bound.
#include "dib.h"

#include <algorithm>
#include <cstring>

namespace {

const char* const DIBInvalid = "DIB is invalid";
const char* const BitmapInvalid = "Bitmap image is not valid";
const char* const IconInvalid = "Icon image is not valid";

[[noreturn]] void Invalid() { throw Exception(DIBInvalid); }

std::uint16_t Rd16(const std::uint8_t* P) { return std::uint16_t(P[0] | (P[1] << 8)); }
std::uint32_t Rd32(const std::uint8_t* P) {
  return std::uint32_t(P[0]) | (std::uint32_t(P[1]) << 8) | (std::uint32_t(P[2]) << 16) |
         (std::uint32_t(P[3]) << 24);
}

constexpr std::uint32_t Opaque = 0xFF000000u;
constexpr std::uint32_t BI_RGB = 0, BI_RLE8 = 1, BI_RLE4 = 2, BI_BITFIELDS = 3;

// Which header sizes a caller accepts and how the picture is laid out.
enum class TDIBKind {
  Packed,  // a pack's "TDIB": 40- or 12-byte headers only
  File,    // a BMP file: also the later 52-, 56-, 108- and 124-byte headers
  Icon,    // an icon image: doubled height, an AND mask after the colour pixels
};

// One colour channel of a bit-field pixel, scaled to 0..255.
struct TChannel {
  std::uint32_t Mask = 0;
  int Shift = 0;
  std::uint32_t Max = 0;

  explicit TChannel(std::uint32_t M = 0) : Mask(M) {
    if (M == 0) return;
    while (((M >> Shift) & 1u) == 0) ++Shift;
    Max = M >> Shift;
  }
  std::uint32_t Get(std::uint32_t Pixel) const {
    if (Max == 0) return 0;
    std::uint64_t V = (Pixel & Mask) >> Shift;
    return std::uint32_t((V * 255 + Max / 2) / Max);
  }
};

struct TDIBHeader {
  std::uint32_t HeaderSize = 0;
  std::int64_t Width = 0, Height = 0;
  bool TopDown = false;
  int BitCount = 0;
  std::uint32_t Compression = BI_RGB;
  std::uint32_t UsedColors = 0;
  std::uint32_t Masks[3] = {0, 0, 0};
  bool Core = false;
};

class TPixels {
 public:
  // Background: the colour of pixels the data leaves unset (run-length pictures), or
  // none when every pixel will be written.
  TPixels(int W, int H, bool FillBlack) {
    FSurface.reset(SDL_CreateRGBSurfaceWithFormat(0, W, H, 32, SDL_PIXELFORMAT_ARGB8888));
    if (!FSurface) throw Exception("Out of memory while decoding a picture");
    FWidth = W;
    FHeight = H;
    if (FillBlack)
      for (int Y = 0; Y < H; ++Y) std::fill_n(Row(Y), W, Opaque);
  }
  std::uint32_t* Row(int Y) {
    return reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(FSurface->pixels) +
                                            std::size_t(Y) * std::size_t(FSurface->pitch));
  }
  int Width() const { return FWidth; }
  int Height() const { return FHeight; }
  SurfacePtr Release() { return std::move(FSurface); }

 private:
  SurfacePtr FSurface;
  int FWidth = 0, FHeight = 0;
};

// Reads the header at Data[0..]; throws for anything that is not a published DIB layout.
TDIBHeader ReadHeader(const std::uint8_t* Data, std::size_t Size, TDIBKind Kind) {
  TDIBHeader H;
  if (Size < 4) Invalid();
  H.HeaderSize = Rd32(Data);
  bool Known = H.HeaderSize == 40 || H.HeaderSize == 12;
  if (Kind != TDIBKind::Packed)
    Known = Known || H.HeaderSize == 52 || H.HeaderSize == 56 || H.HeaderSize == 108 || H.HeaderSize == 124;
  if (!Known || H.HeaderSize > Size) Invalid();
  if (H.HeaderSize == 12) {
    H.Core = true;
    H.Width = Rd16(Data + 4);
    H.Height = Rd16(Data + 6);
    H.BitCount = Rd16(Data + 10);
    if (H.BitCount != 1 && H.BitCount != 4 && H.BitCount != 8 && H.BitCount != 24) Invalid();
  } else {
    H.Width = std::int32_t(Rd32(Data + 4));
    H.Height = std::int32_t(Rd32(Data + 8));
    H.BitCount = Rd16(Data + 14);
    H.Compression = Rd32(Data + 16);
    H.UsedColors = Rd32(Data + 32);
    switch (H.BitCount) {
      case 1:
      case 4:
      case 8:
      case 16:
      case 24:
      case 32:
        break;
      default:
        Invalid();
    }
    switch (H.Compression) {
      case BI_RGB:
        break;
      case BI_RLE8:
        if (H.BitCount != 8) Invalid();
        break;
      case BI_RLE4:
        if (H.BitCount != 4) Invalid();
        break;
      case BI_BITFIELDS:
        if (H.BitCount != 16 && H.BitCount != 32) Invalid();
        break;
      default:
        Invalid();
    }
    if (H.Height < 0) {
      H.TopDown = true;
      H.Height = -H.Height;
      // Run-length pictures are always stored bottom-up.
      if (H.Compression == BI_RLE8 || H.Compression == BI_RLE4) Invalid();
    }
    if (H.Width < 0) Invalid();
    if (H.HeaderSize >= 52) {
      H.Masks[0] = Rd32(Data + 40);
      H.Masks[1] = Rd32(Data + 44);
      H.Masks[2] = Rd32(Data + 48);
    }
  }
  if (Kind == TDIBKind::Icon) H.Height /= 2;
  if (H.Width > MaxDIBDimension || H.Height > MaxDIBDimension || H.Width * H.Height > MaxDIBPixels) Invalid();
  return H;
}

// Decodes run-length data (8 or 4 bits a pixel) into palette colours, bottom row first.
void DecodeRLE(const std::uint8_t* P, std::size_t Size, bool Four, const std::uint32_t* Palette,
               TPixels& Out) {
  const int W = Out.Width(), H = Out.Height();
  std::size_t I = 0;
  std::int64_t X = 0, Y = 0;  // Y counts rows from the bottom
  auto Put = [&](std::uint8_t Index) {
    if (X >= W || Y >= H) Invalid();  // a run past the picture's edge
    Out.Row(int(H - 1 - Y))[X] = Palette[Index];
    ++X;
  };
  for (;;) {
    if (Size - I < 2) {
      // The data ended without an end-of-picture mark: accepted only where the picture ends.
      if (Y >= H || (Y == H - 1 && X >= W)) return;
      Invalid();
    }
    std::uint8_t Count = P[I], Value = P[I + 1];
    I += 2;
    if (Count > 0) {
      for (int K = 0; K < Count; ++K) Put(Four ? ((K & 1) ? (Value & 0x0F) : (Value >> 4)) : Value);
      continue;
    }
    switch (Value) {
      case 0:  // end of line
        X = 0;
        ++Y;
        break;
      case 1:  // end of picture
        return;
      case 2: {  // move right and up
        if (Size - I < 2) Invalid();
        X += P[I];
        Y += P[I + 1];
        I += 2;
        if (X > W || Y > H) Invalid();
        break;
      }
      default: {  // a run of literal pixels, padded to an even number of bytes
        std::size_t Bytes = Four ? (Value + 1u) / 2u : Value;
        std::size_t Padded = Bytes + (Bytes & 1u);
        if (Size - I < Bytes) Invalid();
        for (int K = 0; K < Value; ++K) {
          std::uint8_t B = P[I + (Four ? K / 2 : K)];
          Put(Four ? ((K & 1) ? (B & 0x0F) : (B >> 4)) : B);
        }
        I += std::min(Padded, Size - I);
        break;
      }
    }
  }
}

// The whole decoder. PixelOffset is where the pixel rows start, counted from Data (a BMP
// file's offset field), or 0 to take them right after the colour table.
SurfacePtr DecodeDIB(const std::uint8_t* Data, std::size_t Size, std::size_t PixelOffset, TDIBKind Kind) {
  if (Size == 0) return nullptr;
  TDIBHeader H = ReadHeader(Data, Size, Kind);

  std::size_t Pos = H.HeaderSize;
  std::uint32_t Masks[3] = {H.Masks[0], H.Masks[1], H.Masks[2]};
  if (H.Compression == BI_BITFIELDS && H.HeaderSize == 40) {
    if (Size - Pos < 12) Invalid();
    for (int K = 0; K < 3; ++K) Masks[K] = Rd32(Data + Pos + 4 * K);
    Pos += 12;
  } else if (H.Compression != BI_BITFIELDS) {
    if (H.BitCount == 16) {
      Masks[0] = 0x7C00;
      Masks[1] = 0x03E0;
      Masks[2] = 0x001F;
    } else {
      Masks[0] = 0xFF0000;
      Masks[1] = 0x00FF00;
      Masks[2] = 0x0000FF;
    }
  }

  // Colour table: the used-colour count, or all colours of the bit count, at most 256.
  std::uint64_t Entries = H.UsedColors;
  if (Entries == 0 && H.BitCount <= 8) Entries = 1u << H.BitCount;
  Entries = std::min<std::uint64_t>(Entries, 256);
  const std::size_t EntrySize = H.Core ? 3 : 4;
  if ((Size - Pos) / EntrySize < Entries) Invalid();
  std::uint32_t Palette[256];
  std::fill_n(Palette, 256, Opaque);
  for (std::uint64_t K = 0; K < Entries; ++K) {
    const std::uint8_t* E = Data + Pos + K * EntrySize;
    Palette[K] = Opaque | (std::uint32_t(E[2]) << 16) | (std::uint32_t(E[1]) << 8) | E[0];
  }
  Pos += Entries * EntrySize;
  if (PixelOffset >= Pos && PixelOffset <= Size) Pos = PixelOffset;

  if (H.Width == 0 || H.Height == 0) return nullptr;
  const int W = int(H.Width), Ht = int(H.Height);
  const std::uint8_t* Bits = Data + Pos;
  const std::size_t Left = Size - Pos;

  const bool RunLength = H.Compression == BI_RLE8 || H.Compression == BI_RLE4;
  TPixels Out(W, Ht, RunLength);
  if (RunLength) {
    DecodeRLE(Bits, Left, H.Compression == BI_RLE4, Palette, Out);
    return Out.Release();
  }

  const std::size_t Stride = ((std::size_t(W) * std::size_t(H.BitCount) + 31) / 32) * 4;
  const std::size_t LastRow = (std::size_t(W) * std::size_t(H.BitCount) + 7) / 8;
  // The last row may come without its padding; everything else must be there.
  if (Left < LastRow || (Left - LastRow) / Stride < std::size_t(Ht - 1)) Invalid();

  const TChannel R(Masks[0]), G(Masks[1]), B(Masks[2]);
  for (int SrcY = 0; SrcY < Ht; ++SrcY) {
    const std::uint8_t* S = Bits + std::size_t(SrcY) * Stride;
    std::uint32_t* D = Out.Row(H.TopDown ? SrcY : Ht - 1 - SrcY);
    switch (H.BitCount) {
      case 1:
        for (int X = 0; X < W; ++X) D[X] = Palette[(S[X >> 3] >> (7 - (X & 7))) & 1];
        break;
      case 4:
        for (int X = 0; X < W; ++X) D[X] = Palette[(X & 1) ? (S[X >> 1] & 0x0F) : (S[X >> 1] >> 4)];
        break;
      case 8:
        for (int X = 0; X < W; ++X) D[X] = Palette[S[X]];
        break;
      case 16:
        for (int X = 0; X < W; ++X) {
          std::uint32_t V = Rd16(S + 2 * X);
          D[X] = Opaque | (R.Get(V) << 16) | (G.Get(V) << 8) | B.Get(V);
        }
        break;
      case 24:
        for (int X = 0; X < W; ++X) {
          const std::uint8_t* Px = S + 3 * X;
          D[X] = Opaque | (std::uint32_t(Px[2]) << 16) | (std::uint32_t(Px[1]) << 8) | Px[0];
        }
        break;
      case 32:
        if (H.Compression == BI_RGB) {
          for (int X = 0; X < W; ++X) {
            const std::uint8_t* Px = S + 4 * X;
            D[X] = Opaque | (std::uint32_t(Px[2]) << 16) | (std::uint32_t(Px[1]) << 8) | Px[0];
          }
        } else {
          for (int X = 0; X < W; ++X) {
            std::uint32_t V = Rd32(S + 4 * X);
            D[X] = Opaque | (R.Get(V) << 16) | (G.Get(V) << 8) | B.Get(V);
          }
        }
        break;
    }
  }

  if (Kind == TDIBKind::Icon) {
    // A 32-bit icon image carries its own alpha; a pixel that is (nearly) clear is transparent.
    bool AlphaUsed = false;
    if (H.BitCount == 32) {
      for (int SrcY = 0; SrcY < Ht && !AlphaUsed; ++SrcY) {
        const std::uint8_t* S = Bits + std::size_t(SrcY) * Stride;
        for (int X = 0; X < W; ++X)
          if (S[4 * X + 3] != 0) {
            AlphaUsed = true;
            break;
          }
      }
      if (AlphaUsed) {
        for (int SrcY = 0; SrcY < Ht; ++SrcY) {
          const std::uint8_t* S = Bits + std::size_t(SrcY) * Stride;
          std::uint32_t* D = Out.Row(H.TopDown ? SrcY : Ht - 1 - SrcY);
          for (int X = 0; X < W; ++X)
            if (S[4 * X + 3] < 128) D[X] &= 0x00FFFFFFu;
        }
      }
    }
    // The AND mask follows the colour pixels: a set bit is a transparent pixel. An icon
    // written without its mask stays opaque.
    const std::size_t MaskStride = ((std::size_t(W) + 31) / 32) * 4;
    const std::size_t MaskPos = Stride * std::size_t(Ht);
    if (MaskPos <= Left && (Left - MaskPos) / MaskStride >= std::size_t(Ht)) {
      const std::uint8_t* M = Bits + MaskPos;
      for (int SrcY = 0; SrcY < Ht; ++SrcY) {
        const std::uint8_t* S = M + std::size_t(SrcY) * MaskStride;
        std::uint32_t* D = Out.Row(H.TopDown ? SrcY : Ht - 1 - SrcY);
        for (int X = 0; X < W; ++X)
          if ((S[X >> 3] >> (7 - (X & 7))) & 1) D[X] &= 0x00FFFFFFu;
      }
    }
  }
  return Out.Release();
}

}  // namespace

SurfacePtr DecodePackedDIB(const std::uint8_t* Data, std::size_t Size) {
  return DecodeDIB(Data, Size, 0, TDIBKind::Packed);
}

SurfacePtr DecodeBitmapFile(const std::uint8_t* Data, std::size_t Size) {
  if (Size == 0) return nullptr;
  if (Size < 14 + 4 || Data[0] != 'B' || Data[1] != 'M') throw Exception(BitmapInvalid);
  std::uint32_t OffBits = Rd32(Data + 10);
  std::size_t PixelOffset = OffBits >= 14 ? OffBits - 14 : 0;
  return DecodeDIB(Data + 14, Size - 14, PixelOffset, TDIBKind::File);
}

SurfacePtr DecodeIconFile(const std::uint8_t* Data, std::size_t Size, TPNGDecoder DecodePNG) {
  if (Size == 0) return nullptr;
  if (Size < 6) throw Exception(IconInvalid);
  const std::uint16_t Reserved = Rd16(Data), Type = Rd16(Data + 2), Count = Rd16(Data + 4);
  if (Reserved != 0 || (Type != 1 && Type != 2) || Count == 0 || (Size - 6) / 16 < Count)
    throw Exception(IconInvalid);

  // The largest image (by area, then by colour depth) whose data lies inside the file.
  int Best = -1;
  std::int64_t BestArea = -1;
  int BestDepth = -1;
  for (int K = 0; K < Count; ++K) {
    const std::uint8_t* E = Data + 6 + 16 * K;
    std::uint32_t Bytes = Rd32(E + 8), Offset = Rd32(E + 12);
    if (Offset > Size || Bytes > Size - Offset || Bytes == 0) continue;
    std::int64_t Width = E[0] ? E[0] : 256, Height = E[1] ? E[1] : 256;
    int Depth = Type == 1 ? Rd16(E + 6) : 0;
    if (Width * Height > BestArea || (Width * Height == BestArea && Depth > BestDepth)) {
      Best = K;
      BestArea = Width * Height;
      BestDepth = Depth;
    }
  }
  if (Best < 0) throw Exception(IconInvalid);
  const std::uint8_t* E = Data + 6 + 16 * Best;
  const std::uint8_t* Image = Data + Rd32(E + 12);
  const std::size_t Bytes = Rd32(E + 8);
  static const std::uint8_t PNGSignature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  if (Bytes >= 8 && std::memcmp(Image, PNGSignature, 8) == 0) {
    if (!DecodePNG) return nullptr;
    SurfacePtr S = DecodePNG(Image, Bytes);
    if (!S) throw Exception(IconInvalid);
    return S;
  }
  return DecodeDIB(Image, Bytes, 0, TDIBKind::Icon);
}
