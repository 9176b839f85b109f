// One canvas for every window: the composed windows, their stacking, focus and pointer
// routing, and the composition of the canvas's picture.
//
// Sections:
//   Composing
//   A composed window
//   The canvas: windows, stacking and focus
//   The canvas: events
#include "vclcanvas.h"

#include <algorithm>
#include <cmath>
#include <cstring>

// ---- Composing -----------------------------------------------------------------------------

void ComposeCanvas(SDL_Surface* Target, const SDL_Rect& R, Uint32 Backdrop,
                   const std::vector<TCanvasLayer>& Layers) {
  // The area is cut to the target first, so a rectangle partly or wholly off the canvas writes no
  // pixel outside it. Layers are painted from first to last, so a later one covers an earlier one.
  SDL_Rect Whole{0, 0, Target->w, Target->h}, Area;
  if (!SDL_IntersectRect(&R, &Whole, &Area)) return;
  auto* Base = static_cast<std::uint8_t*>(Target->pixels);
  auto Row = [&](int Y) {
    // The pitch counts bytes and may exceed four times the width, so the row is found on the byte
    // pointer and only then read as 32-bit pixels.
    return reinterpret_cast<Uint32*>(Base + static_cast<std::size_t>(Y) * Target->pitch);
  };
  for (int Y = Area.y; Y < Area.y + Area.h; ++Y) std::fill_n(Row(Y) + Area.x, Area.w, Backdrop);
  for (const TCanvasLayer& L : Layers) {
    if (!L.Picture) continue;
    SDL_Rect Own{L.X, L.Y, L.Picture->w, L.Picture->h}, Part;
    if (!SDL_IntersectRect(&Own, &Area, &Part)) continue;
    const auto* Src = static_cast<const std::uint8_t*>(L.Picture->pixels);
    for (int Y = Part.y; Y < Part.y + Part.h; ++Y) {
      const int Sy = Y - L.Y;
      const auto* S = reinterpret_cast<const Uint32*>(Src + static_cast<std::size_t>(Sy) * L.Picture->pitch);
      Uint32* T = Row(Y);
      if (!L.Mask) {
        // A canvas column less the layer's X is the picture's column: with L.X = 10, column 12
        // reads column 2. The alpha byte is forced to full, so whatever alpha the picture holds,
        // the canvas stays opaque.
        for (int X = Part.x; X < Part.x + Part.w; ++X) T[X] = S[X - L.X] | 0xFF000000u;
        continue;
      }
      // The mask may be smaller than the picture. Rows below it and columns right of it count as
      // outside the outline and keep what lies underneath, which also keeps the reads within the
      // mask.
      if (Sy >= L.MaskH) continue;
      const std::uint8_t* M = L.Mask + static_cast<std::size_t>(Sy) * L.MaskW;
      const int End = std::min(Part.x + Part.w, L.X + L.MaskW);
      for (int X = Part.x; X < End; ++X)
        if (M[X - L.X]) T[X] = S[X - L.X] | 0xFF000000u;
    }
  }
}

SDL_Point CanvasPixel(int X, int Y, int WindowW, int WindowH, int PixelW, int PixelH) {
  // Without a usable window size there is nothing to divide by, so the point is returned as it
  // came.
  if (WindowW <= 0 || WindowH <= 0 || (WindowW == PixelW && WindowH == PixelH)) return SDL_Point{X, Y};
  // With a window 1000 wide and 1500 pixels, X = 5 gives 7. Rounding down instead of towards zero
  // matters left of or above the canvas: X = -1 gives -2, not -1. Multiplying as double keeps
  // large values from overflowing an int.
  return SDL_Point{static_cast<int>(std::floor(static_cast<double>(X) * PixelW / WindowW)),
                   static_cast<int>(std::floor(static_cast<double>(Y) * PixelH / WindowH))};
}

// ---- A composed window ---------------------------------------------------------------------

class TCanvasWindow : public TNativeWindow {
 public:
  TCanvasWindow(TOneCanvas& Owner, TWindowKind Kind, Uint32 ID, int W, int H)
      : FOwner(Owner), FKind(Kind), FID(ID) {
    MakePicture(W, H);
  }
  // Forget hides the window and needs its Bounds. It runs in the destructor's body, while the
  // picture still exists; the owner must still exist too.
  ~TCanvasWindow() override { FOwner.Forget(this); }

