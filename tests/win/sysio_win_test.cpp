// The stores' file calls on Windows (platform/base/sysio_win.cpp), run under Wine: names in
// UTF-8 reach Windows whole, as UTF-16; each failure comes back as the errno of the same
// meaning; a rename takes the place of its target, and a link of that name is replaced, never
// written through; a folder's W_OK is asked by trying.
#include <gtest/gtest.h>
// clang-format off
#include <windows.h>  // first: the other Windows headers build on it
#include <shellapi.h>
// clang-format on

#include <cerrno>
#include <string>

#include "sysio.h"
#include "widepath.h"

namespace {

// A fresh folder of the test's own under the temporary folder, with '/' between its names
// as the program writes them.
class SysioOnWindows : public ::testing::Test {
 protected:
  std::string Folder;

  void SetUp() override {
    wchar_t Temp[MAX_PATH];
    ASSERT_GT(GetTempPathW(MAX_PATH, Temp), 0u);
    Folder = WideToUtf8(Temp) + "kp sysio " + std::to_string(GetCurrentProcessId());
    for (char& C : Folder)
      if (C == '\\') C = '/';
    ASSERT_EQ(kpio::mkdir(Folder.c_str(), 0700), 0) << Folder;
  }
  void TearDown() override {
    std::wstring Wide;
    Utf8ToWide(Folder, Wide);
    Wide.push_back(L'\0');
    Wide.push_back(L'\0');
    SHFILEOPSTRUCTW Op{};
    Op.wFunc = FO_DELETE;
    Op.pFrom = Wide.c_str();
    Op.fFlags = FOF_NO_UI;
    SHFileOperationW(&Op);
  }

  std::string At(const std::string& Name) const { return Folder + "/" + Name; }

  void Write(const std::string& Path, const std::string& Text, int Flags = O_CREAT | O_EXCL) {
    const int Fd = kpio::open(Path.c_str(), O_WRONLY | Flags | O_NOFOLLOW | O_CLOEXEC, 0666);
    ASSERT_GE(Fd, 0) << Path << ": errno " << errno;
    ASSERT_EQ(kpio::write(Fd, Text.data(), Text.size()), static_cast<int>(Text.size()));
    ASSERT_EQ(kpio::fsync(Fd), 0);
    ASSERT_EQ(kpio::close(Fd), 0);
  }

