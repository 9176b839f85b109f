// One help page for litehtml: THtmlPage is its document container. It loads a page from a file
// or from text, lays it out and draws it on an SDL surface, finds anchors and the link under
// the pointer, and answers litehtml's calls for fonts, text, pictures, backgrounds, borders,
// list markers and style sheets.
//
// Sections:
//   Loading, layout and the pointer
//   Fonts and text
//   Pictures, backgrounds, borders, markers
//   The rest of the container
#include "htmlpage.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "htmlfiles.h"
#include "htmllinks.h"
#include "htmlsource.h"
#include "htmlstyle.h"
#include "sysio.h"

namespace {

// Limit for one imported style sheet; import_css passes it to the file read.
constexpr std::size_t MaxStyleSheetBytes = 1024 * 1024;
constexpr int MaxImports = 16;
// Bytes of rendered text kept, counted as pitch times height of each surface. RenderText trims
// once this or MaxTextEntries is exceeded.
constexpr std::size_t TextCacheBudget = 16u * 1024 * 1024;
constexpr std::size_t MaxTextEntries = 20000;
// When the map of word widths reaches this size it is emptied as a whole, which costs no more than
// measuring the words again.
constexpr std::size_t MaxKeptWidths = 16384;

// Packs a colour as 0xAARRGGBB, the layout that Blend takes apart again: opaque red is 0xFFFF0000.
std::uint32_t Argb(const litehtml::web_color& C) {
  return (std::uint32_t(C.alpha) << 24) | (std::uint32_t(C.red) << 16) | (std::uint32_t(C.green) << 8) |
         C.blue;
}

// Scales the three colour channels and leaves alpha as it is; with a factor of 0.6 a channel of
// 200 becomes 120.
litehtml::web_color Shade(const litehtml::web_color& C, double Factor) {
  auto Part = [&](int V) {
    return static_cast<litehtml::byte>(std::clamp(static_cast<int>(V * Factor), 0, 255));
  };
  return litehtml::web_color(Part(C.red), Part(C.green), Part(C.blue), C.alpha);
}

std::string FoldBlanks(const std::string& S) {
  std::string Out;
  bool Blank = false;
  for (char C : S) {
    bool IsBlank = C == ' ' || C == '\t' || C == '\n' || C == '\r' || C == '\f';
    if (IsBlank) {
      // A blank is just remembered here and written when another character follows, so leading and
      // trailing blanks vanish: "  a \n b " gives "a b".
      Blank = !Out.empty();
    } else {
      if (Blank) Out += ' ';
      Blank = false;
      Out += C;
    }
  }
  return Out;
}

// A whole UTF-8 text cut at a character boundary no later than Limit.
void CutAtCharacter(std::string& S, std::size_t Limit) {
  if (S.size() <= Limit) return;
  // Bytes of the form 10xxxxxx continue a character, so the cut moves back to a lead byte. With a
  // two-byte é at offsets 3 and 4 and a limit of 4, the text is cut at 3.
  std::size_t Cut = Limit;
  while (Cut > 0 && (static_cast<unsigned char>(S[Cut]) & 0xC0) == 0x80) --Cut;
  S.resize(Cut);
}

// The byte length of the UTF-8 character at S.
int CharLength(const char* S) {
  unsigned char C = static_cast<unsigned char>(*S);
  int N = C < 0x80 ? 1 : (C & 0xE0) == 0xC0 ? 2 : (C & 0xF0) == 0xE0 ? 3 : (C & 0xF8) == 0xF0 ? 4 : 1;
  // A character cut short ends at the first byte that does not continue it. The closing NUL is
  // such a byte, so the loop does not run past the end of the string.
  for (int I = 1; I < N; ++I)
    if ((static_cast<unsigned char>(S[I]) & 0xC0) != 0x80) return I;
  return N;
}

}  // namespace

// What litehtml's drawing calls draw on: a surface and the clip rectangles in force.
// ---- Loading, layout and the pointer ---------------------------------------------------------

struct THtmlPage::TDrawContext {
  // Fill and Plot write the pixels directly as 32-bit ARGB values, so the target must have that
  // layout.
  SDL_Surface* Surface = nullptr;
  SDL_Rect Base{};              // what the caller asked to draw
  std::vector<SDL_Rect> Clips;  // set_clip's rectangles, innermost last
  SDL_Rect Clip{};              // all of them together

  // Must run after each change to Base or Clips. It also sets the surface's own clip, which is
  // what cuts the pictures and text that Blit copies.
  void Update() {
    Clip = Base;
    for (const SDL_Rect& R : Clips) {
      SDL_Rect Both;
      if (!SDL_IntersectRect(&Clip, &R, &Both)) Both = SDL_Rect{0, 0, 0, 0};
      Clip = Both;
    }
    SDL_SetClipRect(Surface, &Clip);
  }

  // A rectangle of page drawing coordinates clipped; false when nothing is left.
  bool Clipped(long long X, long long Y, long long W, long long H, SDL_Rect& Out) const {
    // Worked out in 64 bits, because layout coordinates plus sizes may exceed an int. The result
    // lies within Clip, so narrowing it afterwards loses nothing.
    long long L = std::max<long long>(X, Clip.x), T = std::max<long long>(Y, Clip.y);
    long long R = std::min<long long>(X + W, Clip.x + Clip.w),
              B = std::min<long long>(Y + H, Clip.y + Clip.h);
    if (R <= L || B <= T) return false;
    Out =
        SDL_Rect{static_cast<int>(L), static_cast<int>(T), static_cast<int>(R - L), static_cast<int>(B - T)};
    return true;
  }

