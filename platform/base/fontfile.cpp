#include "fontfile.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <map>
#include <mutex>

namespace {

struct TMapping {
  const void* Data = nullptr;
  std::size_t Size = 0;
};

// Maps File read-only (a plain, non-empty file only); the mapping stays for the program's
// life, shared by every size and style opened from it.
TMapping MapFile(const std::string& File) {
  static std::mutex Lock;
  static std::map<std::string, TMapping> Mapped;
  std::lock_guard<std::mutex> Guard(Lock);
  auto It = Mapped.find(File);
  if (It != Mapped.end()) return It->second;
  TMapping M;
  const int Fd = ::open(File.c_str(), O_RDONLY | O_CLOEXEC);
  if (Fd >= 0) {
    struct stat St;
    if (::fstat(Fd, &St) == 0 && S_ISREG(St.st_mode) && St.st_size > 0) {
      void* P = ::mmap(nullptr, static_cast<std::size_t>(St.st_size), PROT_READ, MAP_PRIVATE, Fd, 0);
      if (P != MAP_FAILED) M = {P, static_cast<std::size_t>(St.st_size)};
    }
    ::close(Fd);
  }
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
