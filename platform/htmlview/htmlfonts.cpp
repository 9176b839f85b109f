#include "htmlfonts.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <vector>

#include "fontfile.h"
#include "fontlookup.h"
#include "textcase.h"

namespace {

std::string Trim(const std::string& S) {
  std::size_t B = 0, E = S.size();
  while (B < E && std::isspace(static_cast<unsigned char>(S[B]))) ++B;
  while (E > B && std::isspace(static_cast<unsigned char>(S[E - 1]))) --E;
  return S.substr(B, E - B);
}

// The names of a CSS font-family list, quotes removed.
std::vector<std::string> SplitFamilies(const std::string& List) {
  std::vector<std::string> Names;
  std::string Cur;
  char Quote = 0;
  for (char C : List) {
    if (Quote) {
      if (C == Quote)
        Quote = 0;
      else
        Cur += C;
    } else if (C == '"' || C == '\'') {
      Quote = C;
    } else if (C == ',') {
      Names.push_back(Trim(Cur));
      Cur.clear();
    } else {
      Cur += C;
    }
  }
  Names.push_back(Trim(Cur));
  Names.erase(std::remove(Names.begin(), Names.end(), std::string()), Names.end());
  return Names;
}

// The fontconfig name of a CSS generic family, or "" when the name is not generic.
std::string GenericFamily(const std::string& LowerName) {
  if (LowerName == "serif" || LowerName == "sans-serif" || LowerName == "monospace" ||
      LowerName == "cursive" || LowerName == "fantasy")
    return LowerName;
  if (LowerName == "system-ui" || LowerName == "ui-sans-serif") return "sans-serif";
  if (LowerName == "ui-serif") return "serif";
  if (LowerName == "ui-monospace") return "monospace";
  return "";
}

}  // namespace

int THtmlFont::Advance(const char* Text) const {
  if (!Font || !Text || !*Text) return 0;
  int W = 0, H = 0;
  std::size_t Length = std::strlen(Text);
  if (Length > 4096 || ProbeWidth <= 0) return TTF_SizeUTF8(Font, Text, &W, &H) == 0 ? W : 0;
  // The text followed by a narrow upright glyph: its start is the pen's end.
  std::string Probe(Text, Length);
  Probe += '|';
  if (TTF_SizeUTF8(Font, Probe.c_str(), &W, &H) != 0) return 0;
  return std::max(0, W - ProbeWidth);
}

// The face for one family name of a page, generic names mapped to fontconfig's; false when
// the family is not installed.
bool ResolveFamily(const std::string& Family, bool Bold, bool Italic, TFontMatch& Out) {
  std::string Generic = GenericFamily(Lower(Family));
  return MatchInstalledFont(Generic.empty() ? Family : Generic, Bold, Italic, Out);
}

std::string ResolveHtmlFontFamily(const std::string& Family, bool Bold, bool Italic) {
  TFontMatch M;
  return ResolveFamily(Family, Bold, Italic, M) ? M.File : std::string();
}

THtmlFontCache::THtmlFontCache() { FTtfStarted = TTF_Init() == 0; }

THtmlFontCache::~THtmlFontCache() {
  FFonts.clear();
  for (auto& [Key, Font] : FOpen) TTF_CloseFont(Font);
  FOpen.clear();
  if (FTtfStarted) TTF_Quit();
}

const THtmlFontCache::TFace* THtmlFontCache::Face(const std::string& Families, bool Bold, bool Italic) {
  TFaceKey Key{Families, Bold, Italic};
  auto It = FFaces.find(Key);
  if (It != FFaces.end()) return It->second.File.empty() ? nullptr : &It->second;
  TFace Face;
  std::vector<std::string> Names = SplitFamilies(Families);
  // The page's first few families in order, then the default serif face, then any face.
  if (Names.size() > 8) Names.resize(8);
  Names.push_back("serif");
  Names.push_back("sans-serif");
  for (const std::string& Name : Names) {
    TFaceKey One{Lower(Name), Bold, Italic};
    auto Known = FFamilies.find(One);
    if (Known == FFamilies.end()) {
      TFace Found;
      TFontMatch M;
      if (ResolveFamily(Name, Bold, Italic, M)) {
        Found.File = M.File;
        Found.Index = M.Index;
        Found.SynthesizeBold = M.SynthesizeBold;
        Found.SynthesizeItalic = M.SynthesizeItalic;
      }
      Known = FFamilies.emplace(One, Found).first;
    }
    if (!Known->second.File.empty()) {
      Face = Known->second;
      break;
    }
  }
  auto Made = FFaces.emplace(Key, Face).first;
  return Made->second.File.empty() ? nullptr : &Made->second;
}

