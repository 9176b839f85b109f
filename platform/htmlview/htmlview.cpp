// The HTML view control the help window shows: it opens pages and lays them out at its
// width, scrolls by keys, wheel and its own scroll bar (with a held arrow repeating), follows
// links and anchors, sets the pointer over links, and paints the page in bands.
#include "htmlview.h"

#include <algorithm>

#include "htmllinks.h"
#include "vclforms.h"

namespace {

// Floor for the thumb's length: with a track of 270 pixels, a view 300 high and a page of 30000,
// the proportional length would be 2 pixels, and ThumbGeometry raises it to 18.
constexpr int MinThumb = 18;
constexpr long BandPixels = 2L * 1024 * 1024;
constexpr Uint32 RepeatDelay = 350;  // ms before a held arrow or track starts repeating
constexpr Uint32 RepeatEvery = 50;

// The scroll bar's colours (ARGB).
constexpr Uint32 BarTrack = 0xFFEFEDE8;
constexpr Uint32 BarEdge = 0xFFD6D2C8;
constexpr Uint32 BarButton = 0xFFE2DED6;
constexpr Uint32 BarButtonHot = 0xFFD3CEC3;
constexpr Uint32 BarButtonDown = 0xFFB9B3A6;
constexpr Uint32 BarThumb = 0xFFB4AFA4;
constexpr Uint32 BarThumbHot = 0xFF9A9488;
constexpr Uint32 BarThumbDown = 0xFF7E786C;
constexpr Uint32 BarArrow = 0xFF5A554C;

// Color goes to SDL as a raw pixel value, without SDL_MapRGB, so S has to be an ARGB8888 surface,
// as FFrame is. Empty or negative sizes draw nothing.
void FillRect(SDL_Surface* S, int X, int Y, int W, int H, Uint32 Color) {
  if (W <= 0 || H <= 0) return;
  SDL_Rect R{X, Y, W, H};
  SDL_FillRect(S, &R, Color);
}

// A small solid triangle pointing up or down, centred in the box.
void Arrow(SDL_Surface* S, int X, int Y, int W, int H, bool Up) {
  // For a box of 14 by 15, Half is 3: three rows, 2, 4 and 6 pixels wide when pointing up, and the
  // reverse when pointing down.
  int Half = std::max(2, std::min(W, H) / 4);
  int Cx = X + W / 2, Top = Y + (H - Half) / 2;
  for (int Row = 0; Row < Half; ++Row) {
    int Span = Up ? Row : Half - 1 - Row;
    FillRect(S, Cx - Span - 1, Top + Row, 2 * Span + 2, 1, BarArrow);
  }
}

}  // namespace

namespace {

// The page of a view whose page module cannot be loaded: it shows the empty canvas.
class TBlankPage : public IHtmlPage {
 public:
  // Keeps the path although nothing is loaded, so that LocationURL still names the file asked for.
  bool LoadFile(const std::string& Path) override {
    FPath = Path;
    return false;
  }
  const std::string& Notice() const override { return FNone; }
  bool Empty() const override { return true; }
  const std::string& Path() const override { return FPath; }
  const std::string& BaseFolder() const override { return FNone; }
  const std::string& Title() const override { return FNone; }
  void Layout(int Width, int) override { FWidth = Width; }
  int LayoutWidth() const override { return FWidth; }
  // A content size of zero means Relayout never shows a scroll bar and clamps both scroll
  // positions to 0.
  int ContentWidth() const override { return 0; }
  int ContentHeight() const override { return 0; }
  void Draw(SDL_Surface* Target, int DestX, int DestY, int, int, int W, int H) override {
    SDL_Rect R{DestX, DestY, W, H};
    SDL_FillRect(Target, &R, SDL_MapRGB(Target->format, 255, 255, 255));
  }
  int AnchorPosition(const std::string&) const override { return -1; }
  bool MouseMove(int, int, int, int) override { return false; }
  bool MouseDown(int, int, int, int) override { return false; }
  bool MouseUp(int, int, int, int) override { return false; }
  bool MouseLeave() override { return false; }
  std::string LinkUnderPointer() const override { return {}; }
  const std::string& CursorName() const override { return FAuto; }
  std::string TakeClickedLink() override { return {}; }

 private:
  std::string FNone, FPath, FAuto = "auto";
  // Negative until the first Layout; ComposeFrame takes a negative width as a sign that it must
  // lay out first.
  int FWidth = -1;
};

}  // namespace

