// What the HTML view asks of a page, apart from the layout engine behind it. The page and the
// engine live in a module of their own, loaded when a view first shows a page: the game's
// title never needs them, so it starts without the engine, its parser and the C++ stream
// library they bring. The module gets the program's own font and picture services, so that
// it shares the program's one font configuration.
#pragma once

#include <SDL.h>
#include <SDL_ttf.h>

#include <memory>
#include <string>

struct TFontMatch;

class IHtmlPage {
 public:
  virtual ~IHtmlPage() = default;

  // Loads a local page. A file that cannot be shown (missing, a folder, unreadable, or
  // empty) gives instead a short notice naming it, and LoadFile returns false.
  virtual bool LoadFile(const std::string& Path) = 0;
  // The notice shown in place of the last file that could not be shown ("" otherwise), as
  // plain text: "The page /x/help.html was not found."
  virtual const std::string& Notice() const = 0;
  virtual bool Empty() const = 0;
  // The page's file (normalised, absolute), "" when the page did not come from a file.
  virtual const std::string& Path() const = 0;
  // The folder relative references resolve against, ending in '/'.
  virtual const std::string& BaseFolder() const = 0;
  // The page's title, blanks folded ("" when it has none).
  virtual const std::string& Title() const = 0;

  // Lays the page out for a view of Width x Height pixels; again only when the size changed
  // or the page changed.
  virtual void Layout(int Width, int Height) = 0;
  virtual int LayoutWidth() const = 0;
  // The laid-out page's size (at least 0; an empty page has none).
  virtual int ContentWidth() const = 0;
  virtual int ContentHeight() const = 0;
  // Draws the page's rectangle (X, Y, W, H) (page pixels) onto Target with its top-left
  // corner at (DestX, DestY). Only that part of Target changes.
  virtual void Draw(SDL_Surface* Target, int DestX, int DestY, int X, int Y, int W, int H) = 0;

  // The page position (y) of the element with this id, or of the <a> with this name; -1
  // when the page has none.
  virtual int AnchorPosition(const std::string& Name) const = 0;

  // The pointer over the page: page coordinates and coordinates within the view. Each
  // returns true when part of the page looks different now (hover styles).
  virtual bool MouseMove(int X, int Y, int ViewX, int ViewY) = 0;
  virtual bool MouseDown(int X, int Y, int ViewX, int ViewY) = 0;
  virtual bool MouseUp(int X, int Y, int ViewX, int ViewY) = 0;
  virtual bool MouseLeave() = 0;
  // The href of the link under the pointer's last position, "" when there is none.
  virtual std::string LinkUnderPointer() const = 0;
  // The CSS cursor the page asks for under the pointer ("auto" when it asks for none).
  virtual const std::string& CursorName() const = 0;
  // The href the last MouseUp clicked, once; "" when none was clicked.
  virtual std::string TakeClickedLink() = 0;
};

// The program's services a page uses: the font lookup, font files, picture decoders.
struct THtmlHost {
  bool (*MatchInstalledFont)(const std::string& Family, bool Bold, bool Italic, TFontMatch& Out);
  TTF_Font* (*OpenFontFile)(const std::string& File, int Size, long Index);
  SDL_Surface* (*LoadImageTyped)(SDL_RWops* Source, bool FreeSource, const char* Type);
};

// The module's one entry: a new page using Host's services (Host outlives every page);
// null when none can be made.
using TNewHtmlPage = IHtmlPage* (*)(const THtmlHost* Host);
#define KP_HTML_PAGE_ENTRY "KelporanNewHtmlPage"
#ifdef _WIN32
#define KP_HTML_PAGE_MODULE "libkelporan-htmlview.dll"
#else
#define KP_HTML_PAGE_MODULE "libkelporan-htmlview.so"
#endif

// A new page: from the module (loaded once, from the program's folder) unless a maker was
// set; null when the module cannot be loaded (the reason went to stderr once).
std::unique_ptr<IHtmlPage> NewHtmlPage();
// Pages from Maker instead of the module (tests and tools linking the page themselves); an
// empty maker gives the module back.
void SetHtmlPageMaker(std::unique_ptr<IHtmlPage> (*Maker)());