  // Composed windows share the canvas's handle, so windows are told apart by ID() and not by this.
  SDL_Window* Handle() const override { return FOwner.FCanvas; }
  Uint32 ID() const override { return FID; }
  void SetTitle(const std::string& Title) override {
    // The canvas has one title, taken from FTitleWindow; a title set on another window is dropped.
    if (FOwner.FTitleWindow == this) SDL_SetWindowTitle(FOwner.FCanvas, Title.c_str());
  }
  void SetIcon(SDL_Surface* Icon) override {
    if (FOwner.FTitleWindow == this) SDL_SetWindowIcon(FOwner.FCanvas, Icon);
  }
  void SetSize(int W, int H) override {
    W = std::max(W, 1);
    H = std::max(H, 1);
    if (W == FPicture->w && H == FPicture->h) return;
    // The old bounds are read before the picture changes, so that Moved can also recompose the
    // strip a shrinking window uncovers.
    const SDL_Rect Before = Bounds();
    MakePicture(W, H);
    FOwner.Moved(this, Before);
    FOwner.Push(this, SDL_WINDOWEVENT_SIZE_CHANGED, W, H);
  }
  void Size(int& W, int& H) const override {
    W = FPicture->w;
    H = FPicture->h;
  }
  void SetPosition(int X, int Y) override {
    const SDL_Rect Before = Bounds();
    // The centring value is a marker, not a coordinate, and has to be replaced before InView would
    // clamp it like one. On a canvas 1000 wide, a window 300 wide goes to 350.
    if (X == SDL_WINDOWPOS_CENTERED) X = (FOwner.FPixW - FPicture->w) / 2;
    if (Y == SDL_WINDOWPOS_CENTERED) Y = (FOwner.FPixH - FPicture->h) / 2;
    SDL_Point P = FOwner.InView(this, X, Y);
    // Compared after clamping: pushing a window further against the edge it already touches causes
    // no repaint and no event.
    if (P.x == FX && P.y == FY) return;
    FX = P.x;
    FY = P.y;
    FOwner.Moved(this, Before);
    FOwner.Push(this, SDL_WINDOWEVENT_MOVED, FX, FY);
  }
  void Position(int& X, int& Y) const override {
    X = FX;
    Y = FY;
  }
  // Composed windows have no frame of the window system's.
  void SetBordered(bool) override {}
  void SetResizable(bool) override {}

  void Show() override { FOwner.Show(this); }
  void Hide() override { FOwner.Hide(this); }
  // The canvas is minimized in their place (a page has nothing to minimize to; the window
  // then stays as it was).
  void Minimize() override {
    SDL_MinimizeWindow(FOwner.FCanvas);
    if (!(SDL_GetWindowFlags(FOwner.FCanvas) & SDL_WINDOW_MINIMIZED))
      FOwner.Push(this, SDL_WINDOWEVENT_RESTORED);
  }
  void Maximize() override {}
  void Restore() override { SDL_RestoreWindow(FOwner.FCanvas); }
  void Raise() override { FOwner.Raise(this); }
  void Focus() override { FOwner.Focus(this); }
  void SetModalFor(TNativeWindow* Parent) override {
    // A null parent ends the modal relation. A visible window is raised at once, so it does not
    // wait below its parent for the next raise.
    FModalFor = dynamic_cast<TCanvasWindow*>(Parent);
    if (FVisible) FOwner.Raise(this);
  }
  void Pressed() override {
    FOwner.Raise(this);
    FOwner.Focus(this);
  }

  bool Shapeable() const override { return true; }
  bool SetShape(const SDL_Surface* Mask) override {
    // SDL_SetError returns -1, so the comparison yields false: the caller gets a failure with its
    // text in SDL_GetError, and the outline in use stays.
    if (!Mask || Mask->format->BytesPerPixel != 1)
      return SDL_SetError("A window's outline takes one byte a pixel") == 0;
    FMaskW = Mask->w;
    FMaskH = Mask->h;
    // The outline is copied into rows packed without the surface's pitch, each byte 0 or 1, so
    // Holds and ComposeCanvas can both index it as Y * width + X, and the caller's surface is not
    // needed afterwards.
    FMask.assign(static_cast<std::size_t>(FMaskW) * FMaskH, 0);
    for (int Y = 0; Y < FMaskH; ++Y) {
      const auto* S =
          static_cast<const std::uint8_t*>(Mask->pixels) + static_cast<std::size_t>(Y) * Mask->pitch;
      for (int X = 0; X < FMaskW; ++X) FMask[static_cast<std::size_t>(Y) * FMaskW + X] = S[X] ? 1 : 0;
    }
    FShaped = true;
    // Drawing never leaves the picture's rectangle, so Bounds covers the old outline as well as
    // the new one.
    if (FVisible) FOwner.Compose(Bounds());
    return true;
  }

