// The control tree of the window layer: text helpers shared by the controls (lines,
// characters, word wrapping), components and their owners, controls with their bounds,
// visibility, fonts, mouse input and painting, windowed controls with their children and
// focus, and the image, label and surface-view controls.
//
// Sections:
//   Text helpers
//   TComponent
//   TControl
//   TWinControl
//   TImage
//   TLabel
//   TSurfaceView
#include "vclcontrols.h"

#include <algorithm>
#include <cstring>

#include "vclforms.h"
#include "vclscale.h"

// ---- Text helpers --------------------------------------------------------------------------

std::vector<std::string> SplitLines(const std::string& Text) {
  // The list starts with one empty line, so empty text gives one line and "a\n" gives two, "a" and
  // "".
  std::vector<std::string> Lines(1);
  for (std::size_t i = 0; i < Text.size(); ++i) {
    char c = Text[i];
    if (c == '\r' || c == '\n') {
      // CR LF is one break: "a\r\nb" gives two lines, while "a\n\rb" gives three, the middle one
      // empty.
      if (c == '\r' && i + 1 < Text.size() && Text[i + 1] == '\n') ++i;
      Lines.emplace_back();
    } else {
      Lines.back() += c;
    }
  }
  return Lines;
}

namespace {

// The characters after which a word too wide for a line breaks best.
constexpr const char* Separators = "/\\-_";

// The byte after the character that starts at I (a UTF-8 sequence counts as one).
std::size_t NextCharacter(const std::string& S, std::size_t I) {
  // The first byte is stepped over unseen, then the continuation bytes (10xxxxxx). From the end of
  // S the result lies past the end, so callers compare it with the size or hand it to substr,
  // which clips.
  ++I;
  while (I < S.size() && (static_cast<unsigned char>(S[I]) & 0xC0) == 0x80) ++I;
  return I;
}

// Splits a word too wide for a whole line into pieces that fit, the last one left in Word.
void BreakWord(std::string& Word, int Width, const std::function<int(const std::string&)>& Measure,
               std::vector<std::string>& Out) {
  // Each pass takes at least one character off Word, so the loop ends even for a width of 0.
  while (Measure(Word) > Width) {
    // The longest start that fits, one character at least.
    std::size_t Fit = NextCharacter(Word, 0);
    // Fit is the end of the longest start known to fit, Next the end of the one being tried, one
    // character longer.
    for (std::size_t Next = NextCharacter(Word, Fit);
         Fit < Word.size() && Measure(Word.substr(0, Next)) <= Width; Next = NextCharacter(Word, Next))
      Fit = Next;
    // One character is left and even that is too wide: it stays in Word, as there is nothing to
    // split.
    if (Fit >= Word.size()) break;
    // A path or a name breaks more readably after one of its separators.
    std::size_t Cut = Fit;
    // With room for 11 characters of equal width, "C:/games/data" fits up to "C:/games/da"; the
    // search back finds the slash at K = 9 and cuts "C:/games/" from "data". K stays above 1, so a
    // leading separator is not cut off alone. The test for a zero byte is needed because strchr
    // also finds the end of its string.
    for (std::size_t K = Fit; K > 1; --K)
      if (Word[K - 1] && std::strchr(Separators, Word[K - 1])) {
        Cut = K;
        break;
      }
    // The separator stays at the end of the upper piece.
    Out.push_back(Word.substr(0, Cut));
    Word.erase(0, Cut);
  }
}

}  // namespace