THtmlView::THtmlView(TComponent* AOwner) : TCustomControl(AOwner), FPage(NewHtmlPage()) {
  if (!FPage) FPage = std::make_unique<TBlankPage>();
  SetBounds(0, 0, 320, 240);
  SetColor(clWindow);
  OnOpenExternal = [](const std::string& Url) { OpenWithDesktop(Url); };
}

// The application's idle list holds a pointer to FRepeater, a member of this view, so it must be
// taken off before the view goes.
THtmlView::~THtmlView() { StopRepeat(); }

// ---- Pages -------------------------------------------------------------------------------

void THtmlView::Navigate(const std::string& Path) { OpenPage(Path, ""); }

// Drops any press still under way, since its bar part or link belongs to the old page, then loads,
// lays out and only then looks for the anchor: anchor positions and the scroll limit depend on the
// layout. LoadFile's answer isn't needed, because a page that fails to load still has something to
// draw.
void THtmlView::OpenPage(const std::string& Path, const std::string& Fragment) {
  StopRepeat();
  FBarPressed = TBarPart::None;
  FPagePressed = false;
  FPressedLink.clear();
  FPage->LoadFile(Path);
  FScrollTop = FScrollLeft = 0;
  PageChanged();
  if (!Fragment.empty()) ScrollToAnchor(Fragment);
  UpdateCursor("auto", false);
  if (OnTitleChange) OnTitleChange(this, FPage->Title());
}

const std::string& THtmlView::LocationName() const { return FPage->Title(); }

void THtmlView::PageChanged() {
  Relayout();
  // Relayout returns early for a control without area and then leaves the band marked valid, so
  // the mark is cleared here too; the old page's pixels must not count as the new page's.
  FBandValid = false;
  Invalidate();
}

// Settles whether the bar shows, which depends on the content height, which in turn depends on the
// width the bar leaves. At 320 by 240 without a guess, the page is laid out at 320; if it comes
// out 500 high, it is laid out again at 305. With a guess it starts at 305 and tries 320 only when
// the content fits.
void THtmlView::Relayout() {
  int W = Width(), H = Height();
  if (W <= 0 || H <= 0) return;
  bool CanHaveBar = W > 2 * ScrollBarWidth;
  // Lay out for the width the page had last time first: for a page that needs the bar, the
  // second layout is saved.
  bool Bar = FBarGuess && CanHaveBar;
  FPage->Layout(Bar ? W - ScrollBarWidth : W, H);
  if (!Bar && CanHaveBar && FPage->ContentHeight() > H) {
    Bar = true;
    FPage->Layout(W - ScrollBarWidth, H);
  } else if (Bar && FPage->ContentHeight() <= H) {
    FPage->Layout(W, H);
    Bar = FPage->ContentHeight() > H;  // a page that needs it only at the full width keeps it
    // Here the page fits with the bar and overflows without it. Settling on the bar ends the
    // choice after three layouts at most.
    if (Bar) FPage->Layout(W - ScrollBarWidth, H);
  }
  FBarVisible = Bar;
  // A page that reports itself empty says nothing about the next one, so the guess from the last
  // page with content stays.
  if (!FPage->Empty()) FBarGuess = Bar;
  // Has to follow the final layout and FBarVisible: both limits come from the new content size,
  // and PageWidth from the bar.
  FScrollTop = std::clamp(FScrollTop, 0, MaxScrollTop());
  FScrollLeft = std::clamp(FScrollLeft, 0, std::max(0, FPage->ContentWidth() - PageWidth()));
  FBandValid = false;
}

void THtmlView::Resize() {
  Relayout();
  Invalidate();
  TCustomControl::Resize();
}

// ---- Scrolling -----------------------------------------------------------------------------

int THtmlView::ScrollTop() const { return FScrollTop; }

int THtmlView::ContentHeight() const { return FPage->ContentHeight(); }

int THtmlView::PageWidth() const { return std::max(0, Width() - (FBarVisible ? ScrollBarWidth : 0)); }

int THtmlView::MaxScrollTop() const { return std::max(0, FPage->ContentHeight() - Height()); }

// Leaves an overlap of an eighth of the height, at least 20 pixels, so the reader keeps some lines
// in sight: a height of 240 steps 210, a height of 100 steps 80. Tiny views still move by 1.
int THtmlView::PageStep() const {
  int H = std::max(1, Height());
  return std::max(1, H - std::max(20, H / 8));
}

