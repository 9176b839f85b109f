// Small hand-made pictures, sounds and packs for the data tests, built in memory.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <string>
#include <vector>

using TBytes = std::vector<std::uint8_t>;

inline void Put16(TBytes& B, std::uint32_t V) {
  B.push_back(V & 0xFF);
  B.push_back((V >> 8) & 0xFF);
}
inline void Put32(TBytes& B, std::uint32_t V) {
  Put16(B, V & 0xFFFF);
  Put16(B, V >> 16);
}
inline void PutStr(TBytes& B, const std::string& S) {
  for (char C : S) B.push_back(std::uint8_t(C));
}

// Pixel values of a picture, top row first: palette indices for 1, 4 and 8 bits, raw pixel
// values for 16 and 32 bits, 0x00RRGGBB for 24 bits.
using TRows = std::vector<std::vector<std::uint32_t>>;

// Packs rows into DIB pixel data: bottom row first unless TopDown, rows padded to 4 bytes.
inline TBytes PackRows(const TRows& Rows, int Bits, bool TopDown = false) {
  TBytes Out;
  const int H = int(Rows.size());
  for (int K = 0; K < H; ++K) {
    const auto& Row = Rows[TopDown ? K : H - 1 - K];
    TBytes R;
    std::uint32_t Acc = 0;
    int Fill = 0;
    for (std::uint32_t V : Row) {
      switch (Bits) {
        case 1:
        case 4:
          Acc = (Acc << Bits) | V;
          Fill += Bits;
          if (Fill == 8) {
            R.push_back(std::uint8_t(Acc));
            Acc = 0;
            Fill = 0;
          }
          break;
        case 8:
          R.push_back(std::uint8_t(V));
          break;
        case 16:
          Put16(R, V);
          break;
        case 24:
          R.push_back(V & 0xFF);
          R.push_back((V >> 8) & 0xFF);
          R.push_back((V >> 16) & 0xFF);
          break;
        case 32:
          Put32(R, V);
          break;
      }
    }
    if (Fill) R.push_back(std::uint8_t(Acc << (8 - Fill)));
    while (R.size() % 4) R.push_back(0);
    Out.insert(Out.end(), R.begin(), R.end());
  }
  return Out;
}

struct TDibLayout {
  std::uint32_t HeaderSize = 40;
  std::int32_t Width = 0, Height = 0;  // Height < 0: top-down
  std::uint16_t Bits = 24;
  std::uint32_t Compression = 0;
  std::uint32_t UsedColors = 0;
  std::vector<std::uint32_t> Palette;  // 0x00RRGGBB
  std::vector<std::uint32_t> Masks;    // written after a 40-byte header
  TBytes Pixels;
};

inline TBytes BuildDib(const TDibLayout& S) {
  TBytes B;
  if (S.HeaderSize == 12) {
    Put32(B, 12);
    Put16(B, std::uint32_t(S.Width));
    Put16(B, std::uint32_t(S.Height));
    Put16(B, 1);
    Put16(B, S.Bits);
  } else {
    Put32(B, S.HeaderSize);
    Put32(B, std::uint32_t(S.Width));
    Put32(B, std::uint32_t(S.Height));
    Put16(B, 1);
    Put16(B, S.Bits);
    Put32(B, S.Compression);
    Put32(B, std::uint32_t(S.Pixels.size()));
    Put32(B, 2835);
    Put32(B, 2835);
    Put32(B, S.UsedColors);
    Put32(B, 0);
    while (B.size() < S.HeaderSize) B.push_back(0);
  }
  for (std::uint32_t M : S.Masks) Put32(B, M);
  for (std::uint32_t C : S.Palette) {
    B.push_back(C & 0xFF);
    B.push_back((C >> 8) & 0xFF);
    B.push_back((C >> 16) & 0xFF);
    if (S.HeaderSize != 12) B.push_back(0);
  }
  B.insert(B.end(), S.Pixels.begin(), S.Pixels.end());
  return B;
}

// A BMP file around a packed DIB whose colour table holds PaletteEntries entries.
inline TBytes BuildBitmapFile(const TBytes& Dib, std::uint32_t OffBits) {
  TBytes B;
  PutStr(B, "BM");
  Put32(B, std::uint32_t(14 + Dib.size()));
  Put32(B, 0);
  Put32(B, OffBits);
  B.insert(B.end(), Dib.begin(), Dib.end());
  return B;
}

// A pixel of a decoded ARGB8888 surface as 0xAARRGGBB.
inline std::uint32_t PixelAt(SDL_Surface* S, int X, int Y) {
  return reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(S->pixels) +
                                                Y * S->pitch)[X];
}

// A RIFF WAVE file: a PCM format record and the given sample bytes.
inline TBytes BuildWave(int Channels, int Rate, int Bits, const TBytes& Samples) {
  TBytes B;
  PutStr(B, "RIFF");
  Put32(B, std::uint32_t(4 + 8 + 16 + 8 + Samples.size()));
  PutStr(B, "WAVE");
  PutStr(B, "fmt ");
  Put32(B, 16);
  Put16(B, 1);
  Put16(B, Channels);
  Put32(B, Rate);
  Put32(B, Rate * Channels * Bits / 8);
  Put16(B, Channels * Bits / 8);
  Put16(B, Bits);
  PutStr(B, "data");
  Put32(B, std::uint32_t(Samples.size()));
  B.insert(B.end(), Samples.begin(), Samples.end());
  return B;
}
