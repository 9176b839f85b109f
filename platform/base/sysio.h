// The POSIX file calls the game's stores make (open, read, write, fsync, rename, lstat, ...),
// on every platform, in namespace kpio. On Linux they are the system's own. On Windows they
// are made on the wide API: names are UTF-8 here and UTF-16 at every Windows call, a rename
// replaces its target (MoveFileExW with MOVEFILE_REPLACE_EXISTING), a link (a reparse point)
// shows as S_IFLNK to lstat and is never opened with O_NOFOLLOW, a handle is never inherited,
// and each Windows error is turned into the errno value of the same meaning.
#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#ifdef _WIN32

#include <io.h>

// The flags Windows' C library lacks; bits it does not use.
#ifndef O_NOFOLLOW
#define O_NOFOLLOW 0x01000000
#endif
#ifndef O_NONBLOCK
#define O_NONBLOCK 0  // no pipes or devices by file name to block on
#endif
#ifndef O_NOCTTY
#define O_NOCTTY 0
#endif
#ifndef O_CLOEXEC
#define O_CLOEXEC 0  // handles are never inherited here
#endif
#ifndef S_IFLNK
#define S_IFLNK 0xA000
#endif
#ifndef S_ISLNK
#define S_ISLNK(m) (((m)&S_IFMT) == S_IFLNK)
#endif
#ifndef F_OK
#define F_OK 0
#endif
#ifndef W_OK
#define W_OK 2
#endif
#ifndef R_OK
#define R_OK 4
#endif
#ifndef X_OK
#define X_OK 1
#endif

namespace kpio {

// What the stores read of a file's status.
struct FileInfo {
  unsigned st_mode = 0;            // S_IFREG, S_IFDIR or S_IFLNK, with 0666 or 0444
  std::int64_t st_size = 0;        // bytes
  std::int64_t ModifiedNanos = 0;  // last write, in nanoseconds since 1601
};

int open(const char* Path, int Flags, unsigned Mode = 0);
int read(int Fd, void* Buffer, std::size_t Count);
int write(int Fd, const void* Buffer, std::size_t Count);
int close(int Fd);
int fsync(int Fd);
int fchmod(int Fd, unsigned Mode);
int ftruncate(int Fd, std::int64_t Size);
int fstat(int Fd, FileInfo* Info);
int stat(const char* Path, FileInfo* Info);
int lstat(const char* Path, FileInfo* Info);
int unlink(const char* Path);
int rename(const char* From, const char* To);
int mkdir(const char* Path, unsigned Mode);
// F_OK, R_OK, W_OK (X_OK is granted with R_OK). W_OK on a folder asks whether a file can be
// made in it, which only trying shows on Windows (its rights are in the folder's access list).
int access(const char* Path, int Mode);
// A C stream on a file, as std::fopen with its modes, the name in UTF-8.
std::FILE* fopen(const char* Path, const char* Mode);

inline std::int64_t ModifiedNanoseconds(const FileInfo& Info) { return Info.ModifiedNanos; }

// The characters that end a folder's name in a path.
inline constexpr const char* PathSeparators = "/\\";

// The length of a drive's name that starts an absolute path ("C:" of "C:/x"), else 0.
inline std::size_t DrivePrefixLength(const std::string& Path) {
  const auto Letter = [](char C) { return (C >= 'A' && C <= 'Z') || (C >= 'a' && C <= 'z'); };
  return Path.size() >= 3 && Letter(Path[0]) && Path[1] == ':' && (Path[2] == '/' || Path[2] == '\\') ? 2 : 0;
}

}  // namespace kpio

#else

#include <unistd.h>

namespace kpio {

using FileInfo = struct ::stat;
using ::access;
using ::close;
using ::fchmod;
using ::fstat;
using ::ftruncate;
using ::lstat;
using ::mkdir;
using ::open;
using ::read;
using ::stat;
using ::write;
#ifdef __EMSCRIPTEN__
// In the browser the files live in memory, and what the player keeps reaches the page's
// persistent storage when it is synced: a file made durable, renamed or deleted asks for a
// sync (userstore_web.cpp), so that every save is kept.
int fsync(int Fd);
int rename(const char* From, const char* To);
int unlink(const char* Path);
#else
using ::fsync;
using ::rename;
using ::unlink;
#endif
using std::fopen;

inline std::int64_t ModifiedNanoseconds(const FileInfo& Info) {
  return static_cast<std::int64_t>(Info.st_mtim.tv_sec) * 1000000000 + Info.st_mtim.tv_nsec;
}

inline constexpr const char* PathSeparators = "/";

inline std::size_t DrivePrefixLength(const std::string&) { return 0; }

}  // namespace kpio

#endif

namespace kpio {

// Whether a path starts at a root ("/x"; on Windows also "C:/x").
inline bool IsAbsolutePath(const std::string& Path) {
  return (!Path.empty() && Path[0] == '/') || DrivePrefixLength(Path) > 0;
}

// The working folder, with '/' between its names; "" when it cannot be known.
std::string CurrentFolder();

// The names in the folder at Path, without "." and ".."; false (errno set) when the folder
// cannot be read.
bool ListFolder(const char* Path, std::vector<std::string>& Names);

}  // namespace kpio
