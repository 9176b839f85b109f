// hsetupsh for Windows: the registry, shell links through the component object model, files,
// the temporary folder, processes and message boxes of the Win32 API.
#ifndef _WIN32_WINNT
#define _WIN32_WINNT 0x0601
#endif
#ifndef UNICODE
#define UNICODE
#endif
#include <windows.h>
// After windows.h:
#include <objbase.h>
#include <shlobj.h>
#include <shobjidl.h>

#include <exception>
#include <string>
#include <vector>

#include "../hsetupmain.h"

namespace hsetup {

namespace {

// The first call, given no buffer, returns the number of UTF-16 units needed; the second fills a
// string of that size. Since the length is passed, no terminating zero is added to the count: the
// two UTF-8 bytes of "é" give one unit. Empty text returns early because MultiByteToWideChar
// treats a length of 0 as an error.
std::wstring Wide(const std::string& Text) {
  if (Text.empty()) return {};
  const int N = MultiByteToWideChar(CP_UTF8, 0, Text.data(), static_cast<int>(Text.size()), nullptr, 0);
  std::wstring Result(static_cast<std::size_t>(N), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, Text.data(), static_cast<int>(Text.size()), Result.data(), N);
  return Result;
}

// Works in two calls as Wide does. Length counts wchar_t units, not bytes, and Text needs no
// terminating zero, so a part of an API buffer can be passed as it is.
std::string Utf8(const wchar_t* Text, std::size_t Length) {
  if (Length == 0) return {};
  const int N = WideCharToMultiByte(CP_UTF8, 0, Text, static_cast<int>(Length), nullptr, 0, nullptr, nullptr);
  std::string Result(static_cast<std::size_t>(N), '\0');
  WideCharToMultiByte(CP_UTF8, 0, Text, static_cast<int>(Length), Result.data(), N, nullptr, nullptr);
  return Result;
}

std::string Utf8(const std::wstring& Text) { return Utf8(Text.data(), Text.size()); }

// The Windows game's folder also holds its libraries, the fonts its text is drawn with and
// their licences (scripts/build-windows.sh puts them there).
const TPlatformNames Win32Names = {'\\',
                                   ProgramExt,
                                   ShortcutExt,
                                   BatchExt,
                                   HelpName,
                                   TBatchDialect::Cmd,
                                   "libkelporan-htmlview.dll",
                                   {"SDL2.dll",
                                    "SDL2_ttf.dll",
                                    "SDL2_image.dll",
                                    "libstdc++-6.dll",
                                    "libgcc_s_seh-1.dll",
                                    "libwinpthread-1.dll",
                                    "fonts\\LiberationSans-Regular.ttf",
                                    "fonts\\LiberationSans-Bold.ttf",
                                    "fonts\\LiberationSans-Italic.ttf",
                                    "fonts\\LiberationSans-BoldItalic.ttf",
                                    "fonts\\DejaVuSans.ttf",
                                    "fonts\\DejaVuSans-Bold.ttf",
                                    "fonts\\DejaVuSans-Oblique.ttf",
                                    "fonts\\DejaVuSans-BoldOblique.ttf",
                                    "fonts\\DejaVuSerif.ttf",
                                    "fonts\\DejaVuSerif-Bold.ttf",
                                    "fonts\\DejaVuSerif-Italic.ttf",
                                    "fonts\\DejaVuSerif-BoldItalic.ttf",
                                    "fonts\\DejaVuSansMono.ttf",
                                    "fonts\\DejaVuSansMono-Bold.ttf",
                                    "fonts\\DejaVuSansMono-Oblique.ttf",
                                    "fonts\\DejaVuSansMono-BoldOblique.ttf",
                                    "licenses\\libsdl2.txt",
                                    "licenses\\libsdl2-ttf.txt",
                                    "licenses\\libsdl2-image.txt",
                                    "licenses\\freetype.txt",
                                    "licenses\\gumbo-parser.txt",
                                    "licenses\\litehtml.txt",
                                    "licenses\\fonts-liberation.txt",
                                    "licenses\\fonts-dejavu.txt",
                                    "licenses\\gcc-runtime.txt",
                                    "licenses\\mingw-w64.txt",
                                    "licenses\\zlib.txt",
                                    "licenses\\kelporan.txt"},
                                   {"fonts", "licenses"}};

// A root other than CurrentUser maps to the local machine.
HKEY RootKey(TRegRoot Root) { return Root == TRegRoot::CurrentUser ? HKEY_CURRENT_USER : HKEY_LOCAL_MACHINE; }

// A key path that begins with a separator is taken from the root key.
std::wstring SubKey(const std::string& Path) {
  // The registry functions expect a subkey without a leading separator, so "\Software\X" becomes
  // "Software\X". One separator is dropped, not a run of them.
  return Wide(!Path.empty() && Path[0] == '\\' ? Path.substr(1) : Path);
}

// Owns an open registry key: the destructor closes the handle, and copying is deleted because a
// second owner would close it again. OpenKey creates the object after a successful open, so FKey
// is a valid handle for its whole life.
class TWin32Key : public TRegKey {
 public:
  explicit TWin32Key(HKEY Key) : FKey(Key) {}
  ~TWin32Key() override { RegCloseKey(FKey); }
  TWin32Key(const TWin32Key&) = delete;
  TWin32Key& operator=(const TWin32Key&) = delete;