  SDL_Surface* Surface() override { return FPicture.get(); }
  void Update(const SDL_Rect& R) override {
    // What a hidden window draws stays in its picture and reaches the canvas when the window is
    // shown.
    if (!FVisible) return;
    SDL_Rect Own{0, 0, FPicture->w, FPicture->h}, Part;
    if (!SDL_IntersectRect(&R, &Own, &Part)) return;
    // R is in the window's own pixels; adding the window's place turns it into canvas pixels.
    FOwner.Compose(SDL_Rect{Part.x + FX, Part.y + FY, Part.w, Part.h});
  }

  bool SetHitTest(SDL_HitTest, void*) override { return false; }
  // Turning capture on takes it over from another window. Turning it off counts only for the
  // holder, so a late release cannot end another window's capture.
  void CaptureMouse(bool On) override {
    if (On)
      FOwner.FCapture = this;
    else if (FOwner.FCapture == this)
      FOwner.FCapture = nullptr;
  }
  // In canvas pixels, the same units as Position, not relative to this window.
  SDL_Point Pointer() const override { return FOwner.FPointer; }
  bool ScreenArea(bool Usable, SDL_Rect& Area) const override {
    return FOwner.ScreenAreaAt(SDL_Point{FX, FY}, Usable, Area);
  }
  bool ScreenDpi(float& Dpi) const override { return SDL_GetDisplayDPI(0, &Dpi, nullptr, nullptr) == 0; }

  SDL_Rect Bounds() const { return SDL_Rect{FX, FY, FPicture->w, FPicture->h}; }
  bool Holds(SDL_Point P) const {
    // Tooltips never take the pointer; it goes to the window beneath them.
    if (!FVisible || FKind == TWindowKind::ToolTip) return false;
    const int X = P.x - FX, Y = P.y - FY;
    if (X < 0 || Y < 0 || X >= FPicture->w || Y >= FPicture->h) return false;
    if (!FShaped) return true;
    // The mask's limits are tested before it is indexed, as it may be smaller than the picture. A
    // point outside the outline is not held, so WindowAt goes on to the window below.
    return X < FMaskW && Y < FMaskH && FMask[static_cast<std::size_t>(Y) * FMaskW + X] != 0;
  }
  // The layer borrows the picture and the mask. SetSize and SetShape replace them, so a layer is
  // for immediate use, as in Compose.
  TCanvasLayer Layer() const {
    TCanvasLayer L;
    L.Picture = FPicture.get();
    if (FShaped) {
      L.Mask = FMask.data();
      L.MaskW = FMaskW;
      L.MaskH = FMaskH;
    }
    L.X = FX;
    L.Y = FY;
    return L;
  }

  TOneCanvas& FOwner;
  TWindowKind FKind;
  Uint32 FID;
  SurfacePtr FPicture;
  // Means something only while FShaped is true; FMaskW and FMaskH are its own size, which SetSize
  // does not change.
  std::vector<std::uint8_t> FMask;
  int FMaskW = 0, FMaskH = 0;
  bool FShaped = false;
  bool FVisible = false;
  // The top left corner in canvas pixels.
  int FX = 0, FY = 0;
  // The window this one must stay above, not owned. Forget clears it when that window goes, so it
  // does not dangle.
  TCanvasWindow* FModalFor = nullptr;

 private:
  // A new picture keeps what the old one showed where both reach.
  void MakePicture(int W, int H) {
    // The new picture is complete before it replaces the old one, so a failed creation throws and
    // leaves the window with the picture it had.
    SurfacePtr New(SDL_CreateRGBSurfaceWithFormat(0, W, H, 32, SDL_PIXELFORMAT_ARGB8888));
    if (!New) throw Exception(std::string("Cannot create a window: ") + SDL_GetError());
    SDL_FillRect(New.get(), nullptr, 0xFF000000u);
    if (FPicture) {
      // Without blending, the pixels are copied as they are; with it, the old picture's alpha
      // would mix them with the black fill.
      SDL_SetSurfaceBlendMode(FPicture.get(), SDL_BLENDMODE_NONE);
      SDL_BlitSurface(FPicture.get(), nullptr, New.get(), nullptr);
    }
    FPicture = std::move(New);
  }
};

