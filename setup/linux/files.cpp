/*
 * Replaces, reads and removes files and folders through POSIX descriptors. A write or copy goes to
 * a temporary file in the target's own folder and reaches the target's name by a rename at the
 * very end, so a failure before that leaves the old file as it was. Removal walks down from a base
 * folder one open descriptor at a time, so no name below the base is followed as a link. Failures
 * come back as false or end the work early.
 */
#include "files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

namespace hsetup::files {

namespace {

std::string FolderOf(const std::string& Path) {
  const std::size_t Slash = Path.rfind('/');
  if (Slash == std::string::npos) return ".";
  return Slash == 0 ? "/" : Path.substr(0, Slash);
}

std::string NameOf(const std::string& Path) {
  const std::size_t Slash = Path.rfind('/');
  return Slash == std::string::npos ? Path : Path.substr(Slash + 1);
}

// write() may take only part of the data, so the loop moves on by what was taken; an interrupted
// call is repeated.
bool WriteAll(int Fd, const char* Data, std::size_t Size) {
  while (Size > 0) {
    const ssize_t N = write(Fd, Data, Size);
    if (N < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    Data += N;
    Size -= static_cast<std::size_t>(N);
  }
  return true;
}

// Opens a new, exclusive file beside Path. Returns its descriptor and name, or -1.
int CreateBeside(const std::string& Path, std::string& TempName) {
  // The same folder means the same file system, which rename() needs. For "/a/b.txt" the pattern
  // is "/a/.b.txt.XXXXXX".
  std::string Pattern = FolderOf(Path) + "/." + NameOf(Path) + ".XXXXXX";
  std::vector<char> Buffer(Pattern.begin(), Pattern.end());
  Buffer.push_back('\0');
  const int Fd = mkostemp(Buffer.data(), O_CLOEXEC);
  if (Fd >= 0) TempName = Buffer.data();
  return Fd;
}

bool Finish(int Fd, const std::string& TempName, const std::string& Path, mode_t Mode, bool Ok) {
  // mkostemp() creates the file with mode 0600, and fchmod() sets Mode regardless of the umask.
  // The data is synced before the rename can expose it.
  Ok = Ok && fchmod(Fd, Mode) == 0 && fsync(Fd) == 0;
  // close() stands first so that it runs even after an earlier failure.
  Ok = close(Fd) == 0 && Ok;
  Ok = Ok && rename(TempName.c_str(), Path.c_str()) == 0;
  if (!Ok) unlink(TempName.c_str());
  return Ok;
}

}  // namespace

bool ReplaceFile(const std::string& Path, const std::string& Bytes, mode_t Mode) {
  std::string TempName;
  const int Fd = CreateBeside(Path, TempName);
  if (Fd < 0) return false;
  return Finish(Fd, TempName, Path, Mode, WriteAll(Fd, Bytes.data(), Bytes.size()));
}

bool CopyFile(const std::string& Source, const std::string& Dest) {
  const int In = open(Source.c_str(), O_RDONLY | O_CLOEXEC);
  if (In < 0) return false;
  struct stat St;
  if (fstat(In, &St) != 0 || !S_ISREG(St.st_mode)) {
    close(In);
    return false;
  }
  std::string TempName;
  const int Out = CreateBeside(Dest, TempName);
  if (Out < 0) {
    close(In);
    return false;
  }
  bool Ok = true;
  char Buffer[65536];
  for (;;) {
    const ssize_t N = read(In, Buffer, sizeof Buffer);
    if (N < 0 && errno == EINTR) continue;
    if (N <= 0) {
      // Zero is the end of the file; a negative count is a read error, and Finish then discards
      // the partial copy.
      Ok = N == 0;
      break;
    }
    if (!WriteAll(Out, Buffer, static_cast<std::size_t>(N))) {
      Ok = false;
      break;
    }
  }
  close(In);
  return Finish(Out, TempName, Dest, St.st_mode & 0777, Ok);
}

bool ReadFile(const std::string& Path, std::string& Bytes) {
  const int Fd = open(Path.c_str(), O_RDONLY | O_CLOEXEC);
  if (Fd < 0) return false;
  Bytes.clear();
  char Buffer[8192];
  for (;;) {
    const ssize_t N = read(Fd, Buffer, sizeof Buffer);
    if (N < 0 && errno == EINTR) continue;
    if (N <= 0) {
      close(Fd);
      return N == 0;
    }
    Bytes.append(Buffer, static_cast<std::size_t>(N));
  }
}

bool ReadableFile(const std::string& Path) {
  // O_NONBLOCK keeps the open from waiting for a writer when Path is a named pipe.
  const int Fd = open(Path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (Fd < 0) return false;
  struct stat St;
  const bool Regular = fstat(Fd, &St) == 0 && S_ISREG(St.st_mode);
  close(Fd);
  return Regular;
}

bool MakeFolders(const std::string& Path) {
  struct stat St;
  if (stat(Path.c_str(), &St) == 0) return S_ISDIR(St.st_mode);
  const std::string Parent = FolderOf(Path);
  if (Parent != Path && Parent != "." && !MakeFolders(Parent)) return false;
  return mkdir(Path.c_str(), 0755) == 0 || errno == EEXIST;
}

bool RemoveBelow(const std::string& Base, const std::string& Relative, bool Folder) {
  int Fd = open(Base.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (Fd < 0) return false;
  std::size_t Start = 0;
  // For "icons/a.png" this opens "icons" and leaves Start at 6, the "a.png" that unlinkat()
  // removes. Empty parts from doubled slashes are skipped.
  for (std::size_t Slash; (Slash = Relative.find('/', Start)) != std::string::npos; Start = Slash + 1) {
    if (Slash == Start) continue;
    const int Next = openat(Fd, Relative.substr(Start, Slash - Start).c_str(),
                            O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    close(Fd);
    if (Next < 0) return false;
    Fd = Next;
  }
  // An empty Relative, or one ending in a slash, leaves no last name and gives false.
  const bool Ok =
      Start < Relative.size() && unlinkat(Fd, Relative.c_str() + Start, Folder ? AT_REMOVEDIR : 0) == 0;
  close(Fd);
  return Ok;
}

void RemoveEmptyFolders(std::string Folder, const std::string& Stop) {
  // The slash test keeps "/database" from counting as below "/data".
  while (Folder.size() > Stop.size() + 1 && Folder.compare(0, Stop.size(), Stop) == 0 &&
         Folder[Stop.size()] == '/') {
    if (!RemoveBelow(Stop, Folder.substr(Stop.size() + 1), true)) return;
    Folder = FolderOf(Folder);
  }
}

}  // namespace hsetup::files