  void Fill(long long X, long long Y, long long W, long long H, std::uint32_t Color) {
    SDL_Rect R;
    if (!Clipped(X, Y, W, H, R)) return;
    std::uint32_t A = Color >> 24;
    if (A == 0) return;
    if (A == 255) {
      SDL_FillRect(Surface, &R, Color);
      return;
    }
    // SDL_FillRect replaces pixels without blending, so translucent colours are mixed here by
    // hand.
    for (int Yy = R.y; Yy < R.y + R.h; ++Yy) {
      auto* Row =
          reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(Surface->pixels) + Yy * Surface->pitch);
      for (int Xx = R.x; Xx < R.x + R.w; ++Xx) Row[Xx] = Blend(Row[Xx], Color, A);
    }
  }

  // Covers a pixel with Color at Coverage (0..255) times the colour's own alpha.
  void Plot(int X, int Y, std::uint32_t Color, int Coverage) {
    if (X < Clip.x || Y < Clip.y || X >= Clip.x + Clip.w || Y >= Clip.y + Clip.h) return;
    // Coverage scales the alpha: a colour of alpha 128 at coverage 127 is blended with 128 * 127 /
    // 255 = 63.
    std::uint32_t A = (Color >> 24) * static_cast<std::uint32_t>(Coverage) / 255;
    if (!A) return;
    auto* Row =
        reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(Surface->pixels) + Y * Surface->pitch);
    Row[X] = Blend(Row[X], Color, A);
  }

  // Src over Dst with A in place of Src's own alpha. White over black with A = 128 gives 128 in
  // each channel. The result is opaque whatever Dst's alpha was.
  static std::uint32_t Blend(std::uint32_t Dst, std::uint32_t Src, std::uint32_t A) {
    std::uint32_t Inv = 255 - A;
    std::uint32_t R = (((Src >> 16) & 0xFF) * A + ((Dst >> 16) & 0xFF) * Inv) / 255;
    std::uint32_t G = (((Src >> 8) & 0xFF) * A + ((Dst >> 8) & 0xFF) * Inv) / 255;
    std::uint32_t B = ((Src & 0xFF) * A + (Dst & 0xFF) * Inv) / 255;
    return 0xFF000000u | (R << 16) | (G << 8) | B;
  }

  void Blit(SDL_Surface* Source, const SDL_Rect* From, long long X, long long Y) {
    // Refuses positions beyond 2^30 either way before they are narrowed to int.
    if (X < -(1LL << 30) || Y < -(1LL << 30) || X > (1LL << 30) || Y > (1LL << 30)) return;
    // A local rectangle is needed, since SDL writes the clipped area back into it.
    SDL_Rect To{static_cast<int>(X), static_cast<int>(Y), 0, 0};
    SDL_BlitSurface(Source, From, Surface, &To);
  }
};

THtmlPage::THtmlPage() { FContext.load_master_stylesheet(HtmlDefaultStyleSheet); }

THtmlPage::~THtmlPage() {
  // The document hands its fonts back through delete_font while it goes.
  FDocument.reset();
}

// Both ways of loading start here. Build relies on it: set_caption keeps the first title it is
// given, so an old title left in place would win.
void THtmlPage::Clear() {
  // Goes first, while the rest of the page's state is still as the document knew it, because it
  // calls back into this object as it is destroyed.
  FDocument.reset();
  // The keys hold font handles, which mean nothing once the document has given its fonts back.
  FWidths.clear();
  FPath.clear();
  FTitle.clear();
  FNotice.clear();
  FCursor = "auto";
  FClicked.clear();
  // Layout raises its sizes to at least 1, so -1 matches no request and the next call renders.
  FLayoutWidth = FLayoutHeight = -1;
  FContentWidth = FContentHeight = 0;
}

// Returns true only when the page itself was built. A failed read or an empty page shows a notice
// in its place and still sets FPath; an empty path leaves no document at all.
bool THtmlPage::LoadFile(const std::string& Path) {
  Clear();
  if (Path.empty()) return false;
  // A plain path: percent signs, question marks and hashes are part of the file's name.
  std::string Absolute = Path;
  if (!kpio::IsAbsolutePath(Absolute)) Absolute = kpio::CurrentFolder() + "/" + Absolute;
  Absolute = NormalizePath(Absolute);
  kpio::FileInfo St;
  if (kpio::stat(Absolute.c_str(), &St) != 0 && Path.find('\\') != std::string::npos) {
    // A path written with the other platform's separators, such as help\help.html.
    std::string Slashed = Path;
    std::replace(Slashed.begin(), Slashed.end(), '\\', '/');
    // Recurses at most once, as the new path has no backslash left.
    return LoadFile(Slashed);
  }
  std::string Bytes;
  if (!ReadRegularFile(Absolute, Bytes, MaxPageBytes)) {
    struct stat Info;
    // Asked again just to word the notice. errno is looked at only after a failed call, directly
    // behind it, before something else can change it.
    const bool Exists = stat(Absolute.c_str(), &Info) == 0;
    // ENOTDIR arises when a part of the path that should be a folder is a file.
    const bool Missing = !Exists && (errno == ENOENT || errno == ENOTDIR);
    ShowNotice("The page " + Absolute +
               (Missing                            ? " was not found."
                : Exists && S_ISDIR(Info.st_mode)  ? " is a folder, not a page."
                : Exists && !S_ISREG(Info.st_mode) ? " is not a file."
                                                   : " cannot be read."));
    FPath = Absolute;
    return false;
  }
  std::string Utf8 = HtmlToUtf8(Bytes);
  if (Utf8.find_first_not_of(" \t\r\n\f") == std::string::npos) {
    // An empty page would show nothing at all: a blank view that says nothing of why.
    ShowNotice("The page " + Absolute + " is empty.");
    FPath = Absolute;
    return false;
  }
  FPath = Absolute;
  // The limit is applied again because a text can grow on its way to UTF-8: é takes one byte in
  // Latin-1 and two in UTF-8.
  CutAtCharacter(Utf8, MaxPageBytes);
  Build(std::move(Utf8), FolderOf(Absolute));
  return true;
}

// The text holds a file path, which may contain markup characters; escaped, they show as
// themselves. Quotes can stay, since the text lands between tags and not in an attribute.
void THtmlPage::ShowNotice(const std::string& Text) {
  std::string Escaped;
  for (char C : Text) {
    if (C == '&')
      Escaped += "&amp;";
    else if (C == '<')
      Escaped += "&lt;";
    else if (C == '>')
      Escaped += "&gt;";
    else
      Escaped += C;
  }
  Build(
      "<!DOCTYPE html><html><body style=\"margin: 12px; font-family: sans-serif; font-size: 13px; "
      "color: #1B2B3A; background-color: #FFFFFF\"><p style=\"font-weight: bold\">This page cannot be "
      "shown.</p><p>" +
          HtmlToUtf8(Escaped) + "</p></body></html>",
      "/");
  // Set after Build, and LoadFile runs Clear before it, so a filled FNotice means that a notice is
  // on show in place of the page.
  FNotice = Text;
}

void THtmlPage::LoadHtml(const std::string& Html, const std::string& BaseFolder) {
  Clear();
  std::string Utf8 = HtmlToUtf8(Html);
  CutAtCharacter(Utf8, MaxPageBytes);
  // ResolveLocalReference puts a relative base such as "./" behind the current folder.
  std::string Base = BaseFolder.empty() ? "./" : BaseFolder;
  if (Base.back() != '/') Base += '/';
  Build(std::move(Utf8), Base);
}

