// Decoding of Windows device-independent bitmaps, shared by the resource pack's pictures
// and by every BMP that the game loads from its named items (skins, panels).
// Implemented in dib.cpp (library kp_dib, which needs nothing but kp_base).
#pragma once

#include <cstddef>
#include <cstdint>

#include "vclclasses.h"

// A decoded picture is an SDL surface in SDL_PIXELFORMAT_ARGB8888. Every pixel has alpha
// 255, except pixels that a picture format itself marks as transparent (an icon's mask),
// which have alpha 0. An empty picture is a null SurfacePtr.

// A packed DIB: a BMP file without its 14-byte file header. Data of zero bytes gives an
// empty picture. Raises Exception("DIB is invalid") for a header size other than 40 or 12,
// an unknown compression, or data that ends before the picture does.
SurfacePtr DecodePackedDIB(const std::uint8_t* Data, std::size_t Size);

// A complete BMP file ("BM" file header, then a packed DIB).
SurfacePtr DecodeBitmapFile(const std::uint8_t* Data, std::size_t Size);