  std::string Read(const std::string& Path) {
    const int Fd = kpio::open(Path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (Fd < 0) return "<errno " + std::to_string(errno) + ">";
    std::string Text(4096, '\0');
    const int N = kpio::read(Fd, Text.data(), Text.size());
    kpio::close(Fd);
    Text.resize(N > 0 ? static_cast<std::size_t>(N) : 0);
    return Text;
  }
};

TEST_F(SysioOnWindows, AUtf8NameIsTheFilesWideName) {
  const std::string Name = "Kelp \xC3\xA9t\xC3\xA9 \xE2\x9C\x93 100%.dat";  // "Kelp été ✓ 100%.dat"
  Write(At(Name), "542");
  std::wstring Pattern;
  ASSERT_TRUE(Utf8ToWide(At("*.dat"), Pattern));
  WIN32_FIND_DATAW Found;
  HANDLE Find = FindFirstFileW(Pattern.c_str(), &Found);
  ASSERT_NE(Find, INVALID_HANDLE_VALUE);
  FindClose(Find);
  EXPECT_EQ(std::wstring(Found.cFileName), L"Kelp \u00e9t\u00e9 \u2713 100%.dat");
  kpio::FileInfo Info;
  ASSERT_EQ(kpio::stat(At(Name).c_str(), &Info), 0);
  EXPECT_TRUE(S_ISREG(Info.st_mode));
  EXPECT_EQ(Info.st_size, 3);
  EXPECT_EQ(Read(At(Name)), "542");
}

TEST_F(SysioOnWindows, FailuresComeBackAsTheirErrno) {
  Write(At("there"), "x");
  struct TCase {
    const char* What;
    std::string Path;
    int Flags;
    int Errno;
  } Cases[] = {
      {"a new file where one is", At("there"), O_WRONLY | O_CREAT | O_EXCL, EEXIST},
      {"a missing file", At("missing"), O_RDONLY, ENOENT},
      {"a file in a missing folder", At("none/file"), O_WRONLY | O_CREAT, ENOENT},
      {"a name that is not UTF-8", At("bad \xFF name"), O_WRONLY | O_CREAT, EINVAL},
  };
  for (const TCase& C : Cases) {
    errno = 0;
    EXPECT_EQ(kpio::open(C.Path.c_str(), C.Flags, 0666), -1) << C.What;
    EXPECT_EQ(errno, C.Errno) << C.What;
  }
  errno = 0;
  EXPECT_EQ(kpio::mkdir(Folder.c_str(), 0700), -1);
  EXPECT_EQ(errno, EEXIST);
  errno = 0;
  EXPECT_EQ(kpio::unlink(At("missing").c_str()), -1);
  EXPECT_EQ(errno, ENOENT);
}

TEST_F(SysioOnWindows, ARenameTakesTheTargetsPlace) {
  Write(At("vodrel.dat"), "old settings");
  Write(At("vodrel.dat.new"), "new");
  ASSERT_EQ(kpio::rename(At("vodrel.dat.new").c_str(), At("vodrel.dat").c_str()), 0) << errno;
  EXPECT_EQ(Read(At("vodrel.dat")), "new");
  kpio::FileInfo Info;
  EXPECT_NE(kpio::lstat(At("vodrel.dat.new").c_str(), &Info), 0);
}

TEST_F(SysioOnWindows, ALinkIsReplacedNeverWrittenThrough) {
  Write(At("notes.txt"), "the player's notes");
  std::wstring Link, Target;
  Utf8ToWide(At("vodrel.dat"), Link);
  Utf8ToWide(At("notes.txt"), Target);
  // Wine 8 reports success and makes nothing (and shows Unix links as plain files): there,
  // and where the user may not make links, there is no link to test with.
  if (!CreateSymbolicLinkW(Link.c_str(), Target.c_str(), SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE) ||
      GetFileAttributesW(Link.c_str()) == INVALID_FILE_ATTRIBUTES)
    GTEST_SKIP() << "this system makes no symbolic links here";
  kpio::FileInfo Info;
  ASSERT_EQ(kpio::lstat(At("vodrel.dat").c_str(), &Info), 0);
  EXPECT_TRUE(S_ISLNK(Info.st_mode));
  ASSERT_EQ(kpio::stat(At("vodrel.dat").c_str(), &Info), 0);
  EXPECT_TRUE(S_ISREG(Info.st_mode));
  // Opened without following, the link is refused.
  errno = 0;
  EXPECT_EQ(kpio::open(At("vodrel.dat").c_str(), O_WRONLY | O_NOFOLLOW), -1);
  EXPECT_EQ(errno, ELOOP);
  // A save's rename replaces the link; the file it pointed to stays as it was.
  Write(At("vodrel.dat.new"), "settings");
  ASSERT_EQ(kpio::rename(At("vodrel.dat.new").c_str(), At("vodrel.dat").c_str()), 0);
  ASSERT_EQ(kpio::lstat(At("vodrel.dat").c_str(), &Info), 0);
  EXPECT_TRUE(S_ISREG(Info.st_mode));
  EXPECT_EQ(Read(At("vodrel.dat")), "settings");
  EXPECT_EQ(Read(At("notes.txt")), "the player's notes");
}

TEST_F(SysioOnWindows, WritableIsAskedByTryingAndLeavesNothing) {
  EXPECT_EQ(kpio::access(Folder.c_str(), W_OK | X_OK), 0);
  Write(At("read-only"), "x");
  std::wstring Wide;
  Utf8ToWide(At("read-only"), Wide);
  ASSERT_TRUE(SetFileAttributesW(Wide.c_str(), FILE_ATTRIBUTE_READONLY));
  errno = 0;
  EXPECT_EQ(kpio::access(At("read-only").c_str(), W_OK), -1);
  EXPECT_EQ(errno, EACCES);
  EXPECT_EQ(kpio::access(At("read-only").c_str(), R_OK), 0);
  SetFileAttributesW(Wide.c_str(), FILE_ATTRIBUTE_NORMAL);
  // Only the file the test made is in the folder: the probe went again.
  std::wstring Pattern;
  Utf8ToWide(At("*"), Pattern);
  WIN32_FIND_DATAW Found;
  HANDLE Find = FindFirstFileW(Pattern.c_str(), &Found);
  int Files = 0;
  if (Find != INVALID_HANDLE_VALUE) {
    do Files += (Found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) ? 0 : 1;
    while (FindNextFileW(Find, &Found));
    FindClose(Find);
  }
  EXPECT_EQ(Files, 1);
}

TEST_F(SysioOnWindows, ASaveInPlaceCutsTheFileToTheRecord) {
  Write(At("vodrel.dat"), std::string(600, 'a'));
  const int Fd = kpio::open(At("vodrel.dat").c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(Fd, 0);
  ASSERT_EQ(kpio::write(Fd, "bb", 2), 2);
  ASSERT_EQ(kpio::ftruncate(Fd, 542), 0);
  kpio::FileInfo Info;
  ASSERT_EQ(kpio::fstat(Fd, &Info), 0);
  EXPECT_EQ(Info.st_size, 542);
  EXPECT_TRUE(S_ISREG(Info.st_mode));
  kpio::close(Fd);
  EXPECT_EQ(Read(At("vodrel.dat")).substr(0, 3), "bba");
}

TEST_F(SysioOnWindows, PathsStartAtADriveOrARoot) {
  for (const char* Absolute : {"C:/Games/kelporan", "c:\\x", "/help/help.html"})
    EXPECT_TRUE(kpio::IsAbsolutePath(Absolute)) << Absolute;
  for (const char* Relative : {"help/help.html", "C:", "C:help", "1:/x", ""})
    EXPECT_FALSE(kpio::IsAbsolutePath(Relative)) << Relative;
  const std::string Here = kpio::CurrentFolder();
  EXPECT_TRUE(kpio::IsAbsolutePath(Here)) << Here;
  EXPECT_EQ(Here.find('\\'), std::string::npos) << Here;
}

}  // namespace