// The base folder and the import counters must be in place before the document is created, because
// parsing already calls set_base_url, import_css and set_caption on this object.
void THtmlPage::Build(std::string Utf8, const std::string& BaseFolder) {
  FBaseFolder = BaseFolder;
  FImports = 0;
  FImportSelectorsLeft = THtmlSourceLimits().MaxSelectors;
  std::string Prepared = PrepareHtml(Utf8);
  FDocument = litehtml::document::createFromUTF8(Prepared.c_str(), this, &FContext);
  FTitle = FoldBlanks(FTitle);
  // Rendered words name their font by its handle: they go with any font that is closed.
  if (FFonts.Trim() > 0) {
    // A font opened later could get the address of a closed one and would then match its old
    // renderings, so the whole cache goes and its byte count with it.
    FTextCache.clear();
    FTextBytes = 0;
  }
  FImages.Trim();
  TrimTextCache();
}

void THtmlPage::Layout(int Width, int Height) {
  // At least one pixel, so the layout does not work with an empty or negative view.
  Width = std::max(Width, 1);
  Height = std::max(Height, 1);
  // Stored before media_changed, because get_media_features and get_client_rect answer from these
  // two.
  FViewWidth = Width;
  FViewHeight = Height;
  if (!FDocument) {
    FLayoutWidth = Width;
    FLayoutHeight = Height;
    FContentWidth = FContentHeight = 0;
    return;
  }
  // Rendering is the costly step and is skipped when the size is unchanged; Clear resets the
  // stored size so that a new page does not pass for a laid out one.
  if (Width == FLayoutWidth && Height == FLayoutHeight) return;
  // Media queries are judged by the view's size.
  FDocument->media_changed();
  FDocument->render(Width);
  FLayoutWidth = Width;
  FLayoutHeight = Height;
  // Sizes beyond any sane page are kept within bounds so that scrolling arithmetic holds.
  FContentWidth = std::clamp(FDocument->width(), 0, 1 << 24);
  FContentHeight = std::clamp(FDocument->height(), 0, 1 << 24);
}

// Shows the part of the page that starts at X, Y in the rectangle at DestX, DestY. It does not lay
// the page out, so Layout has to come first.
void THtmlPage::Draw(SDL_Surface* Target, int DestX, int DestY, int X, int Y, int W, int H) {
  if (!Target || W <= 0 || H <= 0) return;
  TDrawContext Ctx;
  Ctx.Surface = Target;
  SDL_Rect Whole{0, 0, Target->w, Target->h}, Want{DestX, DestY, W, H};
  // Leaves before the target's clip is touched when nothing of the rectangle lies on the surface.
  if (!SDL_IntersectRect(&Whole, &Want, &Ctx.Base)) return;
  SDL_Rect SavedClip;
  SDL_GetClipRect(Target, &SavedClip);
  Ctx.Update();
  SDL_FillRect(Target, &Ctx.Base, CanvasColor);
  if (FDocument) {
    // set_clip and del_clip are not given the drawing context, so they find it here. It is null
    // outside this call, as it points to a local variable.
    FDrawing = &Ctx;
    litehtml::position Clip(Ctx.Base.x, Ctx.Base.y, Ctx.Base.w, Ctx.Base.h);
    // The page's origin on the surface is the destination less the scroll offset: with DestX 10
    // and X 200 it lies at -190, which puts page column 200 at 10.
    FDocument->draw(reinterpret_cast<litehtml::uint_ptr>(&Ctx), DestX - X, DestY - Y, &Clip);
    FDrawing = nullptr;
  }
  SDL_SetClipRect(Target, &SavedClip);
}

// Gives the vertical position of an element by its id, or of an <a> by its name, and -1 when there
// is none. Positions come from the last layout.
int THtmlPage::AnchorPosition(const std::string& Name) const {
  if (!FDocument || Name.empty()) return -1;
  // Document order, without recursion (the tree is kept shallow, but cheaply so).
  std::vector<litehtml::element::ptr> Stack{FDocument->root()};
  while (!Stack.empty()) {
    litehtml::element::ptr El = Stack.back();
    Stack.pop_back();
    if (!El) continue;
    const char* Id = El->get_attr("id");
    const char* Tag = El->get_tagName();
    const char* AName = Tag && !std::strcmp(Tag, "a") ? El->get_attr("name") : nullptr;
    if ((Id && Name == Id) || (AName && Name == AName)) {
      litehtml::position P = El->get_placement();
      // The placement is that of the content, so padding and border are taken off to reach the
      // outer edge: 120 with padding 8 and border 2 gives 110.
      return std::max(0, P.y - El->padding_top() - El->border_top());
    }
    // Pushed last to first, so that the first child is popped first; with duplicate names the
    // earliest in the document wins.
    for (std::size_t I = El->get_children_count(); I > 0; --I)
      Stack.push_back(El->get_child(static_cast<int>(I - 1)));
  }
  return -1;
}

// X and Y are the pointer on the page, ViewX and ViewY the pointer in the view. True means that
// something changed its look and needs drawing again.
bool THtmlPage::MouseMove(int X, int Y, int ViewX, int ViewY) {
  if (!FDocument) return false;
  litehtml::position::vector Redraw;
  return FDocument->on_mouse_over(X, Y, ViewX, ViewY, Redraw) && !Redraw.empty();
}

bool THtmlPage::MouseDown(int X, int Y, int ViewX, int ViewY) {
  if (!FDocument) return false;
  litehtml::position::vector Redraw;
  return FDocument->on_lbutton_down(X, Y, ViewX, ViewY, Redraw) && !Redraw.empty();
}

// A click on a link makes litehtml call on_anchor_click during this call, so TakeClickedLink is to
// be asked after it.
bool THtmlPage::MouseUp(int X, int Y, int ViewX, int ViewY) {
  if (!FDocument) return false;
  litehtml::position::vector Redraw;
  return FDocument->on_lbutton_up(X, Y, ViewX, ViewY, Redraw) && !Redraw.empty();
}

bool THtmlPage::MouseLeave() {
  FCursor = "auto";
  if (!FDocument) return false;
  litehtml::position::vector Redraw;
  return FDocument->on_mouse_leave(Redraw) && !Redraw.empty();
}

