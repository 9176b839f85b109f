#include <elf.h>
#include <fcntl.h>
#include <link.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <vector>

#include "modulecheck.h"

namespace {

constexpr unsigned char OwnClass = sizeof(void*) == 8 ? ELFCLASS64 : ELFCLASS32;
constexpr unsigned char OwnData = __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__ ? ELFDATA2LSB : ELFDATA2MSB;

// Reads Size bytes at Offset; false when the file holds fewer.
bool ReadAt(int Fd, void* To, std::size_t Size, std::uint64_t Offset) {
  auto* P = static_cast<char*>(To);
  while (Size > 0) {
    const ssize_t N = pread(Fd, P, Size, off_t(Offset));
    if (N < 0 && errno == EINTR) continue;
    if (N <= 0) return false;
    P += N;
    Size -= std::size_t(N);
    Offset += std::uint64_t(N);
  }
  return true;
}

// Whether the Size bytes at Offset lie inside a file of FileSize bytes.
bool Inside(std::uint64_t Offset, std::uint64_t Size, std::uint64_t FileSize) {
  return Offset <= FileSize && Size <= FileSize - Offset;
}

}  // namespace

std::string ModuleFileDamage(const std::string& Path) {
  const int Fd = open(Path.c_str(), O_RDONLY | O_CLOEXEC);
  if (Fd < 0) return {};
  struct TCloser {
    int Fd;
    ~TCloser() { close(Fd); }
  } Closer{Fd};
  struct stat St;
  if (fstat(Fd, &St) != 0 || !S_ISREG(St.st_mode)) return {};
  const std::uint64_t FileSize = std::uint64_t(St.st_size);

  ElfW(Ehdr) H;
  if (!ReadAt(Fd, &H, sizeof H, 0)) return {};
  if (std::memcmp(H.e_ident, ELFMAG, SELFMAG) != 0 || H.e_ident[EI_CLASS] != OwnClass ||
      H.e_ident[EI_DATA] != OwnData)
    return {};

  if (H.e_phnum == 0 || H.e_phentsize != sizeof(ElfW(Phdr))) return "its program headers are damaged";
  if (!Inside(H.e_phoff, std::uint64_t(H.e_phnum) * sizeof(ElfW(Phdr)), FileSize))
    return "it is cut short: its program headers lie past its end";
  std::vector<ElfW(Phdr)> Segments(H.e_phnum);
  if (!ReadAt(Fd, Segments.data(), Segments.size() * sizeof(ElfW(Phdr)), H.e_phoff))
    return "its program headers cannot be read";
  for (const ElfW(Phdr) & P : Segments) {
    // Every segment whose contents come from the file (the loaded ones, the dynamic
    // section, the notes the loader reads) must find them there.
    if (!Inside(P.p_offset, P.p_filesz, FileSize)) return "it is cut short: a segment reaches past its end";
    if (P.p_type == PT_LOAD && P.p_filesz > P.p_memsz)
      return "a segment is larger in the file than in memory";
  }
  return {};
}
