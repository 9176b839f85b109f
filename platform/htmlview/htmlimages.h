// Pictures of the HTML view: local PNG, JPEG and GIF files decoded once with SDL_image into
// ARGB8888 surfaces, with their scaled copies, kept within a memory budget.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <string>

#include "vclclasses.h"

// The picture formats the view shows.
enum class THtmlImageFormat { None, Png, Jpeg, Gif };

// The format and size a picture file's header declares, without decoding it. False when the
// bytes are not a PNG, JPEG or GIF header the view understands.
bool SniffImage(const std::uint8_t* Data, std::size_t Size, THtmlImageFormat& Format, int& Width,
                int& Height);

class THtmlImageCache {
 public:
  // Pictures larger than this many pixels are not decoded (they show as missing).
  static constexpr std::int64_t MaxPixels = 16 * 1024 * 1024;
  // Files larger than this are not read.
  static constexpr std::int64_t MaxFileSize = 64 * 1024 * 1024;
  // Files remembered at most after a Trim.
  static constexpr std::size_t MaxEntries = 256;

  explicit THtmlImageCache(std::size_t BudgetBytes = 96u * 1024 * 1024);
  ~THtmlImageCache();
  THtmlImageCache(const THtmlImageCache&) = delete;
  THtmlImageCache& operator=(const THtmlImageCache&) = delete;

  // The decoded picture of a local file (ARGB8888, alpha blended), or null when the file is
  // missing, unreadable, not a picture the view shows, or too large. The surface belongs to
  // the cache and lives until the next Trim or Open of the same file.
  SDL_Surface* Get(const std::string& Path);
  // As Get, but looks at the file again first and decodes it anew when it changed.
  SDL_Surface* Open(const std::string& Path);
  // The picture scaled to W x H (the picture itself when that is its size). Null as Get.
  SDL_Surface* Scaled(const std::string& Path, int W, int H);
  // Forgets pictures, least recently used first, until the cache is within its budget of
  // bytes and of files.
  void Trim();
  void Clear();
  std::size_t Bytes() const { return FBytes; }
  std::size_t Count() const { return FEntries.size(); }

 private:
  struct TEntry {
    SurfacePtr Surface;  // null: the file could not be shown
    std::int64_t Stamp = 0;
    std::int64_t FileSize = -1;
    std::map<std::pair<int, int>, SurfacePtr> ScaledCopies;
    std::list<std::string>::iterator Use;
  };
  std::map<std::string, TEntry> FEntries;
  std::list<std::string> FUse;  // most recent first
  std::size_t FBudget;
  std::size_t FBytes = 0;

  TEntry& Load(const std::string& Path);
  static std::size_t SurfaceBytes(const SDL_Surface* S);
};