std::string THtmlPage::LinkUnderPointer() const {
  if (!FDocument) return "";
  // Climbs from the innermost element, since the pointer may be over a <b> or a picture inside the
  // link. An <a> without an href is passed over. The href comes back as written, not resolved.
  for (litehtml::element::const_ptr El = FDocument->get_over_element(); El; El = El->parent()) {
    const char* Tag = El->get_tagName();
    if (Tag && !std::strcmp(Tag, "a")) {
      const char* Href = El->get_attr("href");
      if (Href) return Href;
    }
  }
  return "";
}

std::string THtmlPage::TakeClickedLink() {
  std::string Link = std::move(FClicked);
  // A moved-from string has no certain content, so it is emptied to make the link come out just
  // once.
  FClicked.clear();
  return Link;
}

std::string THtmlPage::ResolveResource(const char* Src, const char* BaseUrl) const {
  if (!Src || !*Src) return "";
  std::string Ref = Src;
  // Addresses with a scheme or a host give "", so pictures and style sheets are not fetched from
  // elsewhere.
  if (!UrlScheme(Ref).empty() || Ref.compare(0, 2, "//") == 0) return "";
  std::string Base = FBaseFolder;
  // A picture named in a style sheet is relative to that sheet: for /help/css/a.css, "../i.png"
  // becomes /help/i.png.
  if (BaseUrl && *BaseUrl && UrlScheme(BaseUrl).empty())
    Base = FolderOf(ResolveLocalReference(BaseUrl, FBaseFolder));
  return ResolveLocalReference(Ref, Base);
}

// ---- Fonts and text --------------------------------------------------------------------------

litehtml::uint_ptr THtmlPage::create_font(const litehtml::tchar_t* faceName, int size, int weight,
                                          litehtml::font_style italic, unsigned int decoration,
                                          litehtml::font_metrics* fm) {
  std::shared_ptr<THtmlFont> Font =
      FFonts.Get(faceName ? faceName : "", size, weight, italic == litehtml::fontStyleItalic, decoration);
  // Without a font the handle is 0, which text_width and draw_text take as nothing to measure or
  // draw.
  if (!Font) {
    if (fm) *fm = litehtml::font_metrics();
    return 0;
  }
  if (fm) {
    fm->ascent = Font->Ascent;
    fm->descent = Font->Descent;
    fm->height = Font->Height;
    fm->x_height = Font->XHeight;
    // Spaces are drawn only where they show: under lines and italic runs.
    fm->draw_spaces = italic == litehtml::fontStyleItalic || decoration != 0;
  }
  // The handle is a shared_ptr of its own on the heap, which keeps the font alive for the document
  // even if FFonts lets go of it. delete_font must be called once for each handle.
  return reinterpret_cast<litehtml::uint_ptr>(new std::shared_ptr<THtmlFont>(std::move(Font)));
}

void THtmlPage::delete_font(litehtml::uint_ptr hFont) {
  delete reinterpret_cast<std::shared_ptr<THtmlFont>*>(hFont);
}

int THtmlPage::text_width(const litehtml::tchar_t* text, litehtml::uint_ptr hFont) {
  if (!hFont || !text || !*text) return 0;
  const THtmlFont& Font = **reinterpret_cast<std::shared_ptr<THtmlFont>*>(hFont);
  // Each word is measured once per page: the layout asks for the same words over and over.
  // The fonts live as long as the page's document, so their handles name them while the
  // widths are kept.
  std::size_t Length = std::strlen(text);
  // Long runs seldom recur and would make large keys, so they are measured without being kept.
  if (Length > 64) return Font.Advance(text);
  // The key is the bytes of the font's handle followed by the word. The handle has a fixed length,
  // so two different pairs cannot give the same key.
  std::string Key(reinterpret_cast<const char*>(&Font.Font), sizeof Font.Font);
  Key.append(text, Length);
  auto It = FWidths.find(Key);
  if (It != FWidths.end()) return It->second;
  if (FWidths.size() >= MaxKeptWidths) FWidths.clear();
  int Width = Font.Advance(text);
  FWidths.emplace(std::move(Key), Width);
  return Width;
}

// Returns the rendering from the cache, made on first use, or null when it fails. The cache owns
// the surface: it must not be freed, and the pointer is good just until the cache is next trimmed
// or cleared.
SDL_Surface* THtmlPage::RenderText(const THtmlFont& Font, const char* Text, SDL_Color Color) {
  std::string Key(reinterpret_cast<const char*>(&Font.Font), sizeof Font.Font);
  Key.append(reinterpret_cast<const char*>(&Color), sizeof Color);
  Key += Text;
  auto It = FTextCache.find(Key);
  if (It != FTextCache.end()) {
    // The clock rises with each use, so no two entries share a value; TrimTextCache ranks by it.
    It->second.Used = ++FTextClock;
    return It->second.Surface.get();
  }
  SurfacePtr S(TTF_RenderUTF8_Blended(Font.Font, Text, Color));
  if (!S) return nullptr;
  SDL_SetSurfaceBlendMode(S.get(), SDL_BLENDMODE_BLEND);
  // TrimTextCache subtracts by the same formula; the two must stay alike or the count drifts.
  FTextBytes += static_cast<std::size_t>(S->pitch) * S->h;
  // Taken before the surface moves into the cache, after which S is empty.
  SDL_Surface* Result = S.get();
  FTextCache.emplace(std::move(Key), TTextEntry{std::move(S), ++FTextClock});
  // The newest entry always survives trimming.
  if (FTextBytes > TextCacheBudget || FTextCache.size() > MaxTextEntries) TrimTextCache();
  return Result;
}

void THtmlPage::TrimTextCache() {
  // Acts from half the limits on, so that Build already thins out the cache between pages, while
  // RenderText calls it only beyond the full limits.
  if (FTextBytes <= TextCacheBudget / 2 && FTextCache.size() <= MaxTextEntries / 2) return;
  // Keep the most recently drawn half.
  std::vector<std::uint64_t> Uses;
  Uses.reserve(FTextCache.size());
  for (const auto& [Key, E] : FTextCache) Uses.push_back(E.Used);
  std::nth_element(Uses.begin(), Uses.begin() + Uses.size() / 2, Uses.end());
  // With uses 1 to 5 the median is 3: entries 1 and 2 go, and 3, 4 and 5 stay. The comparison is
  // strict, so the newest entry is kept even when it is alone.
  std::uint64_t Median = Uses.empty() ? 0 : Uses[Uses.size() / 2];
  for (auto It = FTextCache.begin(); It != FTextCache.end();) {
    if (It->second.Used < Median) {
      // Counted off before the erase, which frees the surface.
      FTextBytes -= static_cast<std::size_t>(It->second.Surface->pitch) * It->second.Surface->h;
      It = FTextCache.erase(It);
    } else {
      ++It;
    }
  }
}