// Fills each line with as many words as fit. At a width of 7 equal characters "one two three"
// becomes "one two" and "three". Measure gets the whole line so far, not single words, so the
// result does not depend on adding up widths.
std::vector<std::string> WrapLines(const std::string& Text, int Width,
                                   const std::function<int(const std::string&)>& Measure) {
  std::vector<std::string> Out;
  for (const std::string& Paragraph : SplitLines(Text)) {
    std::string Line;
    // False after a break until a word starts the next line: the spaces there are dropped.
    bool Started = true;
    // The pieces that fill whole lines go straight to Out; the rest becomes the open line, which
    // can still take more words.
    auto StartLine = [&](std::string Word) {
      BreakWord(Word, Width, Measure, Out);
      Line = std::move(Word);
      Started = true;
    };
    for (std::size_t Start = 0;;) {
      // Each single space ends a word, so a run of spaces gives empty words. Joined again with one
      // space each, they keep the spacing: "a", "" and "b" become "a  b".
      const std::size_t End = std::min(Paragraph.find(' ', Start), Paragraph.size());
      std::string Word = Paragraph.substr(Start, End - Start);
      const bool OnlySpaces = Line.find_first_not_of(' ') == std::string::npos;
      if (!Started) {
        if (!Word.empty()) StartLine(Word);
      } else if (Start == 0) {
        // The paragraph's first word is taken even when empty, which is how an indent gets into
        // the line.
        StartLine(Word);
      } else if (Measure(Line + " " + Word) <= Width) {
        Line += " " + Word;
      } else if (OnlySpaces) {
        // The indent of a paragraph goes where its first word does not fit beside it.
        StartLine(Word);
      } else {
        // A word too wide for any line (a path, say) starts beside the line's last word
        // when its first piece, up to a separator, fits there.
        if (Measure(Word) > Width) {
          // K runs down from the end, so the longest start that ends in a separator and fits is
          // taken. With a width of 10 and the line "see", "/docs/readme.txt" gives "see /docs/"
          // and leaves "readme.txt". K begins below the word's size, so something is always left
          // for the next line.
          for (std::size_t K = Word.size() - 1; K > 0; --K)
            if (Word[K - 1] && std::strchr(Separators, Word[K - 1]) &&
                Measure(Line + " " + Word.substr(0, K)) <= Width) {
              Line += " " + Word.substr(0, K);
              Word.erase(0, K);
              break;
            }
        }
        // Only a line that wraps loses its trailing spaces. It holds more than spaces here, since
        // the OnlySpaces case was taken above.
        Out.push_back(Line.substr(0, Line.find_last_not_of(' ') + 1));
        Line.clear();
        Started = false;
        // An empty word means that a space crossed the edge: it is dropped, and Started stays
        // false so that the spaces after it go too.
        if (!Word.empty()) StartLine(Word);
      }
      if (End >= Paragraph.size()) break;
      Start = End + 1;
    }
    // Pushed even when empty, so that blank lines in the text stay blank lines.
    Out.push_back(Line);
  }
  return Out;
}

// ---- TComponent ----------------------------------------------------------------------------

TComponent::TComponent(TComponent* AOwner) : FOwner(AOwner) {
  // The owner deletes what is in this list, so an owned component has to live on the heap.
  if (FOwner) FOwner->FComponents.push_back(this);
}

// The component's own components go first. Then it leaves its owner's list, so that one freed
// early is not deleted again by the owner.
TComponent::~TComponent() {
  DestroyComponents();
  if (FOwner) {
    auto& List = FOwner->FComponents;
    List.erase(std::remove(List.begin(), List.end(), this), List.end());
  }
}

void TComponent::DestroyComponents() {
  // The newest goes first. The list is looked at afresh each time because a destructor may free
  // other components in it. Taking C off the list and clearing its FOwner before the delete spares
  // its destructor the search.
  while (!FComponents.empty()) {
    TComponent* C = FComponents.back();
    FComponents.pop_back();
    C->FOwner = nullptr;
    delete C;
  }
}

// ---- TControl ------------------------------------------------------------------------------

TControl::TControl(TComponent* AOwner) : TComponent(AOwner) {}

// The form is told first, while the chain of parents still leads to it; after FParent is cleared,
// ParentForm could not find it. The area is marked for repainting for the same reason before the
// control leaves the list.
TControl::~TControl() {
  if (TForm* F = ParentForm()) F->ControlGone(this);
  if (Application) Application->ControlGone(this);
  if (FParent) {
    InvalidateArea();
    auto& List = FParent->FControls;
    List.erase(std::remove(List.begin(), List.end(), this), List.end());
    FParent = nullptr;
  }
}

// The topmost control, if it is a form; a form finds itself. The result is null for controls not
// placed on a form, and also while the form's own base destructors run, since the cast then no
// longer sees a TForm. Callers therefore check it.
TForm* TControl::ParentForm() const {
  const TControl* C = this;
  while (C->FParent) C = C->FParent;
  return dynamic_cast<TForm*>(const_cast<TControl*>(C));
}

// Moves the control between parents without touching its owner. The old form hears of it, and the
// old area is marked, before FParent changes, since both are found through FParent. In the new
// parent the control is last in the list, in front of its siblings of the same kind.
void TControl::SetParent(TWinControl* NewParent) {
  if (NewParent == FParent) return;
  if (FParent) {
    InvalidateArea();
    if (TForm* F = ParentForm()) F->ControlGone(this);
    auto& List = FParent->FControls;
    List.erase(std::remove(List.begin(), List.end(), this), List.end());
  }
  FParent = NewParent;
  if (FParent) {
    FParent->FControls.push_back(this);
    InvalidateArea();
    if (TForm* F = ParentForm()) F->RefreshHover();
  }
}

void TControl::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
  AWidth = std::max(AWidth, 0);
  AHeight = std::max(AHeight, 0);
  // Without a change nothing is sent, which also ends the round when a resize handler sets the
  // same bounds again.
  if (ALeft == FLeft && ATop == FTop && AWidth == FWidth && AHeight == FHeight) return;
  bool Resized = AWidth != FWidth || AHeight != FHeight;
  // Marked twice: here the old place, which has to show what lies beneath, and below the new one.
  InvalidateArea();
  FLeft = ALeft;
  FTop = ATop;
  FWidth = AWidth;
  FHeight = AHeight;
  // The mask is laid out by the width, so it is rebuilt before anything can test a point or paint
  // with the new size.
  if (Resized) UpdateRegionMask();
  InvalidateArea();
  if (Resized) WMSize();
  if (TForm* F = ParentForm(); F && F != this) F->RefreshHover();
}

