/*
 * Maps a regular, non-empty file read-only through mmap, and any failure leaves Data null and Size
 * zero.
 */
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include "filemap.h"

TFileMapping MapWholeFile(const std::string& File) {
  TFileMapping M;
  const int Fd = ::open(File.c_str(), O_RDONLY | O_CLOEXEC);
  if (Fd >= 0) {
    struct stat St;
    if (::fstat(Fd, &St) == 0 && S_ISREG(St.st_mode) && St.st_size > 0) {
      // The mapping outlives its descriptor, so Fd can be closed below.
      void* P = ::mmap(nullptr, static_cast<std::size_t>(St.st_size), PROT_READ, MAP_PRIVATE, Fd, 0);
      if (P != MAP_FAILED) M = {P, static_cast<std::size_t>(St.st_size)};
    }
    ::close(Fd);
  }
  return M;
}