// ---- The canvas: windows, stacking and focus -----------------------------------------------

TOneCanvas::TOneCanvas() : FPage(MakeCanvasPage()) {}

TOneCanvas::~TOneCanvas() {
  for (TCanvasWindow* W : FStack) W->FModalFor = nullptr;
  if (FCanvas) SDL_DestroyWindow(FCanvas);
}

Uint32 TOneCanvas::Backdrop() const { return FPage->Backdrop(); }

// Called by Create for the first window. The canvas starts hidden and appears with the first
// window shown, through ShowCanvas.
void TOneCanvas::MakeCanvas(int W, int H) {
  FPage->Prepare();
  SDL_Rect Usable{0, 0, W, H};
  // When the display's bounds cannot be read, the canvas is at least 640 by 480: a first window of
  // 300 by 700 gives 640 by 700.
  if (SDL_GetDisplayUsableBounds(0, &Usable) != 0)
    Usable = SDL_Rect{0, 0, std::max(W, 640), std::max(H, 480)};
  // The page decides the canvas's size in the browser (its style sizes the canvas element);
  // on the desktop the canvas opens over the usable part of the screen.
  FCanvas = SDL_CreateWindow("", Usable.x, Usable.y, Usable.w, Usable.h,
                             SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!FCanvas) throw Exception(std::string("Cannot create a window: ") + SDL_GetError());
  ReadSize();
}

// FPixW and FPixH are real pixels, which can outnumber the window's units on a high-density
// display. A change of size starts an empty FComposed, so ShowCanvas and Resized both compose the
// whole canvas afterwards.
void TOneCanvas::ReadSize() {
  int W = 0, H = 0;
  SDL_GetWindowSizeInPixels(FCanvas, &W, &H);
  W = std::max(W, 1);
  H = std::max(H, 1);
  if (FComposed && W == FPixW && H == FPixH) return;
  FPixW = W;
  FPixH = H;
  FComposed.reset(SDL_CreateRGBSurfaceWithFormat(0, W, H, 32, SDL_PIXELFORMAT_ARGB8888));
  if (!FComposed) throw Exception(std::string("Cannot create the canvas: ") + SDL_GetError());
}

std::unique_ptr<TNativeWindow> TOneCanvas::Create(TWindowKind Kind, int W, int H, bool) {
  if (!FCanvas) MakeCanvas(W, H);
  // The caller owns the window; FStack only holds a plain pointer to it, which Forget takes out
  // when the window is destroyed.
  auto Made = std::make_unique<TCanvasWindow>(*this, Kind, FNextID++, std::max(W, 1), std::max(H, 1));
  TCanvasWindow* C = Made.get();
  // A window larger than the canvas gets a negative place here, such as -80 for 800 on 640; InView
  // brings it to 0 when it is shown.
  C->FX = (FPixW - W) / 2;
  C->FY = (FPixH - H) / 2;
  if (Kind == TWindowKind::ToolTip) {
    FStack.push_back(C);
  } else {
    // FStack runs from bottom to top with the tooltips together at its end. A new window goes just
    // before the first tooltip, or at the end if there is none; Raise keeps the same order.
    auto FirstTip = std::find_if(FStack.begin(), FStack.end(),
                                 [](const TCanvasWindow* S) { return S->FKind == TWindowKind::ToolTip; });
    FStack.insert(FirstTip, C);
    // The canvas takes the title and icon of the program's first window, its main one.
    if (!FTitleWindow) FTitleWindow = C;
  }
  return Made;
}

void TOneCanvas::Forget(TCanvasWindow* W) {
  // Hiding comes first, while W can still be used: it passes the focus on and repaints what W
  // covered. The pointers cleared below would otherwise refer to a destroyed window.
  if (W->FVisible) Hide(W);
  FStack.erase(std::remove(FStack.begin(), FStack.end(), W), FStack.end());
  for (TCanvasWindow* S : FStack)
    if (S->FModalFor == W) S->FModalFor = nullptr;
  if (FFocus == W) FFocus = nullptr;
  if (FHover == W) FHover = nullptr;
  if (FGrab == W) FGrab = nullptr;
  if (FCapture == W) FCapture = nullptr;
  // The next window created that is no tooltip takes over the title and icon; those already there
  // do not.
  if (FTitleWindow == W) FTitleWindow = nullptr;
}