bool TControl::Showing() const {
  for (const TControl* C = this; C; C = C->FParent)
    if (!C->FVisible) return false;
  return true;
}

// InvalidateArea is used because Invalidate does nothing for a hidden control. The capture and the
// focus may be held by this control or by one inside it; a hidden control keeps neither.
// ContainsControl is false for null, so a form without a capture or an active control needs no
// extra test.
void TControl::SetVisible(bool Value) {
  if (FVisible == Value) return;
  if (!Value) InvalidateArea();
  FVisible = Value;
  if (Value) InvalidateArea();
  if (TForm* F = ParentForm(); F && F != this) {
    if (!Value && ContainsControl(F->CaptureControl())) F->SetCaptureControl(nullptr);
    if (!Value && ContainsControl(F->ActiveControl())) F->SetActiveControl(nullptr);
    F->RefreshHover();
  }
}

void TControl::SetEnabled(bool Value) {
  if (FEnabled == Value) return;
  FEnabled = Value;
  CMEnabledChanged();
  if (TForm* F = ParentForm(); F && F != this) {
    // As when hiding, a control inside this one loses the pointer too.
    if (!Value && ContainsControl(F->CaptureControl())) F->SetCaptureControl(nullptr);
    F->RefreshHover();
  }
}

void TControl::SetCursor(TCursor Value) {
  if (FCursor == Value) return;
  FCursor = Value;
  if (TForm* F = ParentForm()) F->RefreshCursor();
}

// Asks up the parents until one has a setting of its own; Color and EffectiveFont work the same
// way.
bool TControl::ShowHint() const {
  if (FParentShowHint && FParent) return FParent->ShowHint();
  return FShowHint;
}

void TControl::SetShowHint(bool Value) {
  FShowHint = Value;
  // A value set directly ends the following of the parent.
  FParentShowHint = false;
}

void TControl::SetCaption(const std::string& Value) {
  if (FCaption == Value) return;
  FCaption = Value;
  Invalidate();
}

TColor TControl::Color() const {
  if (FParentColor && FParent) return FParent->Color();
  return FColor;
}

void TControl::SetColor(TColor Value) {
  FColor = Value;
  FParentColor = false;
  Invalidate();
}

void TControl::SetParentColor(bool Value) {
  FParentColor = Value;
  Invalidate();
}

TFont& TControl::Font() {
  // The caller gets a font it may change, so the inherited one is copied first and the control
  // stops following its parent. Even a mere look through Font() does this: EffectiveFont is the
  // way to read.
  if (FParentFont && FParent) FFont = FParent->EffectiveFont();
  FParentFont = false;
  Invalidate();
  return FFont;
}

const TFont& TControl::EffectiveFont() const {
  if (FParentFont && FParent) return FParent->EffectiveFont();
  return FFont;
}

void TControl::SetParentFont(bool Value) {
  FParentFont = Value;
  Invalidate();
}

void TControl::BringToFront() {
  if (!FParent) return;
  auto& List = FParent->FControls;
  List.erase(std::remove(List.begin(), List.end(), this), List.end());
  // The order of the list is the painting order within each kind, windowed or not. ControlAtPos
  // searches it from the end, so the control now also gets the pointer first.
  List.push_back(this);
  Invalidate();
  if (TForm* F = ParentForm()) F->RefreshHover();
}

void TControl::SendToBack() {
  if (!FParent) return;
  auto& List = FParent->FControls;
  List.erase(std::remove(List.begin(), List.end(), this), List.end());
  List.insert(List.begin(), this);
  Invalidate();
  if (TForm* F = ParentForm()) F->RefreshHover();
}

// Marks the control's rectangle in the form's coordinates. A hidden parent stops it, since nothing
// of the control can be seen, but the form's own visibility is passed over. The control's own
// FVisible is not looked at: SetVisible relies on that.
void TControl::InvalidateArea() {
  TForm* F = ParentForm();
  if (!F || FWidth <= 0 || FHeight <= 0) return;
  for (const TControl* C = FParent; C; C = C->FParent)
    if (!C->FVisible && C != F) return;
  TPoint O = ClientOrigin();
  F->InvalidateRect(SDL_Rect{O.X, O.Y, FWidth, FHeight});
}

void TControl::Invalidate() {
  if (FVisible) InvalidateArea();
}

void TControl::Repaint() {
  Invalidate();
  Update();
}

void TControl::Update() {
  if (TForm* F = ParentForm()) F->Update();
}