void THtmlPage::draw_text(litehtml::uint_ptr hdc, const litehtml::tchar_t* text, litehtml::uint_ptr hFont,
                          litehtml::web_color color, const litehtml::position& pos) {
  auto* Ctx = reinterpret_cast<TDrawContext*>(hdc);
  if (!Ctx || !hFont || !text || !*text) return;
  const THtmlFont& Font = **reinterpret_cast<std::shared_ptr<THtmlFont>*>(hFont);
  SDL_Color C{color.red, color.green, color.blue, color.alpha};
  // The text sits on the bottom of its box: with y 100, height 20, descent 4 and ascent 14 the
  // baseline is at 116 and the top at 102.
  long long Baseline = static_cast<long long>(pos.y) + pos.height - Font.Descent;
  long long Top = Baseline - Font.Ascent;
  long long X = pos.x;
  // The width the layout measured for the text.
  long long Width = pos.width;
  // Lines outside the clip are skipped before anything is rendered; a few pixels are allowed below
  // the font's height.
  if (Top > Ctx->Clip.y + Ctx->Clip.h || Top + Font.Height + 4 < Ctx->Clip.y) return;

  if (std::strlen(text) <= 256) {
    // Glyphs may reach a little beyond the measured width (italics, overhangs).
    long long Slack = Font.Size;
    if (X - Slack < Ctx->Clip.x + Ctx->Clip.w && X + Width + Slack > Ctx->Clip.x) {
      if (SDL_Surface* S = RenderText(Font, text, C)) Ctx->Blit(S, nullptr, X, Top);
    }
  } else {
    // A long run is drawn in pieces, and only the pieces that show: a single rendering of
    // it could be wider than any surface.
    std::string Piece;
    long long PieceX = X;
    const char* P = text;
    while (*P) {
      Piece.clear();
      // Pieces of up to 48 whole characters, so that no UTF-8 sequence is split between two of
      // them.
      for (int Chars = 0; *P && Chars < 48; ++Chars) {
        int N = CharLength(P);
        Piece.append(P, N);
        P += N;
      }
      int PW = 0, PH = 0;
      // Without a width the place of the next piece is unknown, so the run ends here.
      if (TTF_SizeUTF8(Font.Font, Piece.c_str(), &PW, &PH) != 0) break;
      // Pieces run to the right, so nothing after this one can show. The lines below are still
      // drawn.
      if (PieceX > Ctx->Clip.x + Ctx->Clip.w) break;
      if (PieceX + PW > Ctx->Clip.x) {
        // Rendered directly and freed at once, so long runs do not push the words out of the
        // cache.
        SurfacePtr S(TTF_RenderUTF8_Blended(Font.Font, Piece.c_str(), C));
        if (S) {
          SDL_SetSurfaceBlendMode(S.get(), SDL_BLENDMODE_BLEND);
          Ctx->Blit(S.get(), nullptr, PieceX, Top);
        }
      }
      PieceX += PW;
    }
  }

  std::uint32_t Line = Argb(color);
  int T = Font.LineThickness;
  // A third of the descent below the baseline but at least one pixel: a descent of 6 gives 2.
  if (Font.Underline) Ctx->Fill(X, Baseline + std::max(1, Font.Descent / 3), Width, T, Line);
  // Centred on half the height of an x: with XHeight 8 and a thickness of 2 the line starts 5
  // pixels above the baseline.
  if (Font.LineThrough) Ctx->Fill(X, Baseline - Font.XHeight / 2 - T / 2, Width, T, Line);
  if (Font.Overline) Ctx->Fill(X, Top, Width, T, Line);
}

// 96 pixels and 72 points to the inch, so 12 points are 16 pixels.
int THtmlPage::pt_to_px(int pt) const { return static_cast<int>(std::lround(pt * 96.0 / 72.0)); }

int THtmlPage::get_default_font_size() const { return 16; }

const litehtml::tchar_t* THtmlPage::get_default_font_name() const { return "serif"; }

void THtmlPage::transform_text(litehtml::tstring& text, litehtml::text_transform tt) {
  // Letters of ASCII and Latin-1; other scripts keep their case.
  auto Upper = [](std::uint32_t C) -> std::uint32_t {
    // In Latin-1 a small letter lies 0x20 above its capital: é (0xE9) becomes É (0xC9). 0xF7 is
    // the division sign, and ß and ÿ are outside the range because their capitals are not in
    // Latin-1.
    if ((C >= 'a' && C <= 'z') || (C >= 0xE0 && C <= 0xFE && C != 0xF7)) return C - 0x20;
    return C;
  };
  auto LowerC = [](std::uint32_t C) -> std::uint32_t {
    // 0xD7 is the multiplication sign, not a letter.
    if ((C >= 'A' && C <= 'Z') || (C >= 0xC0 && C <= 0xDE && C != 0xD7)) return C + 0x20;
    return C;
  };
  std::string Out;
  bool WordStart = true;
  for (std::size_t I = 0; I < text.size();) {
    unsigned char B = text[I];
    std::uint32_t C = B;
    std::size_t N = 1;
    if (B >= 0xC2 && B <= 0xC3 && I + 1 < text.size()) {  // Latin-1 letters are two bytes
      // Joins the two bytes into one code: C3 A9 gives (3 << 6) | 0x29 = 0xE9.
      C = ((B & 0x1F) << 6) | (static_cast<unsigned char>(text[I + 1]) & 0x3F);
      N = 2;
    } else if (B >= 0x80) {
      N = static_cast<std::size_t>(CharLength(text.c_str() + I));
      Out.append(text, I, N);
      I += N;
      // Such a character counts as part of a word, so a Latin letter right after it is not
      // capitalized.
      WordStart = false;
      continue;
    }
    std::uint32_t R = C;
    if (tt == litehtml::text_transform_uppercase || (tt == litehtml::text_transform_capitalize && WordStart))
      R = Upper(C);
    else if (tt == litehtml::text_transform_lowercase)
      R = LowerC(C);
    WordStart = C == ' ' || C == '\t' || C == '\n' || C == '-';
    // The mappings stay below 0x100, so one or two bytes are enough to write the result.
    if (R < 0x80) {
      Out += static_cast<char>(R);
    } else {
      Out += static_cast<char>(0xC0 | (R >> 6));
      Out += static_cast<char>(0x80 | (R & 0x3F));
    }
    I += N;
  }
  text = Out;
}