TCanvasWindow* TOneCanvas::Find(Uint32 ID) const {
  for (TCanvasWindow* W : FStack)
    if (W->FID == ID) return W;
  return nullptr;
}

// The visible windows' IDs from bottom to top.
std::vector<Uint32> TOneCanvas::Stacking() const {
  std::vector<Uint32> IDs;
  for (const TCanvasWindow* W : FStack)
    if (W->FVisible) IDs.push_back(W->FID);
  return IDs;
}

Uint32 TOneCanvas::FocusID() const { return FFocus ? FFocus->FID : 0; }

void TOneCanvas::Raise(TCanvasWindow* W) {
  // A window not in the stack is left alone.
  auto It = std::find(FStack.begin(), FStack.end(), W);
  if (It == FStack.end()) return;
  FStack.erase(It);
  auto Top = W->FKind == TWindowKind::ToolTip
                 ? FStack.end()
                 : std::find_if(FStack.begin(), FStack.end(),
                                [](const TCanvasWindow* S) { return S->FKind == TWindowKind::ToolTip; });
  // With A, B, D from the bottom and D modal for A, raising A first gives B, D, A; the loop then
  // raises D, giving B, A, D. It walks a copy because each Raise reorders FStack. A chain of modal
  // windows is followed by recursion, so it must not lead back to its start.
  FStack.insert(Top, W);
  // A window modal for this one stays above it.
  for (TCanvasWindow* S : std::vector<TCanvasWindow*>(FStack))
    if (S->FModalFor == W && S->FVisible && S != W) Raise(S);
  // A hidden window only changes its place in the stack; there is nothing to repaint.
  if (!W->FVisible) return;
  Compose(W->Bounds());
  RefreshPointer();
}

void TOneCanvas::Focus(TCanvasWindow* W) {
  if (!W->FVisible || W->FKind == TWindowKind::ToolTip || FFocus == W) return;
  TCanvasWindow* Old = FFocus;
  FFocus = W;
  // While the canvas lacks the keyboard, the choice is only remembered. Route announces it once
  // the canvas gains the focus.
  if (!FCanvasFocused) return;
  if (Old) Push(Old, SDL_WINDOWEVENT_FOCUS_LOST);
  Push(W, SDL_WINDOWEVENT_FOCUS_GAINED);
}

// Leaves FFocus as it is when no window qualifies, so callers that need it empty clear it first,
// as Hide does.
void TOneCanvas::FocusTopmost() {
  for (auto It = FStack.rbegin(); It != FStack.rend(); ++It)
    if ((*It)->FVisible && (*It)->FKind != TWindowKind::ToolTip) {
      Focus(*It);
      return;
    }
}

void TOneCanvas::ShowCanvas() {
  if (FCanvasShown) return;
  // Set before composing, since Compose does nothing until the canvas is shown. The size is read
  // again because showing the window may have changed it.
  FCanvasShown = true;
  SDL_ShowWindow(FCanvas);
  ReadSize();
  Compose(SDL_Rect{0, 0, FPixW, FPixH});
}

void TOneCanvas::Show(TCanvasWindow* W) {
  if (W->FVisible) return;
  // Placed before the canvas had its size, it comes into view now.
  SDL_Point P = InView(W, W->FX, W->FY);
  if (P.x != W->FX || P.y != W->FY) {
    W->FX = P.x;
    W->FY = P.y;
    Push(W, SDL_WINDOWEVENT_MOVED, W->FX, W->FY);
  }
  // Set before the calls below: Raise would not paint a hidden window, and Focus would refuse it.
  W->FVisible = true;
  ShowCanvas();
  Push(W, SDL_WINDOWEVENT_SHOWN);
  Raise(W);
  if (W->FKind != TWindowKind::ToolTip) Focus(W);
  RefreshPointer();
}