// Takes over the region; null gives the control back its whole rectangle. With Redraw false the
// caller sees to the repaint.
void TControl::SetWindowRgn(std::unique_ptr<TRegion> Rgn, bool Redraw) {
  FRegion = std::move(Rgn);
  UpdateRegionMask();
  if (Redraw) Invalidate();
  if (TForm* F = ParentForm(); F && F != this) F->RefreshHover();
}

void TControl::UpdateRegionMask() {
  if (FRegion && FWidth > 0 && FHeight > 0)
    FRegionMask = FRegion->Mask(FWidth, FHeight);
  else
    FRegionMask.clear();
}

// The bounds come first because they guard the index into the mask: with a width of 10, point (3,
// 2) reads byte 23. A control with a region but an empty mask contains no point.
bool TControl::ContainsPoint(int X, int Y) const {
  if (X < 0 || Y < 0 || X >= FWidth || Y >= FHeight) return false;
  if (!FRegion) return true;
  return !FRegionMask.empty() && FRegionMask[static_cast<std::size_t>(Y) * FWidth + X] != 0;
}

TPoint TControl::ClientOrigin() const {
  TPoint P;
  // Stops at the control without a parent, whose own place is not added. A button at (10, 5) in a
  // panel at (20, 30) has its origin at (30, 35).
  for (const TControl* C = this; C->FParent; C = C->FParent) {
    P.X += C->FLeft;
    P.Y += C->FTop;
  }
  return P;
}

// The screen is in its own pixels: a form's pixels are Application->Scale() of them.
TPoint TControl::ClientToScreen(TPoint P) const {
  // With an origin of (30, 35), a scale of 2 and the window at (100, 50), point (1, 1) lands on
  // (162, 122). Without a native window the result stays in the form's coordinates.
  TPoint O = ClientOrigin();
  TPoint W;
  int K = 1;
  if (TForm* F = ParentForm(); F && F->Native()) {
    F->Native()->Position(W.X, W.Y);
    K = Application->Scale();
  }
  return TPoint{(P.X + O.X) * K + W.X, (P.Y + O.Y) * K + W.Y};
}

TPoint TControl::ScreenToClient(TPoint P) const {
  // The control's corner on the screen is the zero point, so this undoes ClientToScreen. Plain
  // division would turn -1 / 2 into 0 and put a point just left of the control inside it.
  TPoint Zero = ClientToScreen(TPoint{});
  TForm* F = ParentForm();
  const int K = F && F->Native() ? Application->Scale() : 1;
  return TPoint{FloorDiv(P.X - Zero.X, K), FloorDiv(P.Y - Zero.Y, K)};
}

bool TControl::MouseCapture() const {
  TForm* F = ParentForm();
  return F && F->CaptureControl() == this;
}

void TControl::SetMouseCapture(bool Value) {
  TForm* F = ParentForm();
  if (!F) return;
  if (Value)
    F->SetCaptureControl(this);
  else if (F->CaptureControl() == this)
    F->SetCaptureControl(nullptr);
}

void TControl::WMLButtonDown(TShiftState Shift, int X, int Y) {
  SetMouseCapture(true);
  // Remembers that the press began here; a release without it makes no click.
  FClicked = true;
  MouseDown(mbLeft, Shift, X, Y);
}

void TControl::WMLButtonUp(TShiftState Shift, int X, int Y) {
  // The capture ends before the handlers run, and FClicked is cleared before Click, so a release
  // that arrives during the handler cannot click again. The test below takes the control's
  // rectangle, not its region. MouseUp follows Click.
  SetMouseCapture(false);
  if (FClicked) {
    FClicked = false;
    if (X >= 0 && Y >= 0 && X < FWidth && Y < FHeight) {
      // A click handler may free the control; then nothing more happens to it.
      std::weak_ptr<void> Alive = AliveToken();
      Click();
      if (Alive.expired()) return;
    }
  }
  MouseUp(mbLeft, Shift, X, Y);
}

void TControl::CMMouseEnter() {
  if (OnMouseEnter) OnMouseEnter(this);
}

void TControl::CMMouseLeave() {
  if (OnMouseLeave) OnMouseLeave(this);
}

void TControl::CMEnabledChanged() { Invalidate(); }

void TControl::WMSize() { Resize(); }

void TControl::Resize() {
  if (OnResize) OnResize(this);
}

void TControl::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (OnMouseDown) OnMouseDown(this, Button, Shift, X, Y);
}

void TControl::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (OnMouseUp) OnMouseUp(this, Button, Shift, X, Y);
}

void TControl::MouseMove(TShiftState Shift, int X, int Y) {
  if (OnMouseMove) OnMouseMove(this, Shift, X, Y);
}

bool TControl::MouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos) {
  // Stays false without a handler, or when the handler does not set it, which tells the caller
  // that the wheel was not used.
  bool Handled = false;
  if (OnMouseWheel) OnMouseWheel(this, Shift, WheelDelta, MousePos, Handled);
  return Handled;
}

