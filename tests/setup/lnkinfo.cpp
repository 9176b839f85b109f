// lnkinfo.exe: loads a shell link and prints its target path and its arguments, one a line
// (UTF-8), so that the Wine test can check the shortcuts the setup program saved.
#ifndef UNICODE
#define UNICODE
#endif
#include <windows.h>
// After windows.h:
#include <objbase.h>
#include <shlobj.h>
#include <shobjidl.h>

#include <cstdio>
#include <string>

static std::string Utf8(const wchar_t* Text) {
  const int N = WideCharToMultiByte(CP_UTF8, 0, Text, -1, nullptr, 0, nullptr, nullptr);
  std::string Result(static_cast<std::size_t>(N > 0 ? N - 1 : 0), '\0');
  if (N > 1) WideCharToMultiByte(CP_UTF8, 0, Text, -1, Result.data(), N, nullptr, nullptr);
  return Result;
}

int wmain(int argc, wchar_t** argv) {
  if (argc != 2) return 2;
  if (FAILED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) return 3;
  int Result = 4;
  IShellLinkW* Link = nullptr;
  IPersistFile* File = nullptr;
  if (SUCCEEDED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                 reinterpret_cast<void**>(&Link))) &&
      SUCCEEDED(Link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&File))) &&
      SUCCEEDED(File->Load(argv[1], STGM_READ))) {
    wchar_t Target[MAX_PATH * 4] = {};
    wchar_t Args[MAX_PATH * 4] = {};
    if (SUCCEEDED(Link->GetPath(Target, MAX_PATH * 4, nullptr, SLGP_RAWPATH)) &&
        SUCCEEDED(Link->GetArguments(Args, MAX_PATH * 4))) {
      std::printf("%s\n%s\n", Utf8(Target).c_str(), Utf8(Args).c_str());
      Result = 0;
    }
  }
  if (File) File->Release();
  if (Link) Link->Release();
  CoUninitialize();
  return Result;
}