// ---- Pictures, backgrounds, borders, markers -------------------------------------------------

void THtmlPage::load_image(const litehtml::tchar_t* src, const litehtml::tchar_t* baseurl, bool) {
  std::string Path = ResolveResource(src, baseurl);
  if (!Path.empty()) FImages.Open(Path);
}

void THtmlPage::get_image_size(const litehtml::tchar_t* src, const litehtml::tchar_t* baseurl,
                               litehtml::size& sz) {
  // The size stays zero for a picture that is not local or cannot be had.
  sz = litehtml::size();
  std::string Path = ResolveResource(src, baseurl);
  if (Path.empty()) return;
  if (SDL_Surface* S = FImages.Get(Path)) {
    sz.width = S->w;
    sz.height = S->h;
  }
}

void THtmlPage::draw_background(litehtml::uint_ptr hdc, const litehtml::background_paint& bg) {
  auto* Ctx = reinterpret_cast<TDrawContext*>(hdc);
  if (!Ctx) return;
  litehtml::position Box = bg.clip_box;
  if (bg.is_root) {
    // The root's background covers the whole canvas, not just the root's box.
    Box = litehtml::position(Ctx->Base.x, Ctx->Base.y, Ctx->Base.w, Ctx->Base.h);
  }
  // The colour goes down first, so it shows through transparent parts of the picture and stands
  // alone when there is none.
  Ctx->Fill(Box.x, Box.y, Box.width, Box.height, Argb(bg.color));
  if (bg.image.empty()) return;
  std::string Path = ResolveResource(bg.image.c_str(), bg.baseurl.c_str());
  if (Path.empty()) return;
  SDL_Surface* Image = FImages.Get(Path);
  if (!Image) return;
  int W = bg.image_size.width > 0 ? bg.image_size.width : Image->w;
  int H = bg.image_size.height > 0 ? bg.image_size.height : Image->h;
  if (W <= 0 || H <= 0) return;

  // The area the tiles may cover: the box, within the clip.
  SDL_Rect Area;
  if (!Ctx->Clipped(Box.x, Box.y, Box.width, Box.height, Area)) return;
  bool RepeatX =
      bg.repeat == litehtml::background_repeat_repeat || bg.repeat == litehtml::background_repeat_repeat_x;
  bool RepeatY =
      bg.repeat == litehtml::background_repeat_repeat || bg.repeat == litehtml::background_repeat_repeat_y;
  // May be null for a size that is not kept scaled; the loop at the end then scales the picture
  // straight onto the surface.
  SDL_Surface* Tile = FImages.Scaled(Path, W, H);
  // Small repeated tiles are put together into a larger one first, so that covering a wide
  // area takes few copies.
  SurfacePtr Joined;
  // Enough copies to reach 64 pixels, rounded up: a tile 10 wide gives (64 + 9) / 10 = 7 copies,
  // 70 pixels. An axis that does not repeat keeps one.
  int Nx = RepeatX && W < 64 ? (64 + W - 1) / W : 1, Ny = RepeatY && H < 64 ? (64 + H - 1) / H : 1;
  if (Tile && Nx * Ny > 1 && static_cast<long long>(W) * Nx * H * Ny <= (1 << 20)) {
    Joined.reset(SDL_CreateRGBSurfaceWithFormat(0, W * Nx, H * Ny, 32, SDL_PIXELFORMAT_ARGB8888));
    if (Joined) {
      SDL_BlendMode Mode;
      SDL_GetSurfaceBlendMode(Tile, &Mode);
      // With blending off the tile's alpha is copied as it is and not mixed into the empty
      // surface. The mode is put back afterwards, because the tile belongs to FImages.
      SDL_SetSurfaceBlendMode(Tile, SDL_BLENDMODE_NONE);
      for (int Ty = 0; Ty < Ny; ++Ty) {
        for (int Tx = 0; Tx < Nx; ++Tx) {
          SDL_Rect To{Tx * W, Ty * H, W, H};
          SDL_BlitSurface(Tile, nullptr, Joined.get(), &To);
        }
      }
      SDL_SetSurfaceBlendMode(Tile, Mode);
      SDL_SetSurfaceBlendMode(Joined.get(), Mode);
      Tile = Joined.get();
      // From here on a tile means the joined one, so the indices below must step by its size. The
      // pattern keeps its origin.
      W *= Nx;
      H *= Ny;
    }
  }
  // The tiles that meet the area: along a repeating axis every one from the first that
  // reaches into it, otherwise just the one at the image's position.
  auto Range = [](long long Origin, long long Size, bool Repeat, long long From, long long To,
                  long long& First, long long& Last) {
    if (!Repeat) {
      First = Last = 0;
      return Origin < To && Origin + Size > From;
    }
    // Plain division rounds towards zero, which would lose the tile that starts left of or above
    // the area: here -5 / 10 gives -1 and not 0.
    auto FloorDiv = [](long long A, long long B) { return A >= 0 ? A / B : -((-A + B - 1) / B); };
    First = FloorDiv(From - Origin, Size);
    // To lies just past the area. With origin 5, size 10 and an area from 0 to 30, First is -1 and
    // Last is 2, so tiles start at -5, 5, 15 and 25.
    Last = FloorDiv(To - 1 - Origin, Size);
    return First <= Last;
  };
  long long X0 = bg.position_x, Y0 = bg.position_y, FirstX, LastX, FirstY, LastY;
  if (!Range(X0, W, RepeatX, Area.x, static_cast<long long>(Area.x) + Area.w, FirstX, LastX)) return;
  if (!Range(Y0, H, RepeatY, Area.y, static_cast<long long>(Area.y) + Area.h, FirstY, LastY)) return;
  SDL_Rect Saved = Ctx->Clip;
  // Narrowed on the surface alone, so that tiles do not spill out of the box; Ctx->Clip keeps its
  // value and is put back after the loop.
  SDL_SetClipRect(Ctx->Surface, &Area);
  for (long long Ty = FirstY; Ty <= LastY; ++Ty) {
    for (long long Tx = FirstX; Tx <= LastX; ++Tx) {
      long long X = X0 + Tx * W, Y = Y0 + Ty * H;
      if (Tile) {
        Ctx->Blit(Tile, nullptr, X, Y);
      } else if (X > -(1LL << 30) && Y > -(1LL << 30) && X < (1LL << 30) && Y < (1LL << 30)) {
        // Too large to keep scaled: scale just what shows.
        SDL_Rect To{static_cast<int>(X), static_cast<int>(Y), W, H};
        SDL_BlitScaled(Image, nullptr, Ctx->Surface, &To);
      }
    }
  }
  SDL_SetClipRect(Ctx->Surface, &Saved);
}