void TOneCanvas::Hide(TCanvasWindow* W) {
  if (!W->FVisible) return;
  // Cleared first, so that the search for a new focus, the pointer lookup and the repaint below
  // all pass over W.
  W->FVisible = false;
  if (FHover == W) {
    Push(W, SDL_WINDOWEVENT_LEAVE);
    FHover = nullptr;
  }
  // With the grab gone, the release of a button still held goes to the capturing window or to the
  // one under the pointer.
  if (FGrab == W) FGrab = nullptr;
  if (FCapture == W) FCapture = nullptr;
  Push(W, SDL_WINDOWEVENT_HIDDEN);
  if (FFocus == W) {
    // Emptied before FocusTopmost, so that Focus sees no old window and does not announce the loss
    // a second time.
    FFocus = nullptr;
    if (FCanvasFocused) Push(W, SDL_WINDOWEVENT_FOCUS_LOST);
    FocusTopmost();
  }
  Compose(W->Bounds());
  RefreshPointer();
}

void TOneCanvas::Moved(TCanvasWindow* W, const SDL_Rect& Before) {
  if (!W->FVisible) return;
  SDL_Rect Now = W->Bounds(), Both;
  // One rectangle around both places: a window 100 wide moved from 0 to 50 repaints columns 0 to
  // 149, the uncovered part included.
  SDL_UnionRect(&Before, &Now, &Both);
  Compose(Both);
  RefreshPointer();
}

void TOneCanvas::RefreshPointer() {
  // Finds the window under a resting pointer after windows moved, appeared or went. During a press
  // or a capture the pointer belongs to one window, so nothing changes until that ends.
  if (!FPointerIn || FGrab || FCapture) return;
  TCanvasWindow* Now = WindowAt(FPointer);
  if (Now == FHover) return;
  if (FHover) Push(FHover, SDL_WINDOWEVENT_LEAVE);
  FHover = Now;
  if (!Now) return;
  Push(Now, SDL_WINDOWEVENT_ENTER);
  // The pointer itself has not moved, so a motion event is made for the window now under it, in
  // its own coordinates. It carries that window's ID, so Route passes it on without converting it
  // again.
  SDL_Event E{};
  E.type = SDL_MOUSEMOTION;
  E.motion.timestamp = SDL_GetTicks();
  E.motion.windowID = Now->FID;
  E.motion.state = SDL_GetMouseState(nullptr, nullptr);
  E.motion.x = FPointer.x - Now->FX;
  E.motion.y = FPointer.y - Now->FY;
  SDL_PushEvent(&E);
}

SDL_Point TOneCanvas::InView(const TCanvasWindow* W, int X, int Y) const {
  // On a canvas 800 wide, a window of 300 may start at 0 to 500, so 700 becomes 500. One larger
  // than the canvas goes to 0; std::clamp must not be given an upper limit below the lower one.
  auto Keep = [](int V, int Size, int Room) { return Size <= Room ? std::clamp(V, 0, Room - Size) : 0; };
  return SDL_Point{Keep(X, W->FPicture->w, FPixW), Keep(Y, W->FPicture->h, FPixH)};
}

TCanvasWindow* TOneCanvas::WindowAt(SDL_Point P) const {
  // From the top of the stack down, so the uppermost window holding the point wins.
  for (auto It = FStack.rbegin(); It != FStack.rend(); ++It)
    if ((*It)->Holds(P)) return *It;
  return nullptr;
}

// To the windows the whole canvas is the screen, wherever they stand and whether or not the usable
// part is asked for.
bool TOneCanvas::ScreenAreaAt(SDL_Point, bool, SDL_Rect& Area) const {
  if (!FCanvas) return false;
  Area = SDL_Rect{0, 0, FPixW, FPixH};
  return true;
}

void TOneCanvas::Compose(const SDL_Rect& R) {
  // Before the canvas is shown nothing is composed; ShowCanvas then does the whole picture at
  // once.
  if (!FCanvas || !FCanvasShown || !FComposed) return;
  SDL_Rect Whole{0, 0, FPixW, FPixH}, Area;
  if (!SDL_IntersectRect(&R, &Whole, &Area)) return;
  std::vector<TCanvasLayer> Layers;
  for (const TCanvasWindow* W : FStack)
    if (W->FVisible) Layers.push_back(W->Layer());
  ComposeCanvas(FComposed.get(), Area, FPage->Backdrop(), Layers);
  FPage->Put(FCanvas, FComposed.get(), Area);
}

