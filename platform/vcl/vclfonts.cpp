/*
 * Maps a font description to an opened SDL_ttf font through two caches kept in one process-wide
 * object. Open looks up the face file for name, bold and italic, works out the em size, then
 * fetches or opens the font for that file, index, size and style. SDL_ttf is started on the first
 * Open, while ResolveFontFile uses just the face lookup and does not start it. Failures are thrown
 * and not cached, so a later call tries again.
 */
#include "vclfonts.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <tuple>

#include "fontfile.h"
#include "fontlookup.h"
#include "vclgraphics.h"

namespace {

struct TFaceChoice {
  std::string File;
  int Index = 0;
  bool SynthesizeBold = false;
  bool SynthesizeItalic = false;
};

using TFaceKey = std::tuple<std::string, bool, bool>;
using TFontKey = std::tuple<std::string, int, int, unsigned>;  // file, index, em pixels, style

// Everything opened stays open until the program ends; the cache closes it all then.
class TFontCache {
 public:
  // Fonts must be closed before TTF_Quit, which shuts down the library they belong to.
  ~TFontCache() {
    for (auto& [Key, Font] : FFonts) TTF_CloseFont(Font);
    FFonts.clear();
    if (FTtfStarted) TTF_Quit();
  }

  // Lookup ignores case, so "Arial" and "ARIAL" share an entry. The returned reference stays valid
  // as the map grows, because std::map does not move its elements.
  const TFaceChoice& Face(const std::string& Name, bool Bold, bool Italic) {
    std::string Lower = Name;
    std::transform(Lower.begin(), Lower.end(), Lower.begin(),
                   [](unsigned char c) { return std::tolower(c); });
    TFaceKey Key{Lower, Bold, Italic};
    auto It = FFaces.find(Key);
    if (It != FFaces.end()) return It->second;
    return FFaces.emplace(Key, Resolve(Name, Bold, Italic)).first->second;
  }

  TTF_Font* Open(const TFont& Font) {
    StartTtf();
    bool Bold = Font.Style().Contains(fsBold), Italic = Font.Style().Contains(fsItalic);
    const TFaceChoice& Face = this->Face(Font.Name(), Bold, Italic);
    int Em = FontEmPixels(Font);
    if (Font.Height() > 0) {
      // A positive height is the whole cell: shrink the em until the cell fits.
      TTF_Font* Probe = OpenAt(Face, Em, 0);
      int Cell = TTF_FontHeight(Probe);
      // One proportional step, rounded to nearest: height 20 with a cell of 23 gives (400 + 11) /
      // 23 = 17.
      if (Cell > Font.Height()) Em = std::max(1, (Font.Height() * Em + Cell / 2) / Cell);
    }
    unsigned Style = 0;
    // Bold and italic are synthesized only when the font match asks for it; underline and
    // strike-out are left to SDL_ttf whatever the face.
    if (Bold && Face.SynthesizeBold) Style |= TTF_STYLE_BOLD;
    if (Italic && Face.SynthesizeItalic) Style |= TTF_STYLE_ITALIC;
    if (Font.Style().Contains(fsUnderline)) Style |= TTF_STYLE_UNDERLINE;
    if (Font.Style().Contains(fsStrikeOut)) Style |= TTF_STYLE_STRIKETHROUGH;
    return OpenAt(Face, Em, Style);
  }

 private:
  std::map<TFaceKey, TFaceChoice> FFaces;
  std::map<TFontKey, TTF_Font*> FFonts;
  bool FTtfStarted = false;

  void StartTtf() {
    if (FTtfStarted) return;
    if (TTF_Init() != 0) throw Exception(std::string("Cannot start the font engine: ") + TTF_GetError());
    FTtfStarted = true;
  }

  TTF_Font* OpenAt(const TFaceChoice& Face, int Em, unsigned Style) {
    // Style belongs in the key because TTF_SetFontStyle alters the font object itself; sharing one
    // across styles would restyle it for earlier holders.
    TFontKey Key{Face.File, Face.Index, Em, Style};
    auto It = FFonts.find(Key);
    if (It != FFonts.end()) return It->second;
    // At 72 dots per inch a point is a pixel, so the em comes out exactly Em pixels high.
    TTF_Font* F = OpenFontFile(Face.File, Em, Face.Index);
    if (!F) throw Exception("Cannot open font \"" + Face.File + "\": " + TTF_GetError());
    TTF_SetFontStyle(F, static_cast<int>(Style));
    FFonts.emplace(Key, F);
    return F;
  }

  static TFaceChoice Resolve(const std::string& Name, bool Bold, bool Italic) {
    if (!FontConfigLoaded()) throw Exception("Cannot read the font configuration");
    TFontMatch M = MatchFont(Name, Bold, Italic);
    if (M.File.empty()) throw Exception("No font is installed for \"" + Name + "\"");
    return TFaceChoice{M.File, M.Index, M.SynthesizeBold, M.SynthesizeItalic};
  }
};

TFontCache& Cache() {
  static TFontCache TheCache;
  return TheCache;
}

}  // namespace

int FontEmPixels(const TFont& Font) {
  if (Font.Height() < 0) return -Font.Height();
  if (Font.Height() > 0) return Font.Height();
  return 12;  // height 0: the default size
}

TTF_Font* AcquireFont(const TFont& Font) { return Cache().Open(Font); }

std::string ResolveFontFile(const std::string& Name, bool Bold, bool Italic) {
  return Cache().Face(Name, Bold, Italic).File;
}