void THtmlPage::draw_borders(litehtml::uint_ptr hdc, const litehtml::borders& borders,
                             const litehtml::position& draw_pos, bool) {
  auto* Ctx = reinterpret_cast<TDrawContext*>(hdc);
  if (!Ctx) return;
  const long long X = draw_pos.x, Y = draw_pos.y, W = draw_pos.width, H = draw_pos.height;
  enum TSide { Top, Right, Bottom, Left };
  auto Draw = [&](TSide Side, const litehtml::border& B) {
    if (B.width <= 0 || B.style == litehtml::border_style_none || B.style == litehtml::border_style_hidden)
      return;
    // Capped so that the dash steps, up to six times the width, stay small numbers. It is at least
    // 1 here, so the division by the dash length below is sound.
    long long Wd = std::min<long long>(B.width, 1 << 16);
    // The side's strip.
    long long Sx, Sy, Sw, Sh;
    switch (Side) {
      case Top:
        Sx = X;
        Sy = Y;
        Sw = W;
        Sh = Wd;
        break;
      case Bottom:
        Sx = X;
        Sy = Y + H - Wd;
        Sw = W;
        Sh = Wd;
        break;
      case Left:
        Sx = X;
        Sy = Y;
        Sw = Wd;
        Sh = H;
        break;
      default:
        Sx = X + W - Wd;
        Sy = Y;
        Sw = Wd;
        Sh = H;
        break;
    }
    litehtml::web_color C = B.color;
    bool Horizontal = Side == Top || Side == Bottom;
    bool Outer = Side == Top || Side == Left;  // lit from the top left
    switch (B.style) {
      case litehtml::border_style_inset:
        // Inset looks sunken: top and left are darkened, bottom and right keep their colour.
        // Outset is the reverse.
        C = Outer ? Shade(C, 0.6) : C;
        break;
      case litehtml::border_style_outset:
        C = Outer ? C : Shade(C, 0.6);
        break;
      default:
        break;
    }
    std::uint32_t Color = Argb(C);
    if (B.style == litehtml::border_style_dotted || B.style == litehtml::border_style_dashed) {
      // Dots are as long as the border is wide and dashes three times that, with gaps of equal
      // length.
      long long Dash = B.style == litehtml::border_style_dotted ? Wd : Wd * 3;
      long long Length = Horizontal ? Sw : Sh;
      // Visible steps only: the border may be far longer than the clip.
      long long From =
          Horizontal ? std::max<long long>(0, Ctx->Clip.x - Sx) : std::max<long long>(0, Ctx->Clip.y - Sy);
      long long To = Horizontal ? std::min<long long>(Length, Ctx->Clip.x + Ctx->Clip.w - Sx)
                                : std::min<long long>(Length, Ctx->Clip.y + Ctx->Clip.h - Sy);
      // Starts at a whole multiple of the period, so the pattern does not shift with the clip:
      // with a dash of 3 and From 20 it begins at 20 / 6 * 6 = 18.
      for (long long P = (From / (2 * Dash)) * 2 * Dash; P < To; P += 2 * Dash) {
        // The last dash is shortened to end with the side.
        long long Len = std::min(Dash, Length - P);
        if (Horizontal)
          Ctx->Fill(Sx + P, Sy, Len, Sh, Color);
        else
          Ctx->Fill(Sx, Sy + P, Sw, Len, Color);
      }
    } else if (B.style == litehtml::border_style_double && Wd >= 3) {
      // Two lines with a gap between: a width of 3 gives 1, 1, 1 and a width of 5 gives 2, 1, 2.
      // Below 3 there is no room, and the border is drawn solid.
      long long Part = (Wd + 1) / 3;
      if (Horizontal) {
        Ctx->Fill(Sx, Sy, Sw, Part, Color);
        Ctx->Fill(Sx, Sy + Sh - Part, Sw, Part, Color);
      } else {
        Ctx->Fill(Sx, Sy, Part, Sh, Color);
        Ctx->Fill(Sx + Sw - Part, Sy, Part, Sh, Color);
      }
    } else if (B.style == litehtml::border_style_groove || B.style == litehtml::border_style_ridge) {
      // A groove is dark on the outer half at the top and left and on the inner half at the bottom
      // and right; a ridge is the other way round.
      bool DarkOut = (B.style == litehtml::border_style_groove) == Outer;
      std::uint32_t OutC = Argb(DarkOut ? Shade(B.color, 0.6) : B.color);
      std::uint32_t InC = Argb(DarkOut ? B.color : Shade(B.color, 0.6));
      long long Half = std::max<long long>(1, Wd / 2);
      // Strips are filled from the top or left, where the outer half comes first only for the top
      // and left sides. At a width of 1 the second half is empty and Fill draws nothing.
      bool OuterFirst = Side == Top || Side == Left;
      if (Horizontal) {
        Ctx->Fill(Sx, Sy, Sw, Half, OuterFirst ? OutC : InC);
        Ctx->Fill(Sx, Sy + Half, Sw, Sh - Half, OuterFirst ? InC : OutC);
      } else {
        Ctx->Fill(Sx, Sy, Half, Sh, OuterFirst ? OutC : InC);
        Ctx->Fill(Sx + Half, Sy, Sw - Half, Sh, OuterFirst ? InC : OutC);
      }
    } else {
      Ctx->Fill(Sx, Sy, Sw, Sh, Color);
    }
  };
  // Strips run the full length of their sides, corners included, so left and right, drawn last,
  // cover the ends of top and bottom.
  Draw(Top, borders.top);
  Draw(Bottom, borders.bottom);
  Draw(Left, borders.left);
  Draw(Right, borders.right);
}

