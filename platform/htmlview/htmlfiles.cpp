/*
 * Reads a file into memory up to a limit, checking the type on the opened descriptor so that the
 * file checked is the file read.
 */
#include "htmlfiles.h"

#include <algorithm>
#include <cerrno>

#include "sysio.h"

bool ReadRegularFile(const std::string& Path, std::string& Out, std::size_t Limit) {
  Out.clear();
  // Without blocking: a named pipe would otherwise wait for a writer.
  int Fd = kpio::open(Path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (Fd < 0) return false;
  kpio::FileInfo St;
  if (kpio::fstat(Fd, &St) != 0 || !S_ISREG(St.st_mode)) {
    kpio::close(Fd);
    return false;
  }
  std::size_t Want = std::min<std::size_t>(static_cast<std::size_t>(St.st_size), Limit);
  Out.resize(Want);
  std::size_t Got = 0;
  while (Got < Want) {
    ssize_t N = kpio::read(Fd, Out.data() + Got, Want - Got);
    if (N < 0 && errno == EINTR) continue;
    if (N < 0) {
      kpio::close(Fd);
      Out.clear();
      return false;
    }
    // The file may have shrunk since fstat; the final resize then cuts Out to the bytes that
    // arrived, and the result is still true.
    if (N == 0) break;
    Got += static_cast<std::size_t>(N);
  }
  kpio::close(Fd);
  Out.resize(Got);
  return true;
}