// The band stays valid here: ComposeFrame checks whether it covers the new position and redraws it
// only when it doesn't.
void THtmlView::SetScrollTop(int Y) {
  Y = std::clamp(Y, 0, MaxScrollTop());
  if (Y == FScrollTop) return;
  FScrollTop = Y;
  Invalidate();
}

void THtmlView::SetScrollLeft(int X) {
  X = std::clamp(X, 0, std::max(0, FPage->ContentWidth() - PageWidth()));
  if (X == FScrollLeft) return;
  FScrollLeft = X;
  // A band holds just one horizontal position, so a sideways move always needs a new one.
  FBandValid = false;
  Invalidate();
}

void THtmlView::ScrollBy(int DY) {
  // Added in 64 bits, so that a large step cannot overflow before the clamp.
  long long Y = static_cast<long long>(FScrollTop) + DY;
  SetScrollTop(static_cast<int>(std::clamp<long long>(Y, 0, MaxScrollTop())));
}

bool THtmlView::ScrollToAnchor(const std::string& Name) {
  if (Name.empty() || Name == "top") {
    // An anchor really named "top" wins; without one, the name means the start of the page, and
    // the call succeeds either way.
    int At = Name.empty() ? -1 : FPage->AnchorPosition(Name);
    SetScrollTop(At < 0 ? 0 : At);
    return true;
  }
  int At = FPage->AnchorPosition(Name);
  if (At < 0) return false;
  SetScrollTop(At);
  return true;
}

// A scrolling key counts as taken even when the page is already at its end and nothing moves.
// Combinations with Alt are left to others.
bool THtmlView::ScrollKey(Word Key, TShiftState Shift) {
  if (Shift.Contains(ssAlt)) return false;
  switch (Key) {
    case VK_UP:
      ScrollBy(-KeyStep);
      return true;
    case VK_DOWN:
      ScrollBy(KeyStep);
      return true;
    case VK_LEFT:
      SetScrollLeft(FScrollLeft - KeyStep);
      return true;
    case VK_RIGHT:
      SetScrollLeft(FScrollLeft + KeyStep);
      return true;
    case VK_PRIOR:
      ScrollBy(-PageStep());
      return true;
    case VK_NEXT:
      ScrollBy(PageStep());
      return true;
    case VK_HOME:
      SetScrollTop(0);
      return true;
    case VK_END:
      SetScrollTop(MaxScrollTop());
      return true;
    case VK_SPACE:
      ScrollBy(Shift.Contains(ssShift) ? -PageStep() : PageStep());
      return true;
    default:
      return false;
  }
}

void THtmlView::KeyDown(Word& Key, TShiftState Shift) {
  if (ScrollKey(Key, Shift)) {
    // A zeroed key tells the caller, by VCL convention, that it has been handled.
    Key = 0;
    return;
  }
  TCustomControl::KeyDown(Key, Shift);
}

bool THtmlView::MouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos) {
  if (TCustomControl::MouseWheel(Shift, WheelDelta, MousePos)) return true;
  // One notch is a delta of 120. Turning the wheel away from the user gives a positive delta and
  // scrolls up, so 120 becomes -48 pixels.
  long long DY = -static_cast<long long>(WheelDelta) * WheelStep / 120;
  ScrollBy(static_cast<int>(std::clamp<long long>(DY, -(1 << 24), 1 << 24)));
  return true;
}

// ---- Links ---------------------------------------------------------------------------------

void THtmlView::FollowLink(const std::string& Href) {
  THtmlLink Link = ClassifyLink(Href, FPage->BaseFolder(), FPage->Path());
  switch (Link.Kind) {
    case THtmlLinkKind::Anchor:
      ScrollToAnchor(Link.Fragment);
      break;
    case THtmlLinkKind::Page:
      OpenPage(Link.Path, Link.Fragment);
      break;
    case THtmlLinkKind::External:
      if (OnOpenExternal) OnOpenExternal(Link.Url);
      break;
    case THtmlLinkKind::None:
      break;
  }
}

// ---- Pointer -------------------------------------------------------------------------------

void THtmlView::ThumbGeometry(int& Top, int& Length) const {
  int H = Height();
  // Below 60 pixels of height the arrows are dropped and the track takes the whole bar. BarPartAt,
  // MouseMove and DrawScrollBar repeat this rule and must agree with it, or clicks would miss what
  // is drawn.
  int Arrows = H >= 4 * ScrollBarWidth ? ScrollBarWidth : 0;
  int Track = std::max(0, H - 2 * Arrows);
  long long Content = std::max(FPage->ContentHeight(), 1);
  Length =
      static_cast<int>(std::clamp<long long>(Track * static_cast<long long>(H) / Content, MinThumb, Track));
  int Max = MaxScrollTop();
  Top = Arrows + (Max > 0 ? static_cast<int>(static_cast<long long>(Track - Length) * FScrollTop / Max) : 0);
}