void TControl::Click() {
  if (OnClick) OnClick(this);
}

void TControl::DblClick() {
  if (OnDblClick) OnDblClick(this);
}

TCanvas* TControl::ControlCanvas() {
  // During painting the canvas keeps the target and clip set by PaintSelf. Otherwise it is bound
  // anew at every call, since the control may have moved or changed forms.
  if (!FPainting) BindCanvasToForm();
  return &FCanvas;
}

void TControl::BindCanvasToForm() {
  // Outside painting the canvas draws straight onto the form's picture; what it draws is
  // put on the screen by the loop and lasts until the control paints again.
  TForm* F = ParentForm();
  if (!F || !F->BackSurface()) {
    FCanvas.ClearTarget();
    FCanvas.OnChange = nullptr;
    return;
  }
  TPoint O = ClientOrigin();
  SDL_Rect Area{O.X, O.Y, FWidth, FHeight};
  FCanvas.SetTarget(F->BackSurface(), O.X, O.Y, Area);
  // The area is the one at the time of binding: after a move, ControlCanvas has to be called again
  // before drawing.
  FCanvas.OnChange = [F, Area](TObject*) { F->PresentRect(Area); };
}

void TControl::PaintSelf(SDL_Surface* Target, int X, int Y, const SDL_Rect& Clip) {
  // Ends the painting state on every way out, an exception from Paint included, so that the canvas
  // does not keep a surface that may soon be gone, such as PaintAt's temporary one.
  struct TPaintScope {
    TControl* C;
    ~TPaintScope() {
      C->FPainting = false;
      C->FCanvas.ClearTarget();
    }
  } Scope{this};
  // Set before Paint, or ControlCanvas would bind the canvas to the form again. With OnChange
  // cleared, drawing here does not report each change to the form. Font, brush and pen start
  // afresh, so settings left from earlier drawing do not carry over.
  FPainting = true;
  FCanvas.OnChange = nullptr;
  FCanvas.Font = EffectiveFont();
  FCanvas.Brush = TBrush{bsSolid, Color()};
  FCanvas.Pen = TPen{};
  FCanvas.SetTarget(Target, X, Y, Clip);
  EraseBackground(FCanvas);
  Paint();
}

// X and Y are the control's place on Back, and Clip is in Back's coordinates too. Only the part
// common to both rectangles is painted.
void TControl::PaintAt(SDL_Surface* Back, const SDL_Rect& Clip, int X, int Y) {
  SDL_Rect Area{X, Y, FWidth, FHeight};
  SDL_Rect C;
  if (!SDL_IntersectRect(&Area, &Clip, &C)) return;
  if (!FRegion) {
    PaintSelf(Back, X, Y, C);
    return;
  }
  // A region clips the painting: paint onto a copy of what lies beneath, then take back
  // only the pixels inside the region.
  SurfacePtr Tmp = CreateARGBSurface(FWidth, FHeight);
  SDL_Rect From = C;
  // The same rectangle in the control's own coordinates: for a control at (50, 20), a part that
  // starts at (60, 25) starts at (10, 5) here.
  SDL_Rect To{C.x - X, C.y - Y, C.w, C.h};
  SDL_BlendMode Mode;
  SDL_GetSurfaceBlendMode(Back, &Mode);
  // Without blending the pixels are copied as they are, alpha included. Back's own mode is put
  // back afterwards, as later drawing may count on it.
  SDL_SetSurfaceBlendMode(Back, SDL_BLENDMODE_NONE);
  SDL_BlitSurface(Back, &From, Tmp.get(), &To);
  SDL_SetSurfaceBlendMode(Back, Mode);
  PaintSelf(Tmp.get(), 0, 0, SDL_Rect{C.x - X, C.y - Y, C.w, C.h});
  if (FRegionMask.empty()) return;
  for (int y = C.y; y < C.y + C.h; ++y) {
    auto* Dst = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(Back->pixels) + y * Back->pitch);
    auto* Src = reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(Tmp->pixels) +
                                                       (y - Y) * Tmp->pitch);
    // The mask and the copy are counted from the control's corner, Back from its own, hence the y
    // - Y and x - X.
    const std::uint8_t* M = &FRegionMask[static_cast<std::size_t>(y - Y) * FWidth];
    for (int x = C.x; x < C.x + C.w; ++x)
      if (M[x - X]) Dst[x] = Src[x - X];
  }
}

// Walks up from Control, so a control contains itself and null is contained in nothing.
bool TControl::ContainsControl(const TControl* Control) const {
  for (; Control; Control = Control->FParent)
    if (Control == this) return true;
  return false;
}

// ---- TWinControl ---------------------------------------------------------------------------

TWinControl::TWinControl(TComponent* AOwner) : TControl(AOwner) {}