  // The first query asks for type and size alone, which tells a missing value, a failure and a
  // wrong type apart before anything is read. Value changes only when Ok is returned. Text of type
  // REG_EXPAND_SZ comes back with its %variables% unexpanded.
  TRegRead ReadString(const std::string& Name, std::string& Value) override {
    const std::wstring WName = Wide(Name);
    DWORD Type = 0, Size = 0;
    LONG Error = RegQueryValueExW(FKey, WName.c_str(), nullptr, &Type, nullptr, &Size);
    if (Error == ERROR_FILE_NOT_FOUND) return TRegRead::Missing;
    if (Error != ERROR_SUCCESS) return TRegRead::Failed;
    if (Type != REG_SZ && Type != REG_EXPAND_SZ) return TRegRead::WrongType;
    // Size is in bytes. "ab" stored with its zero takes 6, so the buffer gets 6 / 2 + 1 = 4
    // elements and the next query is offered (4 - 1) * 2 = 6 bytes. The spare last element stays
    // zero.
    std::vector<wchar_t> Buffer(Size / sizeof(wchar_t) + 1, L'\0');
    Size = static_cast<DWORD>((Buffer.size() - 1) * sizeof(wchar_t));
    // Size is an in-out argument: it goes in as the room offered and comes back as the bytes read.
    // A value that has grown since the first query no longer fits and ends as Failed.
    Error =
        RegQueryValueExW(FKey, WName.c_str(), nullptr, &Type, reinterpret_cast<BYTE*>(Buffer.data()), &Size);
    if (Error != ERROR_SUCCESS) return TRegRead::Failed;
    // The stored text may or may not carry its terminating zero.
    std::size_t Length = Size / sizeof(wchar_t);
    while (Length > 0 && Buffer[Length - 1] == L'\0') --Length;
    // For "ab" with its zero, Length has gone from 3 to 2 here. A stored empty text gives an empty
    // Value with Ok, which differs from Missing.
    Value = Utf8(Buffer.data(), Length);
    return TRegRead::Ok;
  }

  bool WriteString(const std::string& Name, const std::string& Value) override {
    const std::wstring WValue = Wide(Value);
    // The size of a REG_SZ value is given in bytes and includes the terminating zero: "ab" gives
    // (2 + 1) * 2 = 6.
    const DWORD Bytes = static_cast<DWORD>((WValue.size() + 1) * sizeof(wchar_t));
    return RegSetValueExW(FKey, Wide(Name).c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(WValue.c_str()),
                          Bytes) == ERROR_SUCCESS;
  }

 private:
  HKEY FKey;
};

// Holds one COM reference and releases it at the end of the scope, so every early return in
// CreateShellLink gives its interfaces back. P stays null until a call fills it in. A copy would
// release the same reference twice, so keep it a plain local.
template <typename T>
struct TComPtr {
  T* P = nullptr;
  ~TComPtr() {
    if (P) P->Release();
  }
};

// The setup program's system on top of Win32. Paths and texts come in as UTF-8, are widened just
// before each API call, and results are turned back to UTF-8. FComReady is the one piece of state,
// and it ties the calls in order: CreateShellLink needs COM, so it belongs between ComInitialize
// and ComUninitialize.
class TWin32System : public ISetupSystem {
 public:
  const TPlatformNames& Names() const override { return Win32Names; }
  bool IsPathDelimiter(char C) const override { return C == '\\' || C == '/'; }