THtmlView::TBarPart THtmlView::BarPartAt(int X, int Y) const {
  if (!FBarVisible || X < PageWidth() || X >= Width() || Y < 0 || Y >= Height()) return TBarPart::None;
  int Arrows = Height() >= 4 * ScrollBarWidth ? ScrollBarWidth : 0;
  // Without arrows, Arrows is 0 and neither arrow test can match, because Y has already been
  // checked against the control's height.
  if (Y < Arrows) return TBarPart::ArrowUp;
  if (Y >= Height() - Arrows) return TBarPart::ArrowDown;
  int Top, Length;
  ThumbGeometry(Top, Length);
  if (Y < Top) return TBarPart::TrackUp;
  if (Y >= Top + Length) return TBarPart::TrackDown;
  return TBarPart::Thumb;
}

// Does one step for a pressed part; MouseDown calls it at once and the repeater again while the
// button is held. An arrow moves half a key step, 20 pixels. The thumb is left out because
// MouseMove drags it.
void THtmlView::PressBarPart(TBarPart Part) {
  switch (Part) {
    case TBarPart::ArrowUp:
      ScrollBy(-KeyStep / 2);
      break;
    case TBarPart::ArrowDown:
      ScrollBy(KeyStep / 2);
      break;
    case TBarPart::TrackUp: {
      // The track pages towards the pointer and stops once the thumb reaches it.
      int Top, Length;
      ThumbGeometry(Top, Length);
      if (FPointerY < Top) ScrollBy(-PageStep());
      break;
    }
    case TBarPart::TrackDown: {
      int Top, Length;
      ThumbGeometry(Top, Length);
      if (FPointerY >= Top + Length) ScrollBy(PageStep());
      break;
    }
    default:
      break;
  }
}

// Answers the milliseconds until the next step is due, or -1 once the repeat has been stopped.
int THtmlView::TRepeater::DoIdle() {
  // The pointer was taken away without a release (another window went modal): stop.
  if (!FView->MouseCapture()) {
    FView->FBarPressed = TBarPart::None;
    FView->StopRepeat();
    FView->Invalidate();
    return -1;
  }
  Uint32 Now = SDL_GetTicks();
  // The macro compares by signed difference, so the wait survives the tick counter wrapping round.
  if (!SDL_TICKS_PASSED(Now, Due)) return static_cast<int>(Due - Now);
  FView->PressBarPart(FView->FBarPressed);
  // Counted from now, not from the old due time, so a late call doesn't set off a burst of
  // catch-up steps.
  Due = Now + RepeatEvery;
  return static_cast<int>(RepeatEvery);
}

void THtmlView::StartRepeat() {
  FRepeater.Due = SDL_GetTicks() + RepeatDelay;
  // Each press resets Due, but the handler is registered only once; FRepeating keeps the two calls
  // on the application paired.
  if (!FRepeating && Application) {
    Application->AddIdleHandler(&FRepeater);
    FRepeating = true;
  }
}

void THtmlView::StopRepeat() {
  if (FRepeating && Application) Application->RemoveIdleHandler(&FRepeater);
  FRepeating = false;
}

void THtmlView::UpdateCursor(const std::string& CssCursor, bool OverLink) {
  // A link gets the hand unless the page's CSS names another cursor for it: "text" over a link
  // gives the default pointer.
  bool Hand = CssCursor == "pointer" || (OverLink && (CssCursor == "auto" || CssCursor.empty()));
  SetCursor(Hand ? crHandPoint : crDefault);
}

void THtmlView::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TCustomControl::MouseDown(Button, Shift, X, Y);
  if (Button != mbLeft) return;
  FPointerY = Y;
  TBarPart Part = BarPartAt(X, Y);
  if (Part != TBarPart::None) {
    FBarPressed = Part;
    if (Part == TBarPart::Thumb) {
      int Top, Length;
      ThumbGeometry(Top, Length);
      // Remembers where on the thumb it was gripped, so the drag keeps that point under the
      // pointer: pressed at 130 with the thumb's top at 116, the offset is 14.
      FDragOffset = Y - Top;
    } else {
      PressBarPart(Part);
      StartRepeat();
    }
    Invalidate();
    return;
  }
  FPagePressed = true;
  // The page gets the point twice: in document coordinates, with the scroll position added, and in
  // view coordinates.
  if (FPage->MouseDown(X + FScrollLeft, Y + FScrollTop, X, Y)) {
    FBandValid = false;
    Invalidate();
  }
  FPressedLink = FPage->LinkUnderPointer();
}