TWinControl::~TWinControl() {
  // Children that nobody else freed go with their parent.
  while (!FControls.empty()) delete FControls.back();
}

// Finds the innermost control at P, which is in this control's coordinates. Windowed children are
// searched first because they paint above the others, and each search runs from the end, where the
// topmost is. A hidden control, a point cut away by a region, or a disabled control when those are
// not allowed, lets the point through to what lies beneath.
TControl* TWinControl::ControlAtPos(TPoint P, bool AllowDisabled) const {
  auto Hit = [&](TControl* C) {
    return C->Visible() && (AllowDisabled || C->Enabled()) &&
           C->ContainsPoint(P.X - C->Left(), P.Y - C->Top());
  };
  for (auto It = FControls.rbegin(); It != FControls.rend(); ++It) {
    TControl* C = *It;
    if (!C->IsWindowed() || !Hit(C)) continue;
    auto* W = static_cast<TWinControl*>(C);
    TControl* Inner = W->ControlAtPos(TPoint{P.X - C->Left(), P.Y - C->Top()}, AllowDisabled);
    // The first windowed child hit settles it: if nothing inside it takes the point, the child
    // does, and no sibling is asked.
    return Inner ? Inner : C;
  }
  for (auto It = FControls.rbegin(); It != FControls.rend(); ++It)
    if (!(*It)->IsWindowed() && Hit(*It)) return *It;
  return nullptr;
}

bool TWinControl::CanFocus() const {
  if (!ParentForm()) return false;
  // One hidden or disabled parent is enough to refuse, the form included.
  for (const TControl* C = this; C; C = C->Parent())
    if (!C->Visible() || !C->Enabled()) return false;
  return true;
}

bool TWinControl::Focused() const {
  TForm* F = ParentForm();
  if (!F) return false;
  // The form has the focus itself only while it is active and none of its controls is chosen.
  if (F == this) return F->Active() && !F->ActiveControl();
  return F->ActiveControl() == this;
}

void TWinControl::SetFocus() {
  TForm* F = ParentForm();
  if (!F) return;
  if (F == this) {
    // Focusing a form means that no control in it has the focus. Another control that cannot take
    // the focus is passed over silently.
    F->SetActiveControl(nullptr);
    F->BringToFront();
  } else if (CanFocus()) {
    F->SetActiveControl(this);
  }
}

void TWinControl::KeyDown(Word& Key, TShiftState Shift) {
  // The key goes by reference, so the caller sees a change made by the handler.
  if (OnKeyDown) OnKeyDown(this, Key, Shift);
}

void TWinControl::KeyUp(Word& Key, TShiftState Shift) {
  if (OnKeyUp) OnKeyUp(this, Key, Shift);
}

void TWinControl::KeyPress(char32_t& Key) {
  if (OnKeyPress) OnKeyPress(this, Key);
}

void TWinControl::EraseBackground(TCanvas& C) {
  C.Brush.Style = bsSolid;
  C.Brush.Color = Color();
  C.FillRect(ClientRect());
}

// ---- TImage --------------------------------------------------------------------------------

TImage::TImage(TComponent* AOwner) : TGraphicControl(AOwner) {
  SetBounds(0, 0, 105, 105);
  // A picture that arrives after SetTransparent(true) is made transparent here. That change calls
  // the handler again, but the flag is then set and the second call only repaints.
  FPicture.OnChange = [this](TObject*) {
    if (FTransparent && FPicture.HasGraphic() && !FPicture.Bitmap()->Transparent())
      FPicture.Bitmap()->SetTransparent(true);  // comes back here once more
    Invalidate();
  };
}

// The handler refers to this control, and FPicture is destroyed only after this body, so it must
// not be able to call back.
TImage::~TImage() { FPicture.OnChange = nullptr; }

TCanvas* TImage::Canvas() {
  // An image without a picture gets one of the control's size, so that there is something to draw
  // on.
  if (!FPicture.HasGraphic()) FPicture.Bitmap()->SetSize(Width(), Height());
  return FPicture.Bitmap()->Canvas();
}

void TImage::SetTransparent(bool Value) {
  if (FTransparent == Value) return;
  FTransparent = Value;
  if (FPicture.HasGraphic()) FPicture.Bitmap()->SetTransparent(Value);
  Invalidate();
}

void TImage::Paint() {
  if (!FPicture.HasGraphic() || FPicture.Bitmap()->Empty()) return;
  TBitmap* B = FPicture.Bitmap();
  if (Stretch)
    ControlCanvas()->CopyRect(ClientRect(), B->Canvas(), TRect{0, 0, B->Width(), B->Height()});
  else
    ControlCanvas()->Draw(0, 0, B);
}

// ---- TLabel --------------------------------------------------------------------------------

TLabel::TLabel(TComponent* AOwner) : TGraphicControl(AOwner) {
  SetParentColor(true);
  SetBounds(0, 0, 65, 13);
}