  // Accepts "C:\x" and "\\server\share". "C:x" depends on the drive's current folder and "\x" on
  // the current drive, so both are refused, as is a bare "C:".
  bool IsAbsolutePath(const std::string& Path) const override {
    const bool Drive = Path.size() >= 3 &&
                       ((Path[0] >= 'A' && Path[0] <= 'Z') || (Path[0] >= 'a' && Path[0] <= 'z')) &&
                       Path[1] == ':' && IsPathDelimiter(Path[2]);
    const bool Unc = Path.size() >= 3 && IsPathDelimiter(Path[0]) && IsPathDelimiter(Path[1]);
    return Drive || Unc;
  }

  // A drive's root is "C:\": anything up to three characters.
  bool IsFolderRoot(const std::string& Folder) const override { return Folder.size() <= 3; }

  // GetModuleFileNameW cuts a path that is too long and returns the buffer size, without saying
  // how much is needed. The buffer therefore doubles from MAX_PATH (260, 520, 1040) until N is
  // smaller than it. Failure gives an empty string.
  std::string ModuleFileName() override {
    std::vector<wchar_t> Buffer(MAX_PATH);
    for (;;) {
      const DWORD N = GetModuleFileNameW(nullptr, Buffer.data(), static_cast<DWORD>(Buffer.size()));
      if (N == 0) return {};
      if (N < Buffer.size()) return Utf8(Buffer.data(), N);
      Buffer.resize(Buffer.size() * 2);
    }
  }

  std::vector<std::string> CommandArguments() override {
    // The program's own splitting rules, not the C runtime's: a backslash escapes nothing.
    std::vector<std::string> Args = SplitCommandLine(Utf8(std::wstring(GetCommandLineW())));
    // The first piece is the program itself, not an argument. An empty list has nothing to erase,
    // and erasing at its begin would be undefined.
    if (!Args.empty()) Args.erase(Args.begin());
    return Args;
  }

  // Success also covers S_FALSE, COM being already initialised on this thread, which needs its own
  // CoUninitialize just the same.
  void ComInitialize() override { FComReady = SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)); }

  // A failed CoInitializeEx must not be balanced, hence the test. Clearing the flag makes a
  // repeated call do nothing.
  void ComUninitialize() override {
    if (FComReady) CoUninitialize();
    FComReady = false;
  }

  // With CanCreate an existing key is opened, and a missing one is created along with the missing
  // keys above it. Without it a missing key gives null. Both ways ask for full access, so a key
  // the user may merely read gives null too.
  std::unique_ptr<TRegKey> OpenKey(TRegRoot Root, const std::string& Path, bool CanCreate) override {
    HKEY Key = nullptr;
    const std::wstring Sub = SubKey(Path);
    LONG Error;
    if (CanCreate)
      Error = RegCreateKeyExW(RootKey(Root), Sub.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS,
                              nullptr, &Key, nullptr);
    else
      Error = RegOpenKeyExW(RootKey(Root), Sub.c_str(), 0, KEY_ALL_ACCESS, &Key);
    if (Error != ERROR_SUCCESS) return nullptr;
    return std::make_unique<TWin32Key>(Key);
  }

  // Removes the key with its values and all the keys below it. A key that does not exist counts as
  // a failure.
  bool DeleteKeyTree(TRegRoot Root, const std::string& Path) override {
    return RegDeleteTreeW(RootKey(Root), SubKey(Path).c_str()) == ERROR_SUCCESS;
  }

