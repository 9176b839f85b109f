// One page of the HTML view: the layout engine's document with our document container over
// SDL surfaces. It loads a local page, lays it out for a width, draws any part of it onto a
// surface, finds in-page anchors and follows the pointer over the page. It knows nothing of
// windows or scrolling; the view control does that.
#pragma once

#include <SDL.h>
#include <litehtml.h>

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "htmlfonts.h"
#include "htmlimages.h"
#include "htmlpageapi.h"

class THtmlPage : public litehtml::document_container, public IHtmlPage {
 public:
  // Pages larger than this are cut off there.
  static constexpr std::size_t MaxPageBytes = 512u * 1024;
  // What an empty page and a page without a background of its own show.
  static constexpr std::uint32_t CanvasColor = 0xFFFFFFFF;

  THtmlPage();
  ~THtmlPage() override;
  THtmlPage(const THtmlPage&) = delete;
  THtmlPage& operator=(const THtmlPage&) = delete;

  // Loads a local page. A file that cannot be shown (missing, a folder, unreadable, or
  // empty) gives instead a short notice naming it, and LoadFile returns false.
  bool LoadFile(const std::string& Path) override;
  // The notice shown in place of the last file that could not be shown ("" otherwise), as
  // plain text: "The page /x/help.html was not found."
  const std::string& Notice() const override { return FNotice; }
  // Shows HTML text (any encoding HtmlToUtf8 reads); references resolve against BaseFolder.
  void LoadHtml(const std::string& Html, const std::string& BaseFolder);
  void Clear();
  bool Empty() const override { return !FDocument; }
  // The page's file (normalised, absolute), "" when the page did not come from a file.
  const std::string& Path() const override { return FPath; }
  // The folder relative references resolve against, ending in '/'.
  const std::string& BaseFolder() const override { return FBaseFolder; }
  // The page's title, blanks folded ("" when it has none).
  const std::string& Title() const override { return FTitle; }

  // Lays the page out for a view of Width x Height pixels; again only when the size changed
  // or the page changed.
  void Layout(int Width, int Height) override;
  int LayoutWidth() const override { return FLayoutWidth; }
  // The laid-out page's size (at least 0; an empty page has none).
  int ContentWidth() const override { return FContentWidth; }
  int ContentHeight() const override { return FContentHeight; }

  // Draws the page's rectangle (X, Y, W, H) (page pixels) onto Target with its top-left
  // corner at (DestX, DestY). Only that part of Target changes.
  void Draw(SDL_Surface* Target, int DestX, int DestY, int X, int Y, int W, int H) override;

  // The page position (y) of the element with this id, or of the <a> with this name; -1
  // when the page has none.
  int AnchorPosition(const std::string& Name) const override;

  // The pointer over the page: page coordinates and coordinates within the view. Each
  // returns true when part of the page looks different now (hover styles).
  bool MouseMove(int X, int Y, int ViewX, int ViewY) override;
  bool MouseDown(int X, int Y, int ViewX, int ViewY) override;
  bool MouseUp(int X, int Y, int ViewX, int ViewY) override;
  bool MouseLeave() override;
  // The href of the link under the pointer's last position, "" when there is none.
  std::string LinkUnderPointer() const override;
  // The CSS cursor the page asks for under the pointer ("auto" when it asks for none).
  const std::string& CursorName() const override { return FCursor; }
  // The href the last MouseUp clicked, once; "" when none was clicked.
  std::string TakeClickedLink() override;

  THtmlImageCache& Images() { return FImages; }
  THtmlFontCache& Fonts() { return FFonts; }

  // ---- litehtml::document_container -------------------------------------------------------
  litehtml::uint_ptr create_font(const litehtml::tchar_t* faceName, int size, int weight,
                                 litehtml::font_style italic, unsigned int decoration,
                                 litehtml::font_metrics* fm) override;
  void delete_font(litehtml::uint_ptr hFont) override;
  int text_width(const litehtml::tchar_t* text, litehtml::uint_ptr hFont) override;
  void draw_text(litehtml::uint_ptr hdc, const litehtml::tchar_t* text, litehtml::uint_ptr hFont,
                 litehtml::web_color color, const litehtml::position& pos) override;
  int pt_to_px(int pt) const override;
  int get_default_font_size() const override;
  const litehtml::tchar_t* get_default_font_name() const override;
  void draw_list_marker(litehtml::uint_ptr hdc, const litehtml::list_marker& marker) override;
  void load_image(const litehtml::tchar_t* src, const litehtml::tchar_t* baseurl,
                  bool redraw_on_ready) override;
  void get_image_size(const litehtml::tchar_t* src, const litehtml::tchar_t* baseurl,
                      litehtml::size& sz) override;
  void draw_background(litehtml::uint_ptr hdc, const litehtml::background_paint& bg) override;
  void draw_borders(litehtml::uint_ptr hdc, const litehtml::borders& borders,
                    const litehtml::position& draw_pos, bool root) override;
  void set_caption(const litehtml::tchar_t* caption) override;
  void set_base_url(const litehtml::tchar_t* base_url) override;
  void link(const std::shared_ptr<litehtml::document>& doc, const litehtml::element::ptr& el) override;
  void on_anchor_click(const litehtml::tchar_t* url, const litehtml::element::ptr& el) override;
  void set_cursor(const litehtml::tchar_t* cursor) override;
  void transform_text(litehtml::tstring& text, litehtml::text_transform tt) override;
  void import_css(litehtml::tstring& text, const litehtml::tstring& url, litehtml::tstring& baseurl) override;
  void set_clip(const litehtml::position& pos, const litehtml::border_radiuses& bdr_radius, bool valid_x,
                bool valid_y) override;
  void del_clip() override;
  void get_client_rect(litehtml::position& client) const override;
  std::shared_ptr<litehtml::element> create_element(const litehtml::tchar_t* tag_name,
                                                    const litehtml::string_map& attributes,
                                                    const std::shared_ptr<litehtml::document>& doc) override;
  void get_media_features(litehtml::media_features& media) const override;
  void get_language(litehtml::tstring& language, litehtml::tstring& culture) const override;

 private:
  struct TDrawContext;

  litehtml::context FContext;
  std::shared_ptr<litehtml::document> FDocument;
  THtmlFontCache FFonts;
  THtmlImageCache FImages;
  std::string FPath;
  std::string FBaseFolder;
  std::string FTitle;
  std::string FNotice;
  std::string FCursor = "auto";
  std::string FClicked;
  int FImports = 0;
  int FImportSelectorsLeft = 0;  // what imported style sheets may still bring
  int FViewWidth = 0, FViewHeight = 0;
  int FLayoutWidth = -1, FLayoutHeight = -1;
  int FContentWidth = 0, FContentHeight = 0;
  TDrawContext* FDrawing = nullptr;

  // Rendered words, so that drawing a part of the page again costs little.
  struct TTextEntry {
    SurfacePtr Surface;
    std::uint64_t Used = 0;
  };
  std::unordered_map<std::string, TTextEntry> FTextCache;
  std::size_t FTextBytes = 0;
  std::uint64_t FTextClock = 0;
  // The widths of the page's words, by font and text; kept until the page goes.
  std::unordered_map<std::string, int> FWidths;

  void Build(std::string Utf8, const std::string& BaseFolder);
  void ShowNotice(const std::string& Text);
  std::string ResolveResource(const char* Src, const char* BaseUrl) const;
  SDL_Surface* RenderText(const THtmlFont& Font, const char* Text, SDL_Color Color);
  void TrimTextCache();
};
