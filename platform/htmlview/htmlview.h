// The HTML view: a window-layer control that shows a local HTML page, such as the game's
// help page. Its page (htmlpageapi.h) lays the page out with litehtml and draws it with
// SDL_ttf and SDL_image; the view scrolls it with the wheel, the keys and a scroll bar at its right edge.
// Links within the page move to their anchor, links to other local pages open in the view, and web and mail
// addresses go to the desktop.
#pragma once

#include <SDL.h>

#include <functional>
#include <memory>
#include <string>

#include "htmlpageapi.h"
#include "vclcontrols.h"
#include "vclidle.h"

class THtmlView : public TCustomControl {
 public:
  explicit THtmlView(TComponent* AOwner);
  ~THtmlView() override;
  // Opens a local HTML file given by a plain path (no scheme) and shows it from its top.
  // A page that cannot be shown (missing, unreadable, empty) shows a short notice naming
  // the file instead (IHtmlPage::Notice); nothing is raised.
  void Navigate(const std::string& Path);
  // The current page's title ("" when it has none).
  const std::string& LocationName() const;
  // Raised after Navigate (and after following a link to another local page) with the new title.
  std::function<void(TObject* Sender, const std::string& Title)> OnTitleChange;
  // Vertical scroll position in pixels (0 = top), clamped to the content.
  int ScrollTop() const;
  void SetScrollTop(int Y);
  int ContentHeight() const;
  // Scrolls for a key: arrows, Page Up / Page Down, Home / End, Space (Shift+Space up).
  // Returns true when the key is one of those (taken), false otherwise. The owner form
  // passes keys here because the help window keeps no control focused.
  bool ScrollKey(Word Key, TShiftState Shift);
  // Where http, https and mailto links go; by default xdg-open, started without a shell.
  std::function<void(const std::string& Url)> OnOpenExternal;

  // The file shown ("" before the first Navigate).
  const std::string& LocationURL() const { return FPage->Path(); }
  // Horizontal scroll position, for pages wider than the view (Left and Right scroll it).
  int ScrollLeft() const { return FScrollLeft; }
  void SetScrollLeft(int X);
  int ContentWidth() const { return FPage->ContentWidth(); }
  // The page's part of the view: the control less the scroll bar while one shows.
  int PageWidth() const;
  int PageHeight() const { return Height(); }
  bool ScrollBarVisible() const { return FBarVisible; }
  // The largest ScrollTop for the page shown.
  int MaxScrollTop() const;
  // Scrolls so that the page's anchor (an element's id, or an <a>'s name) is at the top;
  // false when the page has no such anchor. An empty name scrolls to the top.
  bool ScrollToAnchor(const std::string& Name);
  // Follows a link's href as a click on it does.
  void FollowLink(const std::string& Href);
  // Draws the view as it looks now (page and scroll bar) onto Target at (X, Y).
  void PaintTo(SDL_Surface* Target, int X, int Y);
  IHtmlPage& Page() { return *FPage; }

  // Pixels one step of each kind scrolls.
  static constexpr int ScrollBarWidth = 15;
  static constexpr int KeyStep = 40;
  static constexpr int WheelStep = 48;  // per notch of the wheel
  int PageStep() const;

  void Paint() override;
  void Resize() override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  bool MouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos) override;
  void CMMouseLeave() override;

 protected:
  void EraseBackground(TCanvas&) override {}

 private:
  // The parts of the scroll bar.
  enum class TBarPart { None, ArrowUp, ArrowDown, TrackUp, TrackDown, Thumb };

  // Repeats an arrow or track press while the button is held.
  class TRepeater : public IIdleHandler {
   public:
    explicit TRepeater(THtmlView* View) : FView(View) {}
    int DoIdle() override;
    Uint32 Due = 0;

   private:
    THtmlView* FView;
  };

  std::unique_ptr<IHtmlPage> FPage;  // never null: a blank page when none can be made
  int FScrollTop = 0;
  int FScrollLeft = 0;
  bool FBarVisible = false;
  bool FBarGuess = false;  // whether the last page needed the bar: the first layout tries that

  // The page drawn a little beyond the view, so that scrolling mostly copies.
  SurfacePtr FBand;
  int FBandTop = 0;
  int FBandLeft = 0;
  bool FBandValid = false;
  SurfacePtr FFrame;

  TBarPart FBarHot = TBarPart::None;
  TBarPart FBarPressed = TBarPart::None;
  int FDragOffset = 0;
  int FPointerY = 0;
  bool FPagePressed = false;
  std::string FPressedLink;
  TRepeater FRepeater{this};
  bool FRepeating = false;

  void Relayout();
  void OpenPage(const std::string& Path, const std::string& Fragment);
  void ScrollBy(int DY);
  void PageChanged();
  void ComposeFrame();
  void DrawScrollBar(SDL_Surface* Target);
  TBarPart BarPartAt(int X, int Y) const;
  // The thumb's top and length within the control.
  void ThumbGeometry(int& Top, int& Length) const;
  void PressBarPart(TBarPart Part);
  void StartRepeat();
  void StopRepeat();
  void UpdateCursor(const std::string& CssCursor, bool OverLink);
};
