#include <langinfo.h>
#include <locale.h>
#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "sysinfo.h"
#include "sysio.h"
#include "userfiles.h"

std::string ProgramFilePath() {
  char Buf[4096];
  ssize_t N = readlink("/proc/self/exe", Buf, sizeof Buf - 1);
  if (N <= 0) return std::string();
  return std::string(Buf, static_cast<std::size_t>(N));
}

std::string ProgramShortName() { return program_invocation_short_name; }

void TuneAllocator() {
  // glibc's threshold otherwise rises to the largest block freed, leaving holes in the heap.
  mallopt(M_MMAP_THRESHOLD, 128 * 1024);
}

std::string LocaleThousandSeparator() {
  // A private locale object: the program's global locale (and with it every other number
  // formatting) stays untouched.
  locale_t Locale = newlocale(LC_NUMERIC_MASK | LC_CTYPE_MASK, "", static_cast<locale_t>(0));
  if (Locale == static_cast<locale_t>(0)) return {};
  std::string Separator = nl_langinfo_l(THOUSEP, Locale);
  std::string Codeset = nl_langinfo_l(CODESET, Locale);
  freelocale(Locale);
  // Text is drawn as UTF-8; a separator in another multibyte code set cannot be shown.
  const bool Ascii = std::all_of(Separator.begin(), Separator.end(),
                                 [](char C) { return static_cast<unsigned char>(C) < 0x80; });
  if (!Ascii && Codeset != "UTF-8") return {};
  return Separator;
}

std::string UserDataFolder(const std::string& AppName) {
  const std::string Data = XdgDataHome();
  if (Data.empty()) return {};
  std::string Folder = Data + "/" + AppName;
  return MakeFolders(Folder, 0700) ? Folder : std::string();
}

std::string kpio::CurrentFolder() {
  char Cwd[4096];
  return getcwd(Cwd, sizeof Cwd) ? std::string(Cwd) : std::string();
}