void TLabel::SetCaption(const std::string& Value) {
  TGraphicControl::SetCaption(Value);
  AdjustBounds();
}

void TLabel::SetAutoSize(bool Value) {
  FAutoSize = Value;
  AdjustBounds();
}

void TLabel::SetTransparent(bool Value) {
  FTransparent = Value;
  Invalidate();
}

void TLabel::SetAlignment(TAlignment Value) {
  FAlignment = Value;
  Invalidate();
}

void TLabel::SetWordWrap(bool Value) {
  FWordWrap = Value;
  AdjustBounds();
  // Needed even after AdjustBounds, because the lines can change while the bounds stay the same.
  Invalidate();
}

// Measuring and painting both get their lines here, so the height that is set matches the lines
// drawn. Without wrapping only the breaks in the caption count.
std::vector<std::string> TLabel::LinesFor(TCanvas& Measure) {
  if (!FWordWrap) return SplitLines(Caption());
  return WrapLines(Caption(), Width(), [&Measure](const std::string& S) { return Measure.TextWidth(S); });
}

std::vector<std::string> TLabel::Lines() {
  TCanvas Measure;
  Measure.Font = EffectiveFont();
  return LinesFor(Measure);
}

void TLabel::AdjustBounds() {
  // Noted even when the size is left alone, so that PrePaint compares with the last font seen.
  FMeasuredFont = EffectiveFont();
  if (!FAutoSize) return;
  TCanvas Measure;
  Measure.Font = FMeasuredFont;
  int W = 0, LineH = Measure.TextHeight("");
  std::vector<std::string> Lines = LinesFor(Measure);
  for (const std::string& L : Lines) W = std::max(W, Measure.TextWidth(L));
  // A wrapping label keeps its width.
  if (FWordWrap) W = Width();
  SetBounds(Left(), Top(), W, LineH * static_cast<int>(Lines.size()));
}

void TLabel::PrePaint() {
  // A font changed through Font() or on a parent is not reported to the label, so the difference
  // is looked for here.
  if (FAutoSize && !(EffectiveFont() == FMeasuredFont)) AdjustBounds();
}

void TLabel::Paint() {
  TCanvas* C = ControlCanvas();
  if (!FTransparent) {
    C->Brush.Color = Color();
    C->FillRect(ClientRect());
  }
  C->Brush.Style = bsClear;
  int LineH = C->TextHeight("");
  std::vector<std::string> Lines = LinesFor(*C);
  for (std::size_t i = 0; i < Lines.size(); ++i) {
    int X = 0;
    if (FAlignment != taLeftJustify) {
      // In a label 100 wide, a line of 60 leaves 40: it starts at 20 when centred and at 40 when
      // right-justified. A line too wide makes this negative and sticks out on both sides, or on
      // the left.
      int Free = Width() - C->TextWidth(Lines[i]);
      X = FAlignment == taCenter ? Free / 2 : Free;
    }
    C->TextOut(X, static_cast<int>(i) * LineH, Lines[i]);
  }
}

// ---- TSurfaceView --------------------------------------------------------------------------

TSurfaceView::TSurfaceView(TComponent* AOwner) : TCustomControl(AOwner) { SetColor(clBlack); }

namespace {

// Copies Source's pixels to (X, Y) of Target, both 32-bit xRGB or ARGB, clipped to Target,
// every pixel made opaque.
void CopyOpaque(SDL_Surface* Source, SDL_Surface* Target, int X, int Y) {
  SDL_Rect D{X, Y, Source->w, Source->h}, Whole{0, 0, Target->w, Target->h}, C;
  if (!SDL_IntersectRect(&D, &Whole, &C)) return;
  // What the clipping cut off at the left and top is skipped in the source too: with X = -5 the
  // copy starts at source column 5.
  const int Sx = C.x - X, Sy = C.y - Y;
  for (int Row = 0; Row < C.h; ++Row) {
    // __restrict promises that the two surfaces share no pixels; they must not be the same one.
    const std::uint32_t* __restrict S =
        reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(Source->pixels) +
                                               static_cast<std::size_t>(Sy + Row) * Source->pitch) +
        Sx;
    std::uint32_t* __restrict T =
        reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(Target->pixels) +
                                         static_cast<std::size_t>(C.y + Row) * Target->pitch) +
        C.x;
    // The top byte of an xRGB pixel has no meaning, so it is filled rather than copied.
    for (int I = 0; I < C.w; ++I) T[I] = 0xFF000000u | S[I];
  }
}

bool Plain32(const SDL_Surface* S) {
  // The two formats keep red, green and blue in the same bits and differ only in the top byte, so
  // CopyOpaque can treat them alike.
  return S->format->format == SDL_PIXELFORMAT_ARGB8888 || S->format->format == SDL_PIXELFORMAT_RGB888;
}

}  // namespace

