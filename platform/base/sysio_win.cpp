// The stores' file calls on Windows' wide API (see sysio.h).
#include <windows.h>

#include <cerrno>
#include <climits>

#include "sysio.h"
#include "widepath.h"

namespace kpio {

namespace {

// The errno value of the same meaning as a Windows error.
int ErrnoOf(DWORD Error) {
  // Callers can test errno as they would on POSIX. MakeFolders, for example, depends on
  // ERROR_ALREADY_EXISTS arriving as EEXIST. A code not listed here becomes EIO.
  switch (Error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_PATHNAME:
      return ENOENT;
    case ERROR_ACCESS_DENIED:
    case ERROR_WRITE_PROTECT:
    case ERROR_PRIVILEGE_NOT_HELD:
      return EACCES;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
      return EEXIST;
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
      return EBUSY;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      return ENOSPC;
    case ERROR_INVALID_NAME:
    case ERROR_INVALID_PARAMETER:
    case ERROR_NO_UNICODE_TRANSLATION:
      return EINVAL;
    case ERROR_DIRECTORY:
      return ENOTDIR;
    case ERROR_DIR_NOT_EMPTY:
      return ENOTEMPTY;
    case ERROR_CANT_RESOLVE_FILENAME:
    case ERROR_CANT_ACCESS_FILE:
      return ELOOP;
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY:
      return ENOMEM;
    case ERROR_FILENAME_EXCED_RANGE:
      return ENAMETOOLONG;
    default:
      return EIO;
  }
}

// Takes the thread's last Windows error, so it must run before any other call that could overwrite
// it, CloseHandle included. It returns -1 so that a caller can return its result directly.
int Failed() {
  errno = ErrnoOf(GetLastError());
  return -1;
}

// The wide form of a UTF-8 name; false (errno EINVAL) for a name that is not UTF-8.
bool Wide(const char* Path, std::wstring& Out) {
  if (!Path || !*Path || !Utf8ToWide(Path, Out)) {
    // A null or empty name is reported as ENOENT, which is what POSIX gives for an empty path.
    errno = Path && *Path ? EINVAL : ENOENT;
    return false;
  }
  return true;
}

std::int64_t Nanos(const FILETIME& T) {
  return static_cast<std::int64_t>((std::uint64_t(T.dwHighDateTime) << 32) | T.dwLowDateTime) * 100;
}

unsigned ModeOf(DWORD Attributes, bool FollowedLink) {
  unsigned Mode = (Attributes & FILE_ATTRIBUTE_DIRECTORY) ? S_IFDIR : S_IFREG;
  // A link to a folder can carry the directory attribute as well, so this test comes second and
  // overrides the type. Once the link has been followed, the attribute no longer decides the type.
  if (!FollowedLink && (Attributes & FILE_ATTRIBUTE_REPARSE_POINT)) Mode = S_IFLNK;
  return Mode | ((Attributes & FILE_ATTRIBUTE_READONLY) ? 0444 : 0666);
}

int InfoOfHandle(HANDLE H, FileInfo* Info) {
  BY_HANDLE_FILE_INFORMATION I;
  if (!GetFileInformationByHandle(H, &I)) return Failed();
  Info->st_mode = ModeOf(I.dwFileAttributes, true);
  // The size comes in two 32-bit halves: high 1 and low 5 make 4294967301. The high half is
  // widened before the shift, or its bits would be lost.
  Info->st_size = static_cast<std::int64_t>((std::uint64_t(I.nFileSizeHigh) << 32) | I.nFileSizeLow);
  Info->ModifiedNanos = Nanos(I.ftLastWriteTime);
  return 0;
}

HANDLE HandleOf(int Fd) {
  const intptr_t H = _get_osfhandle(Fd);
  // Callers return -1 at once on this result and do not call Failed(), which would replace EBADF
  // with an unrelated Windows error.
  if (H == -1) errno = EBADF;
  return reinterpret_cast<HANDLE>(H);
}

}  // namespace

int open(const char* Path, int Flags, unsigned Mode) {
  std::wstring W;
  if (!Wide(Path, W)) return -1;
  DWORD Access = 0;
  switch (Flags & (O_RDONLY | O_WRONLY | O_RDWR)) {
    case O_WRONLY:
      Access = GENERIC_WRITE;
      break;
    case O_RDWR:
      Access = GENERIC_READ | GENERIC_WRITE;
      break;
    default:
      Access = GENERIC_READ;
      break;
  }
  DWORD Disposition = OPEN_EXISTING;
  // The order matters: O_EXCL is tested before O_TRUNC, so that O_CREAT | O_EXCL | O_TRUNC fails
  // with EEXIST on an existing file instead of emptying it. O_EXCL without O_CREAT has no effect.
  if ((Flags & O_CREAT) && (Flags & O_EXCL))
    Disposition = CREATE_NEW;
  else if ((Flags & O_CREAT) && (Flags & O_TRUNC))
    Disposition = CREATE_ALWAYS;
  else if (Flags & O_CREAT)
    Disposition = OPEN_ALWAYS;
  else if (Flags & O_TRUNC)
    Disposition = TRUNCATE_EXISTING;
  // Only the owner's write bit of Mode counts, and only with O_CREAT: 0644 gives a normal file,
  // 0444 a read-only one.
  DWORD Attributes = (Mode & 0200) || !(Flags & O_CREAT) ? FILE_ATTRIBUTE_NORMAL : FILE_ATTRIBUTE_READONLY;
  // A folder opens for reading, so that fstat can tell the caller what it is.
  if (Access == GENERIC_READ) Attributes |= FILE_FLAG_BACKUP_SEMANTICS;
  // Opens the link itself instead of its target, so the open succeeds on a link and the check
  // below has to refuse it.
  if (Flags & O_NOFOLLOW) Attributes |= FILE_FLAG_OPEN_REPARSE_POINT;
  // Sharing all three rights lets others read, write, rename or delete the file while it is open,
  // as on POSIX. Without FILE_SHARE_DELETE, a rename or unlink of an open file would end in EBUSY.
  HANDLE H = CreateFileW(W.c_str(), Access, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                         Disposition, Attributes, nullptr);
  if (H == INVALID_HANDLE_VALUE) return Failed();
  if (Flags & O_NOFOLLOW) {
    BY_HANDLE_FILE_INFORMATION I;
    if (!GetFileInformationByHandle(H, &I)) {
      // The error is saved first because CloseHandle may change it.
      const int Result = Failed();
      CloseHandle(H);
      return Result;
    }
    // The attributes come from the handle that will be returned, not from a second look at the
    // name, so they describe exactly what was opened.
    if (I.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) {
      CloseHandle(H);
      errno = ELOOP;
      return -1;
    }
  }
  // On success the descriptor owns the handle, and close() releases both through _close. The
  // handle must not be closed separately after this.
  const int Fd = _open_osfhandle(reinterpret_cast<intptr_t>(H),
                                 _O_BINARY | _O_NOINHERIT | (Access == GENERIC_READ ? _O_RDONLY : 0));
  if (Fd < 0) {
    // No descriptor took the handle over, so it is still ours to close.
    CloseHandle(H);
    errno = EMFILE;
  }
  return Fd;
}

int read(int Fd, void* Buffer, std::size_t Count) {
  HANDLE H = HandleOf(Fd);
  if (H == INVALID_HANDLE_VALUE) return -1;
  DWORD Got = 0;
  // The result is an int, so one call moves at most INT_MAX bytes. A larger Count gives a short
  // read, and the caller must loop for the rest.
  if (!ReadFile(H, Buffer, static_cast<DWORD>(Count > INT_MAX ? INT_MAX : Count), &Got, nullptr)) {
    // A pipe whose writer has closed reports an error where POSIX reports the end of the data, so
    // it is turned into 0 here.
    if (GetLastError() == ERROR_HANDLE_EOF || GetLastError() == ERROR_BROKEN_PIPE) return 0;
    return Failed();
  }
  return static_cast<int>(Got);
}

int write(int Fd, const void* Buffer, std::size_t Count) {
  HANDLE H = HandleOf(Fd);
  if (H == INVALID_HANDLE_VALUE) return -1;
  DWORD Put = 0;
  // Capped like read: the count returned may be less than Count.
  if (!WriteFile(H, Buffer, static_cast<DWORD>(Count > INT_MAX ? INT_MAX : Count), &Put, nullptr))
    return Failed();
  return static_cast<int>(Put);
}

int close(int Fd) { return _close(Fd); }

int fsync(int Fd) {
  HANDLE H = HandleOf(Fd);
  if (H == INVALID_HANDLE_VALUE) return -1;
  // FlushFileBuffers needs a handle with write access, so a descriptor opened only for reading
  // fails here with EACCES.
  return FlushFileBuffers(H) ? 0 : Failed();
}

int fchmod(int Fd, unsigned Mode) {
  // Windows keeps a file's rights in its access list, which a new file takes from its folder;
  // what is left of a mode is whether the file is read-only.
  HANDLE H = HandleOf(Fd);
  if (H == INVALID_HANDLE_VALUE) return -1;
  FILE_BASIC_INFO I;
  // The whole record is read first because the set call below writes all of it back, times
  // included.
  if (!GetFileInformationByHandleEx(H, FileBasicInfo, &I, sizeof I)) return Failed();
  const DWORD Was = I.FileAttributes;
  if (Mode & 0200)
    I.FileAttributes &= ~DWORD(FILE_ATTRIBUTE_READONLY);
  else
    I.FileAttributes |= FILE_ATTRIBUTE_READONLY;
  // Zero attributes mean "leave unchanged" to the set call. A file whose only attribute was
  // read-only (1) would come to 0 and stay read-only, so FILE_ATTRIBUTE_NORMAL is written instead.
  if (I.FileAttributes == 0) I.FileAttributes = FILE_ATTRIBUTE_NORMAL;
  if (I.FileAttributes == Was) return 0;
  return SetFileInformationByHandle(H, FileBasicInfo, &I, sizeof I) ? 0 : Failed();
}

int ftruncate(int Fd, std::int64_t Size) {
  HANDLE H = HandleOf(Fd);
  if (H == INVALID_HANDLE_VALUE) return -1;
  FILE_END_OF_FILE_INFO I;
  // The end is set by value, so the file position neither matters nor moves.
  I.EndOfFile.QuadPart = Size;
  return SetFileInformationByHandle(H, FileEndOfFileInfo, &I, sizeof I) ? 0 : Failed();
}

int fstat(int Fd, FileInfo* Info) {
  HANDLE H = HandleOf(Fd);
  if (H == INVALID_HANDLE_VALUE) return -1;
  return InfoOfHandle(H, Info);
}

// FILE_FLAG_BACKUP_SEMANTICS is what lets CreateFileW open a folder; without it IsFolder would
// fail for every folder. A link whose target is gone fails at the open.
int stat(const char* Path, FileInfo* Info) {
  std::wstring W;
  if (!Wide(Path, W)) return -1;
  // Opened for no access at all, through any link, so that its status is the target's.
  HANDLE H = CreateFileW(W.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                         OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (H == INVALID_HANDLE_VALUE) return Failed();
  const int Result = InfoOfHandle(H, Info);
  CloseHandle(H);
  return Result;
}

int lstat(const char* Path, FileInfo* Info) {
  std::wstring W;
  if (!Wide(Path, W)) return -1;
  WIN32_FILE_ATTRIBUTE_DATA I;
  // This call does not follow links, so the link's own attributes arrive and ModeOf reports
  // S_IFLNK. WritableItemBeside relies on that to turn links down.
  if (!GetFileAttributesExW(W.c_str(), GetFileExInfoStandard, &I)) return Failed();
  Info->st_mode = ModeOf(I.dwFileAttributes, false);
  Info->st_size = static_cast<std::int64_t>((std::uint64_t(I.nFileSizeHigh) << 32) | I.nFileSizeLow);
  Info->ModifiedNanos = Nanos(I.ftLastWriteTime);
  return 0;
}

int unlink(const char* Path) {
  std::wstring W;
  if (!Wide(Path, W)) return -1;
  return DeleteFileW(W.c_str()) ? 0 : Failed();
}

int rename(const char* From, const char* To) {
  std::wstring WFrom, WTo;
  // Both names are converted before anything moves. Copying is not allowed in the move, so a file
  // cannot go to another volume; that error is not in ErrnoOf's list and gives EIO.
  if (!Wide(From, WFrom) || !Wide(To, WTo)) return -1;
  // The name To is replaced (a link of that name included, never what it points to), and
  // the move is on disk when the call returns.
  return MoveFileExW(WFrom.c_str(), WTo.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)
             ? 0
             : Failed();
}

// The mode is ignored: the new folder takes its access list from its parent. An existing name
// gives EEXIST.
int mkdir(const char* Path, unsigned) {
  std::wstring W;
  if (!Wide(Path, W)) return -1;
  return CreateDirectoryW(W.c_str(), nullptr) ? 0 : Failed();
}

int access(const char* Path, int Mode) {
  std::wstring W;
  if (!Wide(Path, W)) return -1;
  const DWORD Attributes = GetFileAttributesW(W.c_str());
  if (Attributes == INVALID_FILE_ATTRIBUTES) return Failed();
  // Without W_OK, existence is enough: reading and X_OK are not tested.
  if (!(Mode & W_OK)) return 0;
  if (Attributes & FILE_ATTRIBUTE_DIRECTORY) {
    // A file made and gone at once shows whether the folder takes new files.
    wchar_t Probe[MAX_PATH];
    // The 0 makes GetTempFileNameW pick a free name and create the file, which is why it must be
    // deleted. Folders are handled before the read-only test because that attribute does not stop
    // new files in a folder.
    if (!GetTempFileNameW(W.c_str(), L"kp", 0, Probe)) return Failed();
    DeleteFileW(Probe);
    return 0;
  }
  if (Attributes & FILE_ATTRIBUTE_READONLY) {
    errno = EACCES;
    return -1;
  }
  // The attribute says nothing about the access list, so an actual open for writing tests it.
  // OPEN_EXISTING leaves the content alone.
  HANDLE H = CreateFileW(W.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                         nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (H == INVALID_HANDLE_VALUE) return Failed();
  CloseHandle(H);
  return 0;
}

std::FILE* fopen(const char* Path, const char* Mode) {
  std::wstring W, WMode;
  if (!Wide(Path, W) || !Utf8ToWide(Mode, WMode)) return nullptr;
  // _wfopen sets errno itself, so Failed() is not used.
  return _wfopen(W.c_str(), WMode.c_str());
}

std::string CurrentFolder() {
  const DWORD N = GetCurrentDirectoryW(0, nullptr);
  if (N == 0) return {};
  std::wstring W(N, L'\0');
  const DWORD Got = GetCurrentDirectoryW(N, W.data());
  // The first call counts the closing null and the second does not: for "C:\Games" N is 9 and Got
  // is 8. Got reaches N only if the folder changed to a longer one in between.
  if (Got == 0 || Got >= N) return {};
  W.resize(Got);
  std::string Folder = WideToUtf8(W);
  for (char& C : Folder)
    if (C == '\\') C = '/';
  return Folder;
}

bool ListFolder(const char* Path, std::vector<std::string>& Names) {
  std::wstring W;
  if (!Wide(Path, W)) return false;
  WIN32_FIND_DATAW Found;
  HANDLE H = FindFirstFileW((W + L"\\*").c_str(), &Found);
  if (H == INVALID_HANDLE_VALUE) {
    // An empty folder still has its "." and "..": a folder with nothing is not this.
    Failed();
    return false;
  }
  // Cleared only now, so a folder that cannot be opened leaves the caller's list as it was.
  Names.clear();
  do {
    const std::wstring Name = Found.cFileName;
    if (Name != L"." && Name != L"..") Names.push_back(WideToUtf8(Name));
  } while (FindNextFileW(H, &Found));
  // Read before FindClose can change it. The loop ends the same way at the last name and on an
  // error, and only this code tells them apart; after an error Names holds the part already read.
  const DWORD Error = GetLastError();
  FindClose(H);
  if (Error != ERROR_NO_MORE_FILES) {
    errno = ErrnoOf(Error);
    return false;
  }
  return true;
}

}  // namespace kpio
