#include "fontfile.h"

#include <map>
#include <mutex>

#include "filemap.h"

namespace {

using TMapping = TFileMapping;

// Maps File read-only (a plain, non-empty file only); the mapping stays for the program's
// life, shared by every size and style opened from it.
TMapping MapFile(const std::string& File) {
  static std::mutex Lock;
  static std::map<std::string, TMapping> Mapped;
  std::lock_guard<std::mutex> Guard(Lock);
  auto It = Mapped.find(File);
  if (It != Mapped.end()) return It->second;
  const TMapping M = MapWholeFile(File);
  // A file that could not be mapped is not tried again.
  Mapped.emplace(File, M);
  return M;
}

}  // namespace

TTF_Font* OpenFontFile(const std::string& File, int Size, long Index) {
  const TMapping M = MapFile(File);
  if (!M.Data) return TTF_OpenFontIndexDPI(File.c_str(), Size, Index, 72, 72);
  SDL_RWops* Stream = SDL_RWFromConstMem(M.Data, static_cast<int>(M.Size));
  if (!Stream) return nullptr;
  // SDL_ttf closes the stream with the font; the mapping stays.
  return TTF_OpenFontIndexDPIRW(Stream, 1, Size, Index, 72, 72);
}