void THtmlView::MouseMove(TShiftState Shift, int X, int Y) {
  TCustomControl::MouseMove(Shift, X, Y);
  // Stored before any early return: PressBarPart compares it with the thumb on each repeat, so a
  // held track press follows the pointer.
  FPointerY = Y;
  if ((FBarPressed != TBarPart::None || FPagePressed) && !MouseCapture()) {
    // The press ended elsewhere (the pointer was taken away without a release).
    FBarPressed = TBarPart::None;
    FPagePressed = false;
    StopRepeat();
    Invalidate();
  }
  if (FBarPressed == TBarPart::Thumb) {
    int H = Height();
    int Arrows = H >= 4 * ScrollBarWidth ? ScrollBarWidth : 0;
    int Top, Length;
    ThumbGeometry(Top, Length);
    int Room = std::max(1, H - 2 * Arrows - Length);
    // The inverse of ThumbGeometry. In a view 300 high with content of 1200, Room is 203, and a
    // thumb top of 116 gives (116 - 15) * 900 / 203 = 447. Dragging past either end is held by the
    // clamp.
    long long Wanted = static_cast<long long>(Y - FDragOffset - Arrows) * MaxScrollTop() / Room;
    SetScrollTop(static_cast<int>(std::clamp<long long>(Wanted, 0, MaxScrollTop())));
    return;
  }
  // While an arrow or track part is held, neither the hover state nor the page follows the
  // pointer.
  if (FBarPressed != TBarPart::None) return;
  TBarPart Hot = BarPartAt(X, Y);
  if (Hot != FBarHot) {
    FBarHot = Hot;
    Invalidate();
  }
  if (Hot != TBarPart::None || X >= PageWidth()) {
    if (FPage->MouseLeave()) FBandValid = false;
    UpdateCursor("auto", false);
    return;
  }
  if (FPage->MouseMove(X + FScrollLeft, Y + FScrollTop, X, Y)) {
    FBandValid = false;
    Invalidate();
  }
  UpdateCursor(FPage->CursorName(), !FPage->LinkUnderPointer().empty());
}

void THtmlView::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TCustomControl::MouseUp(Button, Shift, X, Y);
  if (Button != mbLeft) return;
  if (FBarPressed != TBarPart::None) {
    FBarPressed = TBarPart::None;
    StopRepeat();
    // Hover isn't tracked during a press, so it is worked out afresh from the release point.
    FBarHot = BarPartAt(X, Y);
    Invalidate();
    return;
  }
  if (!FPagePressed) return;
  FPagePressed = false;
  // A captured pointer can be released outside the control or over the bar, and such a release
  // must not follow a link.
  bool Inside = X >= 0 && Y >= 0 && X < PageWidth() && Y < Height();
  if (FPage->MouseUp(X + FScrollLeft, Y + FScrollTop, X, Y)) {
    FBandValid = false;
    Invalidate();
  }
  // A click follows its link when pressed and released on the same one.
  std::string Clicked = FPage->TakeClickedLink();
  std::string Pressed = std::move(FPressedLink);
  // A moved-from string has no guaranteed content, so it is emptied explicitly.
  FPressedLink.clear();
  // Comes last because following a link may load another page, which resets the press state and
  // the scroll position.
  if (Inside && !Clicked.empty() && Clicked == Pressed) FollowLink(Clicked);
}

// Clears only the hover state. FBarPressed stays, so a thumb drag goes on while the pointer is
// outside the control.
void THtmlView::CMMouseLeave() {
  if (FBarHot != TBarPart::None) {
    FBarHot = TBarPart::None;
    Invalidate();
  }
  if (FPage->MouseLeave()) {
    FBandValid = false;
    Invalidate();
  }
  UpdateCursor("auto", false);
  TCustomControl::CMMouseLeave();
}

// ---- Painting ------------------------------------------------------------------------------

