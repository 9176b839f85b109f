// The page module's entry, and the program's services its pages use in place of their own:
// the font lookup, font files and picture decoders come from the program that loaded it.

#include "fontfile.h"
#include "fontlookup.h"
#include "htmlpage.h"
#include "imagelib.h"

namespace {
const THtmlHost* TheHost = nullptr;
}  // namespace

extern "C" __attribute__((visibility("default"))) IHtmlPage* KelporanNewHtmlPage(const THtmlHost* Host) {
  if (!Host) return nullptr;
  TheHost = Host;
  try {
    return new THtmlPage();
  } catch (...) {
    return nullptr;  // nothing raised crosses into the program
  }
}

bool MatchInstalledFont(const std::string& Family, bool Bold, bool Italic, TFontMatch& Out) {
  return TheHost->MatchInstalledFont(Family, Bold, Italic, Out);
}

TTF_Font* OpenFontFile(const std::string& File, int Size, long Index) {
  return TheHost->OpenFontFile(File, Size, Index);
}

SDL_Surface* LoadImageTyped(SDL_RWops* Source, bool FreeSource, const char* Type) {
  return TheHost->LoadImageTyped(Source, FreeSource, Type);
}