void TSurfaceView::Present(SDL_Surface* Source) {
  // The new frame replaces the last one, so that one need not be fetched back from the window's
  // picture.
  FPictureInBack = false;
  if (!Source) {
    FPicture.reset();
    Repaint();
    return;
  }
  if (!FPicture || FPicture->w != Source->w || FPicture->h != Source->h)
    FPicture = CreateARGBSurface(Source->w, Source->h, clBlack);
  // A frame that nothing covers goes straight onto the window's picture: only its own
  // rectangle is copied to the screen, and nothing beneath it is painted again. The
  // control's own copy is taken from there only when a repaint needs it.
  TForm* F = ParentForm();
  SDL_Surface* Back = F ? F->BackSurface() : nullptr;
  // The short way needs a frame that fills the control, or old pixels would stay beside it, and a
  // control that shows with nothing above it, or the frame would overwrite its neighbours.
  // FPicture was already made above, since Picture needs somewhere to copy the frame back to.
  if (Back && Plain32(Back) && Plain32(Source) && !SDL_MUSTLOCK(Source) && Source->w >= Width() &&
      Source->h >= Height() && Showing() && !Covered()) {
    TPoint O = ClientOrigin();
    CopyOpaque(Source, Back, O.X, O.Y);
    FPictureInBack = true;
    F->PresentRect(SDL_Rect{O.X, O.Y, Width(), Height()});
    F->Update();
    return;
  }
  if (Plain32(Source) && !SDL_MUSTLOCK(Source)) {
    // The control keeps its own copy here, and Repaint then paints it together with whatever
    // covers it.
    CopyOpaque(Source, FPicture.get(), 0, 0);
  } else {
    SDL_BlendMode Mode;
    SDL_GetSurfaceBlendMode(Source, &Mode);
    SDL_SetSurfaceBlendMode(Source, SDL_BLENDMODE_NONE);
    SDL_BlitSurface(Source, nullptr, FPicture.get(), nullptr);
    SDL_SetSurfaceBlendMode(Source, Mode);
  }
  Repaint();
}

SDL_Surface* TSurfaceView::Picture() const {
  // The last frame went straight onto the window's picture: copy it back before anything
  // paints over it there.
  if (FPictureInBack && FPicture) {
    // Cleared first, so the copy is made once per frame; later calls return FPicture as it is.
    FPictureInBack = false;
    TForm* F = ParentForm();
    if (SDL_Surface* Back = F ? F->BackSurface() : nullptr) {
      TPoint O = ClientOrigin();
      SDL_Rect From{O.X, O.Y, Width(), Height()};
      SDL_Rect To{0, 0, Width(), Height()};
      SDL_BlitSurface(Back, &From, FPicture.get(), &To);
    }
  }
  return FPicture.get();
}

// Called for its effect, not its result: the frame has to be saved before painting starts.
void TSurfaceView::PrePaint() { Picture(); }

bool TSurfaceView::Covered() const {
  // Any visible control drawn after this one (or after one of its parents) that overlaps it.
  const TControl* Self = this;
  TPoint SelfOrigin = ClientOrigin();
  SDL_Rect Mine{SelfOrigin.X, SelfOrigin.Y, Width(), Height()};
  // At each level Self is this control or the parent that holds it, and its siblings there are
  // compared with this control's rectangle. So a panel that overlaps the parent counts as well.
  for (const TWinControl* P = Parent(); P; Self = P, P = P->Parent()) {
    bool After = false;
    // Windowed controls paint after the others: a plain control never covers a windowed one.
    for (int I = 0; I < P->ControlCount(); ++I) {
      const TControl* C = P->Controls(I);
      if (C == Self) {
        After = true;
        continue;
      }
      if (!C->Visible()) continue;
      // A windowed Self is covered only by windowed siblings later in the list; a plain one by any
      // windowed sibling and by later plain ones.
      const bool Later = Self->IsWindowed() ? (C->IsWindowed() && After) : (C->IsWindowed() || After);
      if (!Later) continue;
      TPoint O = C->ClientOrigin();
      SDL_Rect Theirs{O.X, O.Y, C->Width(), C->Height()};
      // Only rectangles are compared. A shaped control that leaves the view free still counts as
      // covering it, which merely sends Present the longer way.
      if (SDL_HasIntersection(&Mine, &Theirs)) return true;
    }
  }
  return false;
}

void TSurfaceView::EraseBackground(TCanvas& C) {
  // The frame covers the whole control: nothing to erase beneath it.
  if (FPicture && FPicture->w >= Width() && FPicture->h >= Height()) return;
  // Without a frame, or with one smaller than the control, the uncovered part needs the background
  // colour.
  TCustomControl::EraseBackground(C);
}

void TSurfaceView::Paint() {
  // The frame is drawn unscaled from the top left corner. Without one, only the background shows.
  if (SDL_Surface* P = Picture()) ControlCanvas()->DrawSurface(0, 0, P);
}