void THtmlView::ComposeFrame() {
  int W = Width(), H = Height();
  if (W <= 0 || H <= 0) return;
  if (FPage->LayoutWidth() < 0) Relayout();
  if (!FFrame || FFrame->w != W || FFrame->h != H) {
    FFrame.reset(SDL_CreateRGBSurfaceWithFormat(0, W, H, 32, SDL_PIXELFORMAT_ARGB8888));
    if (!FFrame) return;
  }
  int PW = PageWidth();
  // The band: the whole page when it is short enough (about eight megabytes of pixels),
  // otherwise a good stretch of it around the part shown.
  int Budget = std::max(3 * H, static_cast<int>(BandPixels / std::max(PW, 1)));
  int BandH = std::clamp(FPage->ContentHeight(), H, Budget);
  if (PW > 0) {
    bool Covers = FBandValid && FBand && FBand->w == PW && FBand->h == BandH && FBandLeft == FScrollLeft &&
                  FScrollTop >= FBandTop && FScrollTop + H <= FBandTop + BandH;
    if (!Covers) {
      if (!FBand || FBand->w != PW || FBand->h != BandH) {
        FBand.reset(SDL_CreateRGBSurfaceWithFormat(0, PW, BandH, 32, SDL_PIXELFORMAT_ARGB8888));
        if (!FBand) return;
        SDL_SetSurfaceBlendMode(FBand.get(), SDL_BLENDMODE_NONE);
      }
      // A view's height above and below the part shown, so that scrolling by keys, wheel
      // or bar mostly copies what is drawn already.
      int Top = FScrollTop - (BandH - H) / 2;
      Top = std::clamp(Top, 0, std::max(0, FPage->ContentHeight() - BandH));
      Top = std::min(Top, FScrollTop);
      FPage->Draw(FBand.get(), 0, 0, FScrollLeft, Top, PW, BandH);
      FBandTop = Top;
      FBandLeft = FScrollLeft;
      FBandValid = true;
    }
    SDL_Rect From{0, FScrollTop - FBandTop, PW, H}, To{0, 0, PW, H};
    SDL_BlitSurface(FBand.get(), &From, FFrame.get(), &To);
  }
  // Drawn onto the frame and not the band, so a change of hover or press on the bar needs no
  // redraw of the page.
  if (FBarVisible) DrawScrollBar(FFrame.get());
}

void THtmlView::DrawScrollBar(SDL_Surface* Target) {
  int X = PageWidth(), W = ScrollBarWidth, H = Height();
  int Arrows = H >= 4 * ScrollBarWidth ? ScrollBarWidth : 0;
  FillRect(Target, X, 0, W, H, BarTrack);
  FillRect(Target, X, 0, 1, H, BarEdge);
  // A pressed button keeps its pressed colour whatever the hover state says.
  auto ButtonColor = [&](TBarPart Part) {
    if (FBarPressed == Part) return BarButtonDown;
    return FBarHot == Part ? BarButtonHot : BarButton;
  };
  if (Arrows) {
    FillRect(Target, X + 1, 0, W - 1, Arrows, ButtonColor(TBarPart::ArrowUp));
    FillRect(Target, X + 1, H - Arrows, W - 1, Arrows, ButtonColor(TBarPart::ArrowDown));
    Arrow(Target, X + 1, 0, W - 1, Arrows, true);
    Arrow(Target, X + 1, H - Arrows, W - 1, Arrows, false);
  }
  int Top, Length;
  ThumbGeometry(Top, Length);
  Uint32 Thumb = FBarPressed == TBarPart::Thumb ? BarThumbDown
                 : FBarHot == TBarPart::Thumb   ? BarThumbHot
                                                : BarThumb;
  // A rounded bar: the corners are left out.
  FillRect(Target, X + 4, Top + 1, W - 7, Length - 2, Thumb);
  // With a bar 15 wide, the rectangle before is 8 wide and 2 shorter than the thumb; this one is 6
  // wide and full length, so one pixel is missing at each corner.
  FillRect(Target, X + 5, Top, W - 9, Length, Thumb);
}

void THtmlView::Paint() {
  ComposeFrame();
  if (FFrame) Canvas()->DrawSurface(0, 0, FFrame.get());
}

void THtmlView::PaintTo(SDL_Surface* Target, int X, int Y) {
  // Composes afresh, so it works even before the control has been painted on screen.
  ComposeFrame();
  if (!FFrame || !Target) return;
  SDL_SetSurfaceBlendMode(FFrame.get(), SDL_BLENDMODE_NONE);
  // SDL takes only the position from the destination rectangle of a blit, so its size can stay 0.
  SDL_Rect To{X, Y, 0, 0};
  SDL_BlitSurface(FFrame.get(), nullptr, Target, &To);
}