TTF_Font* THtmlFontCache::Open(const TFace& Face, int Size, int Style) {
  TOpenKey Key{Face.File, Face.Index, Size, Style};
  auto It = FOpen.find(Key);
  if (It != FOpen.end()) return It->second;
  if (!FTtfStarted) return nullptr;
  // At 72 dots per inch a point is a pixel: the em comes out Size pixels high.
  TTF_Font* F = OpenFontFile(Face.File, Size, Face.Index);
  if (!F) return nullptr;
  TTF_SetFontStyle(F, Style);
  // Light hinting keeps the faces' own proportions, as desktop text on Linux looks.
  TTF_SetFontHinting(F, TTF_HINTING_LIGHT);
  FOpen.emplace(Key, F);
  return F;
}

std::shared_ptr<THtmlFont> THtmlFontCache::Get(const std::string& Families, int SizePx, int Weight,
                                               bool Italic, unsigned Decoration) {
  int Size = std::clamp(SizePx, MinSize, MaxSize);
  // A page asking for very many sizes gets them from a coarser ladder, so that the faces
  // opened stay few.
  if (FOpen.size() >= 128 && Size > 24) Size = Size <= 64 ? (Size + 2) / 4 * 4 : (Size + 8) / 16 * 16;
  bool Bold = Weight >= 600;
  TFontKey Key{Families, Size, Bold, Italic, Decoration};
  auto It = FFonts.find(Key);
  if (It != FFonts.end()) return It->second;

  const TFace* Face = this->Face(Families, Bold, Italic);
  if (!Face) return nullptr;
  int Style = 0;
  if (Face->SynthesizeBold) Style |= TTF_STYLE_BOLD;
  if (Face->SynthesizeItalic) Style |= TTF_STYLE_ITALIC;
  TTF_Font* F = Open(*Face, Size, Style);
  if (!F) return nullptr;

  auto Font = std::make_shared<THtmlFont>();
  Font->Font = F;
  Font->File = Face->File;
  Font->Size = Size;
  Font->Ascent = TTF_FontAscent(F);
  Font->Descent = std::max(0, -TTF_FontDescent(F));
  Font->Height = Font->Ascent + Font->Descent;
  int MinX, MaxX, MinY, MaxY, Advance;
  if (TTF_GlyphMetrics32(F, 'x', &MinX, &MaxX, &MinY, &MaxY, &Advance) == 0 && MaxY > 0)
    Font->XHeight = MaxY;
  else
    Font->XHeight = Size / 2;
  Font->Underline = (Decoration & 0x01) != 0;
  Font->LineThrough = (Decoration & 0x02) != 0;
  Font->Overline = (Decoration & 0x04) != 0;
  Font->LineThickness = std::max(1, (Size + 7) / 15);
  int ProbeH = 0;
  if (TTF_SizeUTF8(F, "|", &Font->ProbeWidth, &ProbeH) != 0) Font->ProbeWidth = 0;
  FFonts.emplace(Key, Font);
  return Font;
}

std::size_t THtmlFontCache::Trim(std::size_t Keep) {
  // What fontconfig said about family names is kept unless pages named very many of them.
  if (FFaces.size() + FFamilies.size() > 512) {
    FFaces.clear();
    FFamilies.clear();
  }
  if (FFonts.size() <= Keep) return 0;
  std::size_t Closed = 0;
  for (auto It = FFonts.begin(); It != FFonts.end();) {
    if (It->second.use_count() == 1)
      It = FFonts.erase(It);
    else
      ++It;
  }
  // Close the opened faces no remaining font refers to.
  for (auto It = FOpen.begin(); It != FOpen.end();) {
    bool Used = std::any_of(FFonts.begin(), FFonts.end(),
                            [&](const auto& P) { return P.second->Font == It->second; });
    if (Used) {
      ++It;
    } else {
      TTF_CloseFont(It->second);
      It = FOpen.erase(It);
      ++Closed;
    }
  }
  return Closed;
}