  // Fills a shell link object, then asks that same object for IPersistFile to save itself at
  // LinkPath. Once a step fails, Ok stays false, the remaining setters are skipped and nothing is
  // saved. Empty optional texts and a zero hot key are not set, which leaves the object's
  // defaults.
  bool CreateShellLink(const TShellLink& Link) override {
    TComPtr<IShellLinkW> Shell;
    if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                reinterpret_cast<void**>(&Shell.P))))
      return false;
    bool Ok = SUCCEEDED(Shell.P->SetPath(Wide(Link.Target).c_str()));
    Ok = Ok && SUCCEEDED(Shell.P->SetArguments(Wide(Link.Arguments).c_str()));
    if (Ok && !Link.WorkingFolder.empty())
      Ok = SUCCEEDED(Shell.P->SetWorkingDirectory(Wide(Link.WorkingFolder).c_str()));
    if (Ok && !Link.IconPath.empty())
      Ok = SUCCEEDED(Shell.P->SetIconLocation(Wide(Link.IconPath).c_str(), Link.IconIndex));
    Ok = Ok && SUCCEEDED(Shell.P->SetShowCmd(Link.ShowCommand));
    if (Ok && !Link.Description.empty())
      Ok = SUCCEEDED(Shell.P->SetDescription(Wide(Link.Description).c_str()));
    if (Ok && Link.HotKey != 0) Ok = SUCCEEDED(Shell.P->SetHotkey(Link.HotKey));
    if (!Ok) return false;
    TComPtr<IPersistFile> File;
    if (FAILED(Shell.P->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&File.P)))) return false;
    return SUCCEEDED(File.P->Save(Wide(Link.LinkPath).c_str(), TRUE));
  }

  // The attributes are those of the name itself, not of a link's target, so a file link whose
  // target has gone still counts as existing. A name whose attributes cannot be read counts as
  // absent.
  bool FileExists(const std::string& Path) override {
    const DWORD Attr = GetFileAttributesW(Wide(Path).c_str());
    return Attr != INVALID_FILE_ATTRIBUTES && !(Attr & FILE_ATTRIBUTE_DIRECTORY);
  }

  bool FolderExists(const std::string& Path) override {
    const DWORD Attr = GetFileAttributesW(Wide(Path).c_str());
    return Attr != INVALID_FILE_ATTRIBUTES && (Attr & FILE_ATTRIBUTE_DIRECTORY);
  }

  // Makes the last folder of the path alone: the one above must exist, and a folder that is
  // already there gives false.
  bool CreateFolder(const std::string& Path) override {
    return CreateDirectoryW(Wide(Path).c_str(), nullptr);
  }
  bool EraseFile(const std::string& Path) override { return DeleteFileW(Wide(Path).c_str()); }
  // Succeeds for an empty folder only, so the contents have to go first.
  bool RemoveFolder(const std::string& Path) override { return RemoveDirectoryW(Wide(Path).c_str()); }

  bool ListFolder(const std::string& Path, std::vector<std::string>& Names) override {
    Names.clear();
    std::wstring Pattern = Wide(Path);
    // "C:\" becomes "C:\*" and "C:\A" becomes "C:\A\*".
    if (!Pattern.empty() && Pattern.back() != L'\\') Pattern += L'\\';
    Pattern += L'*';
    WIN32_FIND_DATAW Found;
    const HANDLE Search = FindFirstFileW(Pattern.c_str(), &Found);
    // An ordinary empty folder still yields "." and "..", but an empty drive root yields nothing
    // and reports ERROR_FILE_NOT_FOUND: a successful, empty listing. Other errors, such as a
    // missing folder, give false.
    if (Search == INVALID_HANDLE_VALUE) return GetLastError() == ERROR_FILE_NOT_FOUND;
    do {
      const std::wstring Name = Found.cFileName;
      // Passing these two on would lead a caller that walks the tree back into the same folder or
      // out above it.
      if (Name != L"." && Name != L"..") Names.push_back(Utf8(Name));
    } while (FindNextFileW(Search, &Found));
    FindClose(Search);
    return true;
  }

  // Decides in two stages: the reparse tag first, then, if that shows no link, whether the opened
  // name lies where its own folder says it should. A missing name is no link.
  bool IsLink(const std::string& Path) override {
    const std::wstring Name = Wide(Path);
    const DWORD Attr = GetFileAttributesW(Name.c_str());
    if (Attr == INVALID_FILE_ATTRIBUTES) return false;
    if (Attr & FILE_ATTRIBUTE_REPARSE_POINT) {
      // Symbolic links and junctions name another place; other reparse points (files kept in
      // the cloud, compressed system files) are the files themselves. A tag the system does
      // not give (Wine's view of a Unix link to a folder) counts as a link.
      WIN32_FIND_DATAW Found;
      // For an entry with the reparse attribute, the find data carry the tag in dwReserved0. The
      // one record is enough, so the search is closed at once.
      const HANDLE Search = FindFirstFileW(Name.c_str(), &Found);
      if (Search != INVALID_HANDLE_VALUE) {
        FindClose(Search);
        if (Found.dwReserved0 == 0 || IsReparseTagNameSurrogate(Found.dwReserved0)) return true;
      }
    }
    // A link the attributes do not show (Wine's view of a Unix link to a file) still leads the
    // name somewhere else.
    const HANDLE Handle = OpenName(Name, FILE_READ_ATTRIBUTES);
    if (Handle == INVALID_HANDLE_VALUE) return false;
    const bool Link = !HandleIsName(Handle, Path);
    CloseHandle(Handle);
    return Link;
  }

  bool RemoveLink(const std::string& Path) override {
    if (!IsLink(Path)) return false;
    // Marking for deletion needs DELETE access on the handle. The check and the deletion below
    // share this handle, so what HandleIsName looked at is what gets deleted.
    const HANDLE Handle = OpenName(Wide(Path), DELETE | FILE_READ_ATTRIBUTES);
    if (Handle == INVALID_HANDLE_VALUE) return false;
    // The handle must be the link itself: Wine opens what a Unix link leads to, and that is
    // never deleted.
    bool Ok = HandleIsName(Handle, Path);
    if (Ok) {
      FILE_DISPOSITION_INFO Disposition = {TRUE};
      // This only marks the object; the name goes away when the last handle to it is closed.
      Ok = SetFileInformationByHandle(Handle, FileDispositionInfo, &Disposition, sizeof Disposition);
    }
    CloseHandle(Handle);
    return Ok;
  }

  // FALSE lets the copy replace an existing Dest.
  bool CopyFileOver(const std::string& Source, const std::string& Dest) override {
    return CopyFileW(Wide(Source).c_str(), Wide(Dest).c_str(), FALSE);
  }

  // CREATE_ALWAYS empties a file that already has this name. The share mode of 0 keeps others from
  // opening the file until it is closed.
  bool WriteNewFile(const std::string& Path, const std::string& Bytes) override {
    const HANDLE File = CreateFileW(Wide(Path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    if (File == INVALID_HANDLE_VALUE) return false;
    DWORD Written = 0;
    const bool Ok = WriteFile(File, Bytes.data(), static_cast<DWORD>(Bytes.size()), &Written, nullptr) &&
                    Written == Bytes.size();
    // CloseHandle stands first so that the handle is closed even when the write failed; a failed
    // close also counts as failure.
    return CloseHandle(File) && Ok;
  }

  // When the buffer is too small, GetTempPathW returns the size needed, so one resize is normally
  // enough. The path it gives ends with a backslash.
  std::string TempFolder() override {
    std::vector<wchar_t> Buffer(MAX_PATH);
    for (;;) {
      const DWORD N = GetTempPathW(static_cast<DWORD>(Buffer.size()), Buffer.data());
      if (N == 0) return {};
      if (N < Buffer.size()) return Utf8(Buffer.data(), N);
      Buffer.resize(N + 1);
    }
  }

  // Starts the program without waiting for it. The quotes keep a path with spaces in one piece, as
  // in "C:\My Games\a.exe" /x, and Parameters follow unchanged, so the caller must quote them
  // where needed. CreateProcessW may write into the command line, hence the non-const string.
  bool StartProgram(const std::string& Program, const std::string& Parameters, bool Hidden) override {
    std::wstring CommandLine = L"\"" + Wide(Program) + L"\" " + Wide(Parameters);
    STARTUPINFOW Startup = {};
    Startup.cb = sizeof Startup;
    if (Hidden) {
      // Without this flag wShowWindow is ignored.
      Startup.dwFlags = STARTF_USESHOWWINDOW;
      Startup.wShowWindow = SW_HIDE;
    }
    PROCESS_INFORMATION Process = {};
    if (!CreateProcessW(nullptr, CommandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &Startup,
                        &Process))
      return false;
    // Closing the handles does not end the process; it merely gives up this program's hold on it.
    CloseHandle(Process.hThread);
    CloseHandle(Process.hProcess);
    return true;
  }

  TBoxResult ShowBox(const std::string& Text, const std::string& Caption, TBoxKind Kind) override {
    const UINT Style = Kind == TBoxKind::Error         ? MB_OK | MB_ICONERROR
                       : Kind == TBoxKind::Information ? MB_OK | MB_ICONINFORMATION
                                                       : MB_YESNO | MB_ICONWARNING;
    const int Result = MessageBoxW(nullptr, Wide(Text).c_str(), Wide(Caption).c_str(), Style);
    if (Kind != TBoxKind::WarningYesNo) return TBoxResult::Ok;
    // Anything but IDYES is No, including the 0 of a box that could not be shown, so a failure
    // never counts as consent.
    return Result == IDYES ? TBoxResult::Yes : TBoxResult::No;
  }

  // The start menu takes its icons from the programs themselves.
  bool PlaceMenuIcon() override { return true; }
  void RemoveMenuIcon() override {}

 private:
  // Opens the name Path itself: a link at its end is not followed.
  static HANDLE OpenName(const std::wstring& Path, DWORD Access) {
    // FILE_FLAG_BACKUP_SEMANTICS is needed to open folders, and full sharing lets the call succeed
    // on files others have open. OPEN_EXISTING means that nothing is created.
    return CreateFileW(Path.c_str(), Access, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                       OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  }

  // Where a handle leads, as "C:\…" or "\\server\share\…"; empty when the system cannot tell.
  static std::wstring ReachedPath(HANDLE Handle) {
    std::vector<wchar_t> Buffer(MAX_PATH);
    for (;;) {
      const DWORD N = GetFinalPathNameByHandleW(Handle, Buffer.data(), static_cast<DWORD>(Buffer.size()),
                                                FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
      if (N == 0) return {};
      if (N < Buffer.size()) {
        std::wstring Path(Buffer.data(), N);
        // The longer prefix is tested first because "\\?\" begins both. "\\?\UNC\server\share\a"
        // loses 8 characters and regains "\\"; "\\?\C:\a" loses 4.
        if (Path.rfind(L"\\\\?\\UNC\\", 0) == 0) return L"\\\\" + Path.substr(8);
        if (Path.rfind(L"\\\\?\\", 0) == 0) return Path.substr(4);
        return Path;
      }
      Buffer.resize(N + 1);
    }
  }

  // True when Handle, opened by the name Path, is that name itself: it lies in the place the
  // folder above reaches, under the same last name. Where the system cannot tell, the name's
  // attributes alone have decided.
  bool HandleIsName(HANDLE Handle, const std::string& Path) const {
    // Example: Path is "C:\A\b" and C:\A is itself a link to D:\X. The folder above reaches D:\X,
    // so D:\X\b is expected. A handle that reached it is the name itself; one that reached D:\Y\c
    // followed a link. Links higher up in the path therefore do not count.
    const std::wstring Reached = ReachedPath(Handle);
    std::size_t Cut = Path.size();
    while (Cut > 0 && IsPathDelimiter(Path[Cut - 1])) --Cut;
    if (Cut == 0) return true;
    // For "C:\A\b\" Cut is 6 without the trailing separator, the last separator before it is at 4
    // and NameStart is 5, which leaves the name "b". With no separator at all, npos + 1 wraps to
    // 0, and the next test catches that.
    const std::size_t NameStart = Path.find_last_of("\\/", Cut - 1) + 1;
    if (Reached.empty() || NameStart == 0 || NameStart >= Cut) return true;
    // Opened without FILE_FLAG_OPEN_REPARSE_POINT, unlike OpenName: links in the folder part are
    // to be followed here.
    const HANDLE Above = CreateFileW(Wide(Path.substr(0, NameStart)).c_str(), FILE_READ_ATTRIBUTES,
                                     FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                     OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (Above == INVALID_HANDLE_VALUE) return true;
    std::wstring Expected = ReachedPath(Above);
    CloseHandle(Above);
    if (Expected.empty()) return true;
    // A drive root already ends with its backslash; other folders do not.
    if (Expected.back() != L'\\') Expected += L'\\';
    Expected += Wide(Path.substr(NameStart, Cut - NameStart));
    // Case is ignored, as Windows does for file names, and the ordinal comparison does not depend
    // on the user's language.
    return CompareStringOrdinal(Reached.c_str(), static_cast<int>(Reached.size()), Expected.c_str(),
                                static_cast<int>(Expected.size()), TRUE) == CSTR_EQUAL;
  }

  bool FComReady = false;
};

}  // namespace

}  // namespace hsetup

// System is declared before Setup, so it outlives the object that works on it.
int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  try {
    hsetup::TWin32System System;
    hsetup::TSetup Setup(System);
    Setup.RunSetup();
  } catch (const std::exception&) {
    // Out of memory: nothing more can be shown.
  }
  // The message boxes tell success from failure; the exit code is always 0.
  return 0;
}
