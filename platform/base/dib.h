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

// --- Additions used by the resource pack loader and the pack tool -------------------------

// A picture is never larger than this many pixels (nor wider or higher than
// MaxDIBDimension): a damaged or hostile header cannot make the decoder allocate without
// bound. Larger pictures raise "DIB is invalid".
constexpr std::int64_t MaxDIBPixels = std::int64_t(1) << 24;
constexpr std::int32_t MaxDIBDimension = 32768;

// Decodes a PNG image held in memory (an icon's image may be one); null when it cannot.
using TPNGDecoder = SurfacePtr (*)(const std::uint8_t* Data, std::size_t Size);

// An icon file (ICO or CUR): the largest of its images, its mask making the transparent
// pixels (alpha 0). PNG images inside the icon go through DecodePNG; without one they give
// an empty picture. Data of zero bytes gives an empty picture. Raises
// Exception("Icon image is not valid") for a damaged directory and "DIB is invalid" for a
// damaged bitmap image.
SurfacePtr DecodeIconFile(const std::uint8_t* Data, std::size_t Size, TPNGDecoder DecodePNG = nullptr);
