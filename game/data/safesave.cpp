#include "safesave.h"

#include <cerrno>
#include <cstdint>

#include "sysio.h"

bool WriteAllBytes(int Fd, const void* Data, std::size_t N) {
  const auto* P = static_cast<const std::uint8_t*>(Data);
  while (N > 0) {
    ssize_t W = kpio::write(Fd, P, N);
    if (W < 0 && errno == EINTR) continue;
    // A write that takes nothing would only be tried for ever.
    if (W <= 0) return false;
    P += W;
    N -= std::size_t(W);
  }
  return true;
}

namespace {

bool SaveInPlace(const std::string& Target, bool Exists, std::size_t Size, const TFileWriter& Write) {
  // The bytes are written over the start of the file before the rest is cut off, so that
  // the file is never empty while the new bytes go in. Only a plain file of that name is
  // written: never one reached through a link, nor anything that is not a file.
  const int Flags = O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | (Exists ? 0 : O_CREAT | O_EXCL);
  const int Fd = kpio::open(Target.c_str(), Flags, 0666);
  if (Fd < 0) return false;
  kpio::FileInfo St;
  if (kpio::fstat(Fd, &St) != 0 || !S_ISREG(St.st_mode)) {
    kpio::close(Fd);
    return false;
  }
  bool Ok = Write(Fd) && kpio::ftruncate(Fd, off_t(Size)) == 0;
  if (Ok) (void)kpio::fsync(Fd);
  kpio::close(Fd);
  return Ok;
}

}  // namespace

bool SaveFileSafely(const std::string& Target, std::size_t Size, const TFileWriter& Write) {
  if (Target.empty()) return false;
  const char* Path = Target.c_str();
  kpio::FileInfo Named;
  const bool Exists = kpio::lstat(Path, &Named) == 0;
  // A link is judged by the file it reaches; one that reaches nothing is only a name.
  if (Exists && kpio::access(Path, W_OK) != 0 && errno != ENOENT) return false;

  // The new file's name is the saver's own: whatever stands there is the leftover of a save
  // that was cut off, or was put there by someone else, and goes first. The file is then
  // made anew, so that nothing already there (a link above all) is ever written through.
  const std::string Temp = Target + ".new";
  kpio::unlink(Temp.c_str());
  const int Fd = kpio::open(Temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
  if (Fd >= 0) {
    if (Exists && S_ISREG(Named.st_mode)) (void)kpio::fchmod(Fd, Named.st_mode & 0777);
    bool Ok = Write(Fd) && kpio::fsync(Fd) == 0;
    Ok = kpio::close(Fd) == 0 && Ok;
    if (!Ok) {
      // The old file is still whole; overwriting it could only fail the same way.
      kpio::unlink(Temp.c_str());
      return false;
    }
    if (kpio::rename(Temp.c_str(), Path) == 0) return true;
    kpio::unlink(Temp.c_str());
  }
  return SaveInPlace(Target, Exists, Size, Write);
}

void RemoveSaveLeftover(const std::string& Target) {
  // A save cut off between making its new file and renaming it (the program killed) leaves
  // the new file behind; the next run takes it away. Only a file goes: a folder of that name
  // is nobody's leftover.
  if (Target.empty()) return;
  const std::string Temp = Target + ".new";
  kpio::FileInfo St;
  if (kpio::lstat(Temp.c_str(), &St) == 0 && !S_ISDIR(St.st_mode)) kpio::unlink(Temp.c_str());
}