void TOneCanvas::Resized() {
  const int OldW = FPixW, OldH = FPixH;
  ReadSize();
  // The windows keep their places from the canvas's centre, and stay in view.
  for (TCanvasWindow* W : FStack) {
    // From 800 to 1000 wide, a window at 100 moves to 100 + 500 - 400 = 200. Halving each width by
    // itself keeps small steps from being lost: 800 to 801 to 802 adds 0 and then 1, while halving
    // each difference would add nothing. Hidden windows move too.
    SDL_Point P = InView(W, W->FX + FPixW / 2 - OldW / 2, W->FY + FPixH / 2 - OldH / 2);
    if (P.x == W->FX && P.y == W->FY) continue;
    W->FX = P.x;
    W->FY = P.y;
    Push(W, SDL_WINDOWEVENT_MOVED, W->FX, W->FY);
  }
  Compose(SDL_Rect{0, 0, FPixW, FPixH});
  if (OnScreenChanged) OnScreenChanged();
}

// ---- The canvas: events --------------------------------------------------------------------

void TOneCanvas::Push(TCanvasWindow* W, Uint8 Event, int Data1, int Data2) {
  SDL_Event E{};
  E.type = SDL_WINDOWEVENT;
  E.window.timestamp = SDL_GetTicks();
  E.window.windowID = W->FID;
  E.window.event = Event;
  E.window.data1 = Data1;
  E.window.data2 = Data2;
  SDL_PushEvent(&E);
}

SDL_Point TOneCanvas::ToPixel(int X, int Y) const {
  int W = 0, H = 0;
  SDL_GetWindowSize(FCanvas, &W, &H);
  return CanvasPixel(X, Y, W, H, FPixW, FPixH);
}

// Delivers at once instead of queueing, so a window learns that the pointer entered before it gets
// the motion or press that brought it.
void TOneCanvas::SetHover(TCanvasWindow* W, const std::function<void(const SDL_Event&)>& Deliver) {
  if (W == FHover) return;
  if (FHover) {
    SDL_Event E{};
    E.type = SDL_WINDOWEVENT;
    E.window.windowID = FHover->FID;
    E.window.event = SDL_WINDOWEVENT_LEAVE;
    // Cleared before the delivery: a handler that hides this window then finds it no longer
    // hovered, and Hide queues no second leave event.
    FHover = nullptr;
    Deliver(E);
  }
  FHover = W;
  if (W) {
    SDL_Event E{};
    E.type = SDL_WINDOWEVENT;
    E.window.windowID = W->FID;
    E.window.event = SDL_WINDOWEVENT_ENTER;
    Deliver(E);
  }
}

