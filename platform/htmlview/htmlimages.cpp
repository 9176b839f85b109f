/*
 * Keeps decoded pictures by path, together with the copies scaled from them. A lookup that misses
 * goes through Load, which reads the file, checks the size its header declares before any
 * decoding, and stores an ARGB8888 surface; failures are stored too, as entries without a surface.
 * FUse orders the paths by last use and each entry holds its own position there, so the map and
 * the list must change together. FBytes counts the pixel memory held, and Trim, which no lookup
 * calls, brings it back within the budget.
 */
#include "htmlimages.h"

#include <algorithm>
#include <cstring>

#include "htmlfiles.h"
#include "imagelib.h"
#include "sysio.h"

namespace {

std::uint32_t Be32(const std::uint8_t* P) {
  return (std::uint32_t(P[0]) << 24) | (std::uint32_t(P[1]) << 16) | (std::uint32_t(P[2]) << 8) | P[3];
}
int Be16(const std::uint8_t* P) { return (P[0] << 8) | P[1]; }
int Le16(const std::uint8_t* P) { return P[0] | (P[1] << 8); }

bool SniffPng(const std::uint8_t* D, std::size_t N, int& W, int& H) {
  static const std::uint8_t Sig[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  // 24 bytes reach just past the width and height, which sit at offsets 16 and 20 of the leading
  // IHDR chunk.
  if (N < 24 || std::memcmp(D, Sig, 8) != 0 || std::memcmp(D + 12, "IHDR", 4) != 0) return false;
  std::uint32_t Wu = Be32(D + 16), Hu = Be32(D + 20);
  // Larger values would not fit the int results.
  if (Wu == 0 || Hu == 0 || Wu > 0x7FFFFFFF || Hu > 0x7FFFFFFF) return false;
  W = static_cast<int>(Wu);
  H = static_cast<int>(Hu);
  return true;
}

bool SniffJpeg(const std::uint8_t* D, std::size_t N, int& W, int& H) {
  if (N < 4 || D[0] != 0xFF || D[1] != 0xD8) return false;
  std::size_t I = 2;
  while (I + 4 <= N) {
    if (D[I] != 0xFF) return false;
    std::uint8_t M = D[I + 1];
    if (M == 0xFF) {  // fill byte
      ++I;
      continue;
    }
    if (M == 0xD8 || M == 0x01 || (M >= 0xD0 && M <= 0xD7)) {  // markers without a length
      I += 2;
      continue;
    }
    if (M == 0xD9 || M == 0xDA) return false;  // image data before any frame header
    int Len = Be16(D + I + 2);
    if (Len < 2) return false;
    // C4, C8 and CC lie within the range of frame markers but are not frame headers, so they are
    // skipped by length like other segments.
    bool Frame = M >= 0xC0 && M <= 0xCF && M != 0xC4 && M != 0xC8 && M != 0xCC;
    if (Frame) {
      if (I + 9 > N) return false;
      // Two marker bytes, two length bytes and one precision byte come first; the height is stored
      // before the width.
      H = Be16(D + I + 5);
      W = Be16(D + I + 7);
      return W > 0 && H > 0;
    }
    // Len counts its own two bytes but not the marker, hence the 2 added here.
    I += 2 + static_cast<std::size_t>(Len);
  }
  return false;
}

bool SniffGif(const std::uint8_t* D, std::size_t N, int& W, int& H) {
  if (N < 13 || (std::memcmp(D, "GIF87a", 6) != 0 && std::memcmp(D, "GIF89a", 6) != 0)) return false;
  W = Le16(D + 6);
  H = Le16(D + 8);
  // The first frame may be larger than the screen it claims; the decoder makes a surface of
  // the frame's size, so that is the size that counts.
  std::size_t I = 13;
  // Skips the global colour table, three bytes an entry: low bits of 7 mean 256 entries, so 768
  // bytes.
  if (D[10] & 0x80) I += 3u * (1u << ((D[10] & 0x07) + 1));
  while (I < N) {
    if (D[I] == 0x2C) {
      if (I + 9 > N) break;
      W = std::max(W, Le16(D + I + 5));
      H = std::max(H, Le16(D + I + 7));
      break;
    }
    if (D[I] != 0x21 || I + 2 > N) break;
    I += 2;  // introducer and label, then sub-blocks up to an empty one
    while (I < N && D[I] != 0) I += 1u + D[I];
    ++I;
  }
  return W > 0 && H > 0;
}

}  // namespace

// Width and Height mean something only when the result is true; a format that fails late may
// already have written to them.
bool SniffImage(const std::uint8_t* Data, std::size_t Size, THtmlImageFormat& Format, int& Width,
                int& Height) {
  Format = THtmlImageFormat::None;
  if (!Data) return false;
  if (SniffPng(Data, Size, Width, Height))
    Format = THtmlImageFormat::Png;
  else if (SniffJpeg(Data, Size, Width, Height))
    Format = THtmlImageFormat::Jpeg;
  else if (SniffGif(Data, Size, Width, Height))
    Format = THtmlImageFormat::Gif;
  return Format != THtmlImageFormat::None;
}

THtmlImageCache::THtmlImageCache(std::size_t BudgetBytes) : FBudget(BudgetBytes) {}

THtmlImageCache::~THtmlImageCache() { Clear(); }

std::size_t THtmlImageCache::SurfaceBytes(const SDL_Surface* S) {
  return S ? static_cast<std::size_t>(S->pitch) * static_cast<std::size_t>(S->h) : 0;
}

void THtmlImageCache::Clear() {
  FEntries.clear();
  FUse.clear();
  FBytes = 0;
}

// Returns an entry in every case, with a null Surface when the picture cannot be shown. Such an
// entry keeps its stamp and size, so a bad file is not read again until one of them changes.
THtmlImageCache::TEntry& THtmlImageCache::Load(const std::string& Path) {
  kpio::FileInfo St;
  bool Exists = kpio::stat(Path.c_str(), &St) == 0;
  std::int64_t Stamp = Exists ? kpio::ModifiedNanoseconds(St) : 0;
  std::int64_t FileSize = Exists ? static_cast<std::int64_t>(St.st_size) : -1;

  auto It = FEntries.find(Path);
  if (It != FEntries.end()) {
    TEntry& E = It->second;
    // Splicing moves the node without invalidating its iterator, so E.Use stays correct.
    FUse.splice(FUse.begin(), FUse, E.Use);
    if (E.Stamp == Stamp && E.FileSize == FileSize) return E;
    // The file changed since it was decoded: forget the old picture.
    FBytes -= SurfaceBytes(E.Surface.get());
    for (auto& [Size, Copy] : E.ScaledCopies) FBytes -= SurfaceBytes(Copy.get());
    E.Surface.reset();
    E.ScaledCopies.clear();
  } else {
    FUse.push_front(Path);
    It = FEntries.emplace(Path, TEntry{}).first;
    It->second.Use = FUse.begin();
  }
  TEntry& E = It->second;
  E.Stamp = Stamp;
  E.FileSize = FileSize;

  std::string Bytes;
  THtmlImageFormat Format;
  int W = 0, H = 0;
  if (!Exists || !ReadRegularFile(Path, Bytes, MaxFileSize) ||
      !SniffImage(reinterpret_cast<const std::uint8_t*>(Bytes.data()), Bytes.size(), Format, W, H))
    return E;
  // Multiplied in 64 bits, as the header's numbers can overflow an int. 4096 x 4096 is exactly the
  // limit and passes; at four bytes a pixel it takes 64 MiB.
  if (static_cast<std::int64_t>(W) * H > MaxPixels) return E;
  const char* Type = Format == THtmlImageFormat::Png    ? "PNG"
                     : Format == THtmlImageFormat::Jpeg ? "JPG"
                                                        : "GIF";
  // The stream reads straight from Bytes, which must therefore outlive the decoding.
  SDL_RWops* RW = SDL_RWFromConstMem(Bytes.data(), static_cast<int>(Bytes.size()));
  if (!RW) return E;
  SurfacePtr Decoded(LoadImageTyped(RW, true, Type));
  if (!Decoded) return E;
  // Has to be asked before the conversion: ARGB8888 has an alpha mask whatever the source had. A
  // colour key counts as transparency too.
  bool HasAlpha = Decoded->format->Amask != 0 || SDL_HasColorKey(Decoded.get());
  SurfacePtr Converted(SDL_ConvertSurfaceFormat(Decoded.get(), SDL_PIXELFORMAT_ARGB8888, 0));
  if (!Converted) return E;
  SDL_SetSurfaceBlendMode(Converted.get(), HasAlpha ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
  FBytes += SurfaceBytes(Converted.get());
  E.Surface = std::move(Converted);
  return E;
}

SDL_Surface* THtmlImageCache::Get(const std::string& Path) {
  auto It = FEntries.find(Path);
  if (It != FEntries.end()) {
    // A hit does not look at the disk, so a changed file keeps its old picture until Open is
    // called.
    FUse.splice(FUse.begin(), FUse, It->second.Use);
    return It->second.Surface.get();
  }
  return Load(Path).Surface.get();
}

SDL_Surface* THtmlImageCache::Open(const std::string& Path) { return Load(Path).Surface.get(); }

SDL_Surface* THtmlImageCache::Scaled(const std::string& Path, int W, int H) {
  SDL_Surface* S = Get(Path);
  if (!S || W <= 0 || H <= 0) return nullptr;
  if (S->w == W && S->h == H) return S;
  // Very large copies are not kept; the caller draws those scaled on the fly.
  if (static_cast<std::int64_t>(W) * H > 4 * 1024 * 1024) return nullptr;
  // Get has already made this entry, so the lookup adds nothing.
  TEntry& E = FEntries[Path];
  auto Found = E.ScaledCopies.find({W, H});
  if (Found != E.ScaledCopies.end()) return Found->second.get();
  SurfacePtr Copy(SDL_CreateRGBSurfaceWithFormat(0, W, H, 32, SDL_PIXELFORMAT_ARGB8888));
  if (!Copy) return nullptr;
  SDL_BlendMode Mode;
  SDL_GetSurfaceBlendMode(S, &Mode);
  // With blending on, the scaling blit would mix the picture into the empty copy instead of
  // copying its alpha. The mode is put back afterwards and given to the copy too.
  SDL_SetSurfaceBlendMode(S, SDL_BLENDMODE_NONE);
  if (SDL_SoftStretchLinear(S, nullptr, Copy.get(), nullptr) != 0) {
    SDL_SetSurfaceBlendMode(Copy.get(), SDL_BLENDMODE_NONE);
    SDL_BlitScaled(S, nullptr, Copy.get(), nullptr);
  }
  SDL_SetSurfaceBlendMode(S, Mode);
  SDL_SetSurfaceBlendMode(Copy.get(), Mode);
  FBytes += SurfaceBytes(Copy.get());
  // Taken before the move below, which leaves Copy null.
  SDL_Surface* Result = Copy.get();
  E.ScaledCopies.emplace(std::make_pair(W, H), std::move(Copy));
  return Result;
}

void THtmlImageCache::Trim() {
  // Scaled copies go first (they are made again cheaply), then whole pictures, oldest first.
  for (auto It = FUse.rbegin(); It != FUse.rend() && FBytes > FBudget; ++It) {
    // This pass frees only scaled copies and stops once the budget is met; the entries and their
    // places in FUse remain.
    TEntry& E = FEntries[*It];
    for (auto& [Size, Copy] : E.ScaledCopies) FBytes -= SurfaceBytes(Copy.get());
    E.ScaledCopies.clear();
  }
  // Files that showed nothing take no pixels but are remembered too: their number is held.
  while ((FBytes > FBudget || FEntries.size() > MaxEntries) && !FUse.empty()) {
    // The back of FUse is the path unused for longest. The map entry and the list node go
    // together, so neither refers to a missing partner.
    auto It = FEntries.find(FUse.back());
    FBytes -= SurfaceBytes(It->second.Surface.get());
    FEntries.erase(It);
    FUse.pop_back();
  }
}
