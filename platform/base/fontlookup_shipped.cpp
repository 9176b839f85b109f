// The font lookup where the game brings its own faces (Windows, the browser): the files in
// its fonts folder, the same files fontconfig gives the Linux build, so that text draws the
// same pixels everywhere. Windows' own font folder is not relied on: it may lack Arial
// (Wine's has no fonts at all); the browser's fonts cannot be read at all. A face the
// folder lacks is not there: the browser's folder holds only the faces the game asks for.
#include <algorithm>
#include <cctype>
#include <cstring>

#include "fontlookup.h"
#include "sysinfo.h"
#include "sysio.h"
#include "textcase.h"

namespace {

struct TFamily {
  const char* Family;    // lower case, as fontconfig names it
  const char* Files[4];  // regular, bold, italic, bold italic
};

const TFamily LiberationSans{"liberation sans",
                             {"LiberationSans-Regular.ttf", "LiberationSans-Bold.ttf",
                              "LiberationSans-Italic.ttf", "LiberationSans-BoldItalic.ttf"}};
const TFamily DejaVuSans{
    "dejavu sans",
    {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf", "DejaVuSans-Oblique.ttf", "DejaVuSans-BoldOblique.ttf"}};
const TFamily DejaVuSerif{
    "dejavu serif",
    {"DejaVuSerif.ttf", "DejaVuSerif-Bold.ttf", "DejaVuSerif-Italic.ttf", "DejaVuSerif-BoldItalic.ttf"}};
const TFamily DejaVuSansMono{"dejavu sans mono",
                             {"DejaVuSansMono.ttf", "DejaVuSansMono-Bold.ttf", "DejaVuSansMono-Oblique.ttf",
                              "DejaVuSansMono-BoldOblique.ttf"}};

// A name to its family, as fontconfig's rules on Linux resolve it; null for a family that is
// not there.
const TFamily* Known(const std::string& LowerName) {
  static const struct {
    const char* Name;
    const TFamily* Family;
  } Names[] = {
      {"arial", &LiberationSans},
      {"liberation sans", &LiberationSans},
      {"sans-serif", &DejaVuSans},
      {"sans", &DejaVuSans},
      {"dejavu sans", &DejaVuSans},
      {"cursive", &DejaVuSans},
      {"fantasy", &DejaVuSans},
      {"serif", &DejaVuSerif},
      {"dejavu serif", &DejaVuSerif},
      {"monospace", &DejaVuSansMono},
      {"dejavu sans mono", &DejaVuSansMono},
  };
  for (const auto& N : Names)
    if (LowerName == N.Name) return N.Family;
  return nullptr;
}

bool IsGeneric(const std::string& LowerName) {
  return LowerName == "serif" || LowerName == "sans-serif" || LowerName == "monospace" ||
         LowerName == "cursive" || LowerName == "fantasy";
}

// fonts/ beside the program (in the browser, in the game's folder of the page's file
// system, packed with the rest of its data).
const std::string& FontsFolder() {
  static const std::string Folder = [] {
    const std::string Exe = ProgramFilePath();
    const std::size_t Cut = Exe.find_last_of(kpio::PathSeparators);
    if (Cut == std::string::npos) return std::string();
    return Exe.substr(0, Cut + 1) + "fonts" + Exe[Cut];
  }();
  return Folder;
}

TFontMatch Face(const TFamily& Family, bool Bold, bool Italic) {
  TFontMatch M;
  if (FontsFolder().empty()) return M;
  const std::string File = FontsFolder() + Family.Files[(Bold ? 1 : 0) + (Italic ? 2 : 0)];
  kpio::FileInfo Info;
  if (kpio::stat(File.c_str(), &Info) != 0 || !S_ISREG(Info.st_mode)) return M;
  M.File = File;
  M.Family = Family.Family;
  return M;
}

}  // namespace

TFontMatch MatchFont(const std::string& Family, bool Bold, bool Italic) {
  const TFamily* F = Known(Lower(Family));
  return Face(F ? *F : DejaVuSans, Bold, Italic);
}

bool MatchInstalledFont(const std::string& Family, bool Bold, bool Italic, TFontMatch& Out) {
  const std::string Key = Lower(Family);
  const TFamily* F = Known(Key);
  if (!F && !IsGeneric(Key)) return false;
  TFontMatch M = Face(F ? *F : DejaVuSans, Bold, Italic);
  if (M.File.empty()) return false;
  Out = M;
  return true;
}

bool FontConfigLoaded() { return !MatchFont("sans-serif", false, false).File.empty(); }
