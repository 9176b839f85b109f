/*
 * Times and draws the tip for the control under the pointer. Hover notes the control and sets a
 * due time; Timers, called again and again, shows the hint when due and later hides it.
 * THintWindow keeps the drawn picture at logical size, so an expose event can repaint it without
 * laying out the text again.
 */
#include "vclhints.h"

#include <algorithm>
#include <vector>

#include "vclforms.h"
#include "vclscale.h"

namespace {

// Without a '|', find gives npos and the whole hint is kept; "Open|Opens a file" gives "Open".
std::string ShortHint(const std::string& Hint) { return Hint.substr(0, Hint.find('|')); }

}  // namespace

// The tool tip: a small borderless window with the hint text on the tool tip colour, drawn at
// 1x and magnified as the forms are.
class THintWindow {
 public:
  // (X, Y): the top-left corner on the screen.
  void Show(const std::string& Text, int X, int Y, int Scale) {
    FScale = Scale;
    TCanvas C;
    C.Font = Screen->HintFont;
    std::vector<std::string> Lines = SplitLines(Text);
    int LineH = C.TextHeight(""), TextW = 0;
    for (const std::string& L : Lines) TextW = std::max(TextW, C.TextWidth(L));
    const int LogicalW = TextW + 8, LogicalH = LineH * static_cast<int>(Lines.size()) + 4;
    const int W = LogicalW * Scale, H = LogicalH * Scale;
    // Keep the tip on the screen of the pointer.
    SDL_Rect B;
    if (Application->Windows().ScreenAreaAt(SDL_Point{X, Y}, true, B)) {
      // The inner max keeps the upper limit from falling below the lower one, which std::clamp
      // requires; a tip wider than the area starts at its left edge.
      X = std::clamp(X, B.x, std::max(B.x, B.x + B.w - W));
      Y = std::clamp(Y, B.y, std::max(B.y, B.y + B.h - H));
    }
    if (!FWindow) {
      try {
        FWindow = Application->Windows().Create(TWindowKind::ToolTip, W, H, false);
      } catch (const std::exception&) {
        // No tip where no window can be made; the hint is simply not shown.
      }
    }
    if (FWindow) {
      FWindow->SetSize(W, H);
      FWindow->SetPosition(X, Y);
    }
    FText = Text;
    FPicture = CreateARGBSurface(LogicalW, LogicalH, clInfoBk);
    C.SetTarget(FPicture.get(), 0, 0, SDL_Rect{0, 0, LogicalW, LogicalH});
    C.Brush.Color = clBlack;
    C.FrameRect(TRect{0, 0, LogicalW, LogicalH});
    C.Brush.Style = bsClear;
    C.Font.SetColor(clInfoText);
    for (std::size_t i = 0; i < Lines.size(); ++i) C.TextOut(4, 2 + static_cast<int>(i) * LineH, Lines[i]);
    // Set even without a window, so the hint still counts as showing and its times run on; Present
    // also needs it set first.
    FVisible = true;
    if (!FWindow) return;
    FWindow->Show();
    Present();
  }

  void Hide() {
    if (FWindow && FVisible) FWindow->Hide();
    FVisible = false;
  }

  void Present() {
    if (!FWindow || !FVisible || !FPicture) return;
    SDL_Surface* S = FWindow->Surface();
    if (!S) return;
    SDL_SetSurfaceBlendMode(FPicture.get(), SDL_BLENDMODE_NONE);
    SDL_Rect Done = MagnifyRect(FPicture.get(), SDL_Rect{0, 0, FPicture->w, FPicture->h}, S, FScale);
    if (Done.w > 0 && Done.h > 0) FWindow->Update(Done);
  }

  bool Visible() const { return FVisible; }
  const std::string& Text() const { return FText; }
  SDL_Window* Window() const { return FWindow ? FWindow->Handle() : nullptr; }
  Uint32 WindowID() const { return FWindow ? FWindow->ID() : 0; }

 private:
  std::unique_ptr<TNativeWindow> FWindow;
  SurfacePtr FPicture;
  std::string FText;
  bool FVisible = false;
  int FScale = 1;
};

THints::THints() = default;

// Defined here because unique_ptr needs the complete THintWindow to delete it.
THints::~THints() = default;

void THints::Hover(TControl* Control, bool Enabled, int Pause, int ShortPause) {
  // Moving within one control neither restarts the pause nor brings back a hint that has timed out
  // or been cancelled.
  if (Control == FControl) return;
  // Read before Cancel, which hides the tip and would make every hint wait the long pause.
  bool WasShowing = Showing();
  Cancel();
  FControl = Control;
  if (!Enabled || !Control || !Control->ShowHint() || ShortHint(Control->Hint()).empty()) return;
  FPending = true;
  FShowAt = SDL_GetTicks() + static_cast<Uint32>(WasShowing ? ShortPause : Pause);
}

void THints::ShowNow(int HidePause) {
  if (!FControl) return;
  // The hint is read afresh, as it may have changed during the pause.
  std::string Text = ShortHint(FControl->Hint());
  TForm* F = FControl->ParentForm();
  if (Text.empty() || !F || !F->PointerInside()) return;
  // Below the pointer, clear of the cursor picture, at the distance the form's scale makes it.
  const int Scale = Application->Scale();
  TPoint At = F->ClientToScreen(F->PointerPos());
  if (!FWindow) FWindow = std::make_unique<THintWindow>();
  FWindow->Show(Text, At.X, At.Y + 20 * Scale, Scale);
  FHideAt = SDL_GetTicks() + static_cast<Uint32>(HidePause);
}

int THints::Timers(int HidePause) {
  Uint32 Now = SDL_GetTicks();
  // SDL_TICKS_PASSED compares by signed difference, so the times still work when the tick counter
  // wraps.
  if (FPending && SDL_TICKS_PASSED(Now, FShowAt)) {
    FPending = false;
    ShowNow(HidePause);
  }
  if (Showing() && SDL_TICKS_PASSED(Now, FHideAt)) FWindow->Hide();
  if (FPending) return static_cast<int>(FShowAt - Now);
  if (Showing()) return static_cast<int>(FHideAt - Now);
  return -1;
}

void THints::Cancel() {
  if (FWindow) FWindow->Hide();
  FPending = false;
}

void THints::ControlGone(TControl* Control) {
  // A kept pointer would dangle, and a new control at the same address would pass for the old one
  // in Hover.
  if (Control == FControl) {
    Cancel();
    FControl = nullptr;
  }
}

void THints::Close() {
  FWindow.reset();
  FControl = nullptr;
}

bool THints::Showing() const { return FWindow && FWindow->Visible(); }

// FNoText gives the returned reference something lasting to refer to.
const std::string& THints::Text() const { return Showing() ? FWindow->Text() : FNoText; }

SDL_Window* THints::Window() const { return FWindow ? FWindow->Window() : nullptr; }

bool THints::Owns(Uint32 WindowID) const { return FWindow && WindowID == FWindow->WindowID(); }

// The window ID isn't checked here, so callers must pass only the tip's events.
void THints::HandleWindowEvent(const SDL_WindowEvent& E) {
  if (E.event == SDL_WINDOWEVENT_EXPOSED && FWindow) FWindow->Present();
  if (E.event == SDL_WINDOWEVENT_FOCUS_GAINED) FFocused = true;
  if (E.event == SDL_WINDOWEVENT_FOCUS_LOST) FFocused = false;
}