void THtmlPage::draw_list_marker(litehtml::uint_ptr hdc, const litehtml::list_marker& marker) {
  auto* Ctx = reinterpret_cast<TDrawContext*>(hdc);
  if (!Ctx) return;
  const litehtml::position& P = marker.pos;
  if (!marker.image.empty()) {
    std::string Path = ResolveResource(marker.image.c_str(), marker.baseurl);
    // A picture that cannot be had falls through to the drawn marker.
    if (SDL_Surface* Image = Path.empty() ? nullptr : FImages.Get(Path)) {
      Ctx->Blit(Image, nullptr, P.x, P.y);
      return;
    }
  }
  std::uint32_t Color = Argb(marker.color);
  if (marker.marker_type == litehtml::list_style_type_none || P.width <= 0 || P.height <= 0) return;
  if (marker.marker_type == litehtml::list_style_type_square) {
    Ctx->Fill(P.x, P.y, P.width, P.height, Color);
    return;
  }
  // Discs and circles, smoothed: each pixel covered by its share of the shape.
  double R = std::min(P.width, P.height) / 2.0;
  double Cx = P.x + P.width / 2.0, Cy = P.y + P.height / 2.0;
  // A type other than none, square or circle ends up as a filled disc.
  bool Ring = marker.marker_type == litehtml::list_style_type_circle;
  // The ring is 1.2 pixels thick; for a very small marker the inner radius becomes 0 and the
  // circle is filled.
  double Inner = std::max(0.0, R - 1.2);
  // Only the pixels within the clip are visited: a marker may be huge.
  const SDL_Rect& Clip = Ctx->Clip;
  long long Top = std::max<long long>(static_cast<long long>(std::floor(Cy - R - 1)), Clip.y);
  long long Bottom = std::min<long long>(static_cast<long long>(std::ceil(Cy + R + 1)), Clip.y + Clip.h - 1);
  long long Left = std::max<long long>(static_cast<long long>(std::floor(Cx - R - 1)), Clip.x);
  long long Right = std::min<long long>(static_cast<long long>(std::ceil(Cx + R + 1)), Clip.x + Clip.w - 1);
  for (long long Yy = Top; Yy <= Bottom; ++Yy) {
    for (long long Xx = Left; Xx <= Right; ++Xx) {
      int Hits = 0;
      for (int S = 0; S < 16; ++S) {
        // Sixteen sample points in a 4 by 4 grid, at 1/8, 3/8, 5/8 and 7/8 of the pixel each way,
        // measured from the marker's centre.
        double Sx = Xx + (S % 4 + 0.5) / 4.0 - Cx, Sy = Yy + (S / 4 + 0.5) / 4.0 - Cy;
        double D = std::sqrt(Sx * Sx + Sy * Sy);
        if (D <= R && (!Ring || D >= Inner)) ++Hits;
      }
      // The share of samples that hit becomes the coverage: 8 of 16 gives 127, and all 16 give
      // 255.
      if (Hits) Ctx->Plot(static_cast<int>(Xx), static_cast<int>(Yy), Color, Hits * 255 / 16);
    }
  }
}

// ---- The rest of the container ---------------------------------------------------------------

void THtmlPage::set_caption(const litehtml::tchar_t* caption) {
  // The first title that is not empty stays; Build folds its blanks once the document is made.
  if (FTitle.empty() && caption) FTitle = caption;
}

void THtmlPage::set_base_url(const litehtml::tchar_t* base_url) {
  if (!base_url || !*base_url || !UrlScheme(base_url).empty()) return;
  std::string Ref = base_url;
  // ResolveLocalReference refuses folders, so a file name is added for FolderOf to take off again:
  // "img/" in /help/ becomes /help/img/x and then /help/img/.
  std::string Resolved = ResolveLocalReference(Ref.back() == '/' ? Ref + "x" : Ref, FBaseFolder);
  if (!Resolved.empty()) FBaseFolder = FolderOf(Resolved);
}

void THtmlPage::link(const std::shared_ptr<litehtml::document>&, const litehtml::element::ptr&) {}

void THtmlPage::on_anchor_click(const litehtml::tchar_t* url, const litehtml::element::ptr&) {
  // Only noted: following it may replace the document, which is still at work here.
  FClicked = url ? url : "";
}

void THtmlPage::set_cursor(const litehtml::tchar_t* cursor) { FCursor = cursor ? cursor : "auto"; }

void THtmlPage::import_css(litehtml::tstring& text, const litehtml::tstring& url,
                           litehtml::tstring& baseurl) {
  // Cleared first, so that each early return below leaves an empty style sheet.
  text.clear();
  // A bounded number of style sheets per page: imports that import each other end here.
  if (++FImports > MaxImports) return;
  std::string Path = ResolveResource(url.c_str(), baseurl.c_str());
  if (Path.empty()) return;
  std::string Css;
  if (!ReadRegularFile(Path, Css, MaxStyleSheetBytes)) return;
  Css = HtmlToUtf8(Css);
  if (!AcceptStyleSheet(Css, FImportSelectorsLeft)) return;
  text = std::move(Css);
  // Makes the sheet's own path the base for the pictures and imports it names.
  baseurl = Path;
}

void THtmlPage::set_clip(const litehtml::position& pos, const litehtml::border_radiuses&, bool valid_x,
                         bool valid_y) {
  if (!FDrawing) return;
  // An axis without a valid range keeps the whole drawn area and so does not restrict anything.
  SDL_Rect R = FDrawing->Base;
  if (valid_x) {
    R.x = pos.x;
    R.w = std::max(0, pos.width);
  }
  if (valid_y) {
    R.y = pos.y;
    R.h = std::max(0, pos.height);
  }
  // Each rectangle stays in force until del_clip takes it off again, in reverse order.
  FDrawing->Clips.push_back(R);
  FDrawing->Update();
}

void THtmlPage::del_clip() {
  if (!FDrawing || FDrawing->Clips.empty()) return;
  FDrawing->Clips.pop_back();
  FDrawing->Update();
}

void THtmlPage::get_client_rect(litehtml::position& client) const {
  // The view's sizes are raised to at least 1 here too.
  client = litehtml::position(0, 0, std::max(FViewWidth, 1), std::max(FViewHeight, 1));
}

std::shared_ptr<litehtml::element> THtmlPage::create_element(const litehtml::tchar_t*,
                                                             const litehtml::string_map&,
                                                             const std::shared_ptr<litehtml::document>&) {
  // Null leaves it to litehtml to make its own element for the tag.
  return nullptr;
}

void THtmlPage::get_media_features(litehtml::media_features& media) const {
  media.type = litehtml::media_type_screen;
  media.width = std::max(FViewWidth, 1);
  media.height = std::max(FViewHeight, 1);
  // The view counts as the whole device, so queries on the device's size give the same answer as
  // those on the view's.
  media.device_width = media.width;
  media.device_height = media.height;
  media.color = 8;
  media.monochrome = 0;
  media.color_index = 256;
  // The same 96 pixels to the inch that pt_to_px reckons with; the two belong together.
  media.resolution = 96;
}

void THtmlPage::get_language(litehtml::tstring& language, litehtml::tstring& culture) const {
  language = "en";
  culture = "";
}
