// Fonts of the HTML view: CSS font-family lists resolved through fontconfig (with the
// generic serif, sans-serif and monospace families as fallbacks), opened with SDL_ttf at
// their size in pixels, and kept open while any page uses them.
#pragma once

#include <SDL_ttf.h>

#include <map>
#include <memory>
#include <string>
#include <tuple>

// One face at one size and style, as the layout uses it.
struct THtmlFont {
  TTF_Font* Font = nullptr;  // owned by the font cache
  std::string File;          // the face's file
  int Size = 0;              // em size in pixels
  int Ascent = 0;            // pixels above the baseline
  int Descent = 0;           // pixels below the baseline (positive)
  int Height = 0;            // ascent + descent
  int XHeight = 0;
  bool Underline = false;
  bool LineThrough = false;
  bool Overline = false;
  int LineThickness = 1;
  int ProbeWidth = 0;  // the width of a lone "|", which measures where the pen ends (see Advance)

  // How far the pen moves over the text: where the next word starts. (The size of the
  // rendered text is its ink, which for most words ends a fraction of a pixel further.)
  int Advance(const char* Text) const;
};

// Opens and keeps fonts. Fonts stay open as long as a THtmlFont made from them lives; Trim
// closes the rest when the cache has grown.
class THtmlFontCache {
 public:
  THtmlFontCache();
  ~THtmlFontCache();
  THtmlFontCache(const THtmlFontCache&) = delete;
  THtmlFontCache& operator=(const THtmlFontCache&) = delete;

  // A font for a CSS family list ("\"Liberation Sans\", Arial, sans-serif"), a size in
  // pixels (clamped to a sane range), a CSS weight (400 normal, 700 bold), italic, and the
  // litehtml decoration bits. Null only when no font at all can be opened.
  std::shared_ptr<THtmlFont> Get(const std::string& Families, int SizePx, int Weight, bool Italic,
                                 unsigned Decoration);
  // Closes fonts that no page uses any more once more than Keep are made; returns how many
  // opened faces were closed.
  std::size_t Trim(std::size_t Keep = 24);
  std::size_t OpenCount() const { return FOpen.size(); }

  static constexpr int MinSize = 1;
  static constexpr int MaxSize = 400;

 private:
  struct TFace {
    std::string File;
    int Index = 0;
    bool SynthesizeBold = false;
    bool SynthesizeItalic = false;
  };
  using TFaceKey = std::tuple<std::string, bool, bool>;
  using TOpenKey = std::tuple<std::string, int, int, int>;  // file, index, size, ttf style
  using TFontKey = std::tuple<std::string, int, int, bool, unsigned>;

  std::map<TFaceKey, TFace> FFaces;     // by family list
  std::map<TFaceKey, TFace> FFamilies;  // by single family name (lower case); empty File: missing
  std::map<TOpenKey, TTF_Font*> FOpen;
  std::map<TFontKey, std::shared_ptr<THtmlFont>> FFonts;
  bool FTtfStarted = false;

  const TFace* Face(const std::string& Families, bool Bold, bool Italic);
  TTF_Font* Open(const TFace& Face, int Size, int Style);
};

// The file fontconfig picks for one family name, or "" when the family is not installed
// (generic families always resolve). Bold and italic select the face.
std::string ResolveHtmlFontFamily(const std::string& Family, bool Bold, bool Italic);