void TOneCanvas::Route(const SDL_Event& Event, const std::function<void(const SDL_Event&)>& Deliver) {
  // Zero stands for no canvas, and the tests below check for it so that an event with window ID 0
  // is not mistaken for the canvas's.
  const Uint32 CanvasID = FCanvas ? SDL_GetWindowID(FCanvas) : 0;
  SDL_Event E = Event;
  switch (E.type) {
    case SDL_MOUSEMOTION: {
      if (E.motion.windowID != CanvasID || !CanvasID) {
        // Already a composed window's (made by the program itself): only the pointer's
        // place is taken from it.
        if (TCanvasWindow* W = Find(E.motion.windowID))
          FPointer = SDL_Point{E.motion.x + W->FX, E.motion.y + W->FY};
        Deliver(E);
        return;
      }
      const SDL_Point P = ToPixel(E.motion.x, E.motion.y);
      const SDL_Point Rel = ToPixel(E.motion.xrel, E.motion.yrel);
      FPointer = P;
      FPointerIn = true;
      // A held button comes before a capture, and a capture before the window under the pointer,
      // so a drag goes on beyond the window's edge.
      TCanvasWindow* Target = FGrab ? FGrab : FCapture ? FCapture : WindowAt(P);
      // The hovered window does not change while a button is held. Under a capture, only the
      // capturing window can be hovered, and only while the pointer is over it.
      if (!FGrab) SetHover(FCapture ? (WindowAt(P) == FCapture ? FCapture : nullptr) : Target, Deliver);
      if (!Target) return;
      E.motion.windowID = Target->FID;
      E.motion.x = P.x - Target->FX;
      E.motion.y = P.y - Target->FY;
      E.motion.xrel = Rel.x;
      E.motion.yrel = Rel.y;
      Deliver(E);
      return;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      const bool Down = E.type == SDL_MOUSEBUTTONDOWN;
      if (E.button.windowID != CanvasID || !CanvasID) {
        if (TCanvasWindow* W = Find(E.button.windowID))
          FPointer = SDL_Point{E.button.x + W->FX, E.button.y + W->FY};
        Deliver(E);
        return;
      }
      const SDL_Point P = ToPixel(E.button.x, E.button.y);
      FPointer = P;
      TCanvasWindow* Target = FGrab ? FGrab : FCapture ? FCapture : WindowAt(P);
      const Uint32 Bit = SDL_BUTTON(E.button.button);
      if (Down) {
        if (!Target) return;  // the page outside every window
        // The first press fixes the window for the whole gesture. Left then right gives FButtons 1
        // and then 5; releasing left leaves 4 and the grab stays; releasing right gives 0 and ends
        // it.
        FButtons |= Bit;
        FGrab = Target;
        SetHover(WindowAt(P) == Target ? Target : nullptr, Deliver);
      } else {
        if (!(FButtons & Bit)) return;  // its press went to no window
        FButtons &= ~Bit;
        if (!Target) return;
      }
      E.button.windowID = Target->FID;
      E.button.x = P.x - Target->FX;
      E.button.y = P.y - Target->FY;
      Deliver(E);
      // Only after the release has been delivered does the grab end; then the hover catches up
      // with the window the pointer is over by now.
      if (!Down && FButtons == 0) {
        FGrab = nullptr;
        if (!FCapture) SetHover(WindowAt(P), Deliver);
      }
      return;
    }
    case SDL_MOUSEWHEEL: {
      if (E.wheel.windowID != CanvasID || !CanvasID) break;
      // A wheel event outside a grab or capture goes to the hovered window; with none it is
      // dropped.
      TCanvasWindow* Target = FGrab ? FGrab : FCapture ? FCapture : FHover;
      if (!Target) return;
      E.wheel.windowID = Target->FID;
      E.wheel.mouseX = FPointer.x - Target->FX;
      E.wheel.mouseY = FPointer.y - Target->FY;
      break;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      if (E.key.windowID != CanvasID || !CanvasID) break;
      // With no focused window the key is dropped. Text input and editing follow the same rule.
      if (!FFocus) return;
      E.key.windowID = FFocus->FID;
      break;
    case SDL_TEXTINPUT:
      if (E.text.windowID != CanvasID || !CanvasID) break;
      if (!FFocus) return;
      E.text.windowID = FFocus->FID;
      break;
    case SDL_TEXTEDITING:
      if (E.edit.windowID != CanvasID || !CanvasID) break;
      if (!FFocus) return;
      E.edit.windowID = FFocus->FID;
      break;
    case SDL_WINDOWEVENT: {
      // Events from Push name a composed window and go on to the forms. The canvas's own are
      // turned into events for the composed windows here and are not passed on themselves.
      if (E.window.windowID != CanvasID || !CanvasID) break;
      switch (E.window.event) {
        case SDL_WINDOWEVENT_SIZE_CHANGED:
          Resized();
          break;
        case SDL_WINDOWEVENT_EXPOSED:
          // The windows' pictures are kept, so the canvas is rebuilt from them without asking any
          // window to paint.
          Compose(SDL_Rect{0, 0, FPixW, FPixH});
          break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
          FCanvasFocused = true;
          if (!FFocus) FocusTopmost();
          if (FFocus) Push(FFocus, SDL_WINDOWEVENT_FOCUS_GAINED);
          break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
          // FFocus is kept, so the same window gets the keyboard back when the canvas does.
          FCanvasFocused = false;
          if (FFocus) Push(FFocus, SDL_WINDOWEVENT_FOCUS_LOST);
          break;
        case SDL_WINDOWEVENT_LEAVE:
          // Stops RefreshPointer from hovering a window at the pointer's last known place. A grab
          // keeps its hover until the buttons are released.
          FPointerIn = false;
          if (!FGrab) SetHover(nullptr, Deliver);
          break;
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_RESTORED:
          for (TCanvasWindow* W : FStack)
            if (W->FVisible && W->FKind == TWindowKind::Form) Push(W, E.window.event);
          break;
        case SDL_WINDOWEVENT_CLOSE: {
          // Closing the canvas is asking the program to end.
          SDL_Event Quit{};
          Quit.type = SDL_QUIT;
          Deliver(Quit);
          break;
        }
        default:
          break;
      }
      return;
    }
    default:
      break;
  }
  Deliver(E);
}

std::unique_ptr<TWindowSystem> MakeOneCanvas() { return std::make_unique<TOneCanvas>(); }
