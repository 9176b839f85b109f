// Forms: the window behind each one (the window system's) with its back surface, showing, closing and the
// modal loop, shaped windows and the drag hit test, painting and presenting what changed,
// scale changes and window events.
#include "vclforms.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

#include "vclscale.h"

namespace {

// Grows Acc to the bounding box of both rectangles, so the gap between them is included: 10x10 at
// (0,0) and 10x10 at (90,90) give 100x100 at (0,0). An empty Acc means nothing is waiting and is
// replaced, whatever its origin.
void UnionInto(SDL_Rect& Acc, const SDL_Rect& R) {
  if (R.w <= 0 || R.h <= 0) return;
  if (Acc.w <= 0 || Acc.h <= 0)
    Acc = R;
  else
    SDL_UnionRect(&Acc, &R, &Acc);
}

// Data is the form given to SDL_SetWindowHitTest in the constructor. SDL asks in window pixels,
// HitTest wants client pixels: at scale 3, x = 7 becomes 2.
SDL_HitTestResult SDLCALL HitTestCallback(SDL_Window*, const SDL_Point* P, void* Data) {
  try {
    const int K = Application->Scale();
    return static_cast<TForm*>(Data)->HitTest(FloorDiv(P->x, K), FloorDiv(P->y, K));
  } catch (...) {
    // SDL is C code, so no exception may pass through it.
    return SDL_HITTEST_NORMAL;
  }
}

}  // namespace

TForm::TForm(TComponent* AOwner) : TCustomControl(AOwner) {
  Application->Initialize();
  FVisible = false;
  FWidth = 320;
  FHeight = 240;
  FParentFont = false;
  FParentShowHint = false;
  ResizeBack();
  FNative = Application->Windows().Create(TWindowKind::Form, DeviceWidth(), DeviceHeight(), true);
  SetBorderStyle(bsSizeable);
  SyncWindowPosition();
  FHitTestInstalled = FNative->SetHitTest(HitTestCallback, this);
  if (Application->Icon()) FNative->SetIcon(Application->Icon());
  Application->RegisterForm(this);
}

TForm::~TForm() {
  if (OnDestroy) {
    try {
      OnDestroy(this);
    } catch (...) {
      if (Application) Application->HandleException(this);
    }
  }
  DestroyComponents();
  FCapture = FHover = nullptr;
  FActiveControl = nullptr;
  if (Application) Application->UnregisterForm(this);
  FNative.reset();
}

void TForm::AfterConstruction() {
  if (FCreated) return;
  FCreated = true;
  // The whole tree is listed before any Loaded runs, so a Loaded that adds components does not
  // disturb the walk. Owners come before what they own, and the form itself is told last.
  std::vector<TComponent*> All;
  auto Collect = [&All](auto& Self, TComponent* C) -> void {
    for (int i = 0; i < C->ComponentCount(); ++i) {
      All.push_back(C->Components(i));
      Self(Self, C->Components(i));
    }
  };
  Collect(Collect, this);
  for (TComponent* C : All) C->Loaded();
  Loaded();
  DoCreate();
}

// A failing OnCreate is reported and the form stays created, unlike OnShow, whose exception goes
// on to the caller.
void TForm::DoCreate() {
  if (!OnCreate) return;
  try {
    OnCreate(this);
  } catch (...) {
    Application->HandleException(this);
  }
}

Uint32 TForm::WindowID() const { return FNative ? FNative->ID() : 0; }

int TForm::DeviceWidth() const { return FWidth * Application->Scale(); }

int TForm::DeviceHeight() const { return FHeight * Application->Scale(); }

void TForm::SyncWindowPosition() {
  if (FNative) FNative->Position(FLeft, FTop);
}

void TForm::ResizeBack() {
  // The picture is made again at the new size when it is next needed, and painted whole.
  FBack.reset();
  // Assigned rather than united: a rectangle left from a larger size could reach outside the new
  // picture.
  FDirty = SDL_Rect{0, 0, FWidth, FHeight};
}

SDL_Surface* TForm::BackSurface() const {
  if (!FBack) {
    FBack = CreateARGBSurface(FWidth, FHeight, Color());
    SDL_SetSurfaceBlendMode(FBack.get(), SDL_BLENDMODE_NONE);
  }
  return FBack.get();
}

void TForm::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
  AWidth = std::max(AWidth, 1);
  AHeight = std::max(AHeight, 1);
  bool Moved = ALeft != FLeft || ATop != FTop;
  bool Resized = AWidth != FWidth || AHeight != FHeight;
  FLeft = ALeft;
  FTop = ATop;
  if (Resized) {
    FWidth = AWidth;
    FHeight = AHeight;
    FNative->SetSize(DeviceWidth(), DeviceHeight());
    ResizeBack();
    UpdateRegionMask();
    ApplyShape();
    WMSize();
  }
  if (Moved) FNative->SetPosition(ALeft, ATop);
}

void TForm::SetClientSize(int W, int H) { SetBounds(FLeft, FTop, W, H); }

void TForm::SetCaption(const std::string& Value) {
  TCustomControl::SetCaption(Value);
  FNative->SetTitle(Value);
}

void TForm::PlaceAtCentre() {
  TForm* Main = Application->MainForm();
  if (FPosition == poMainFormCenter && Main && Main != this && Main->Visible()) {
    SetBounds(Main->Left() + (Main->DeviceWidth() - DeviceWidth()) / 2,
              Main->Top() + (Main->DeviceHeight() - DeviceHeight()) / 2, FWidth, FHeight);
    return;
  }
  SDL_Rect B;
  if (!FNative->ScreenArea(false, B)) return;
  // A window larger than the screen (a large scale on a small screen) keeps its top-left
  // corner on it.
  SetBounds(std::max(B.x, B.x + (B.w - DeviceWidth()) / 2), std::max(B.y, B.y + (B.h - DeviceHeight()) / 2),
            FWidth, FHeight);
}

void TForm::SetVisible(bool Value) {
  if (Value == FVisible) return;
  if (Value) {
    // The first window to show settles a factor left to be chosen from the display.
    Application->SettleScale();
    if (FPosition == poScreenCenter || FPosition == poDesktopCenter || FPosition == poMainFormCenter)
      PlaceAtCentre();
    FVisible = true;
    if (OnShow) {
      try {
        OnShow(this);
      } catch (...) {
        FVisible = false;
        throw;
      }
    }
    FDirty = SDL_Rect{0, 0, FWidth, FHeight};
    PaintPending();
    ApplyShape();
    FNative->Show();
    if (FWindowState == wsMinimized) FNative->Minimize();
    if (FWindowState == wsMaximized) FNative->Maximize();
    Present(SDL_Rect{0, 0, FWidth, FHeight});
    if (Application->Headless()) Application->FormFocusChanged(this, true);
  } else {
    // Hiding a modal form ends its modal loop as closing it would.
    if (FModal && FModalResult == mrNone) FModalResult = mrCancel;
    if (OnHide) OnHide(this);
    CancelMode();
    UpdateHover(FMouseX, FMouseY, false);
    FVisible = false;
    FNative->Hide();
    if (FFocused) Application->FormFocusChanged(this, false);
  }
}

bool TForm::CloseQuery() {
  bool CanClose = true;
  if (OnCloseQuery) OnCloseQuery(this, CanClose);
  return CanClose;
}

void TForm::DoClose(TCloseAction& Action) {
  if (OnClose) OnClose(this, Action);
}

// A modal form just records the result: the loop in ShowModal then asks CloseQuery and runs
// DoClose, so asking here too would run the handlers twice.
void TForm::Close() {
  if (FModal) {
    FModalResult = mrCancel;
    return;
  }
  if (!CloseQuery()) return;
  TCloseAction Action = caHide;
  DoClose(Action);
  if (Action == caNone) return;
  // For the main form every action but caNone ends the program, even caMinimize or caFree.
  if (Application->MainForm() == this) {
    Application->Terminate();
    return;
  }
  switch (Action) {
    case caHide:
      Hide();
      break;
    case caMinimize:
      SetWindowState(wsMinimized);
      break;
    case caFree:
      Release();
      break;
    default:
      break;
  }
}

void TForm::CloseForEnd() {
  TCloseAction Action = caHide;
  DoClose(Action);
}

void TForm::Release() { Application->QueueRelease(this); }

int TForm::ShowModal() {
  if (FVisible || !Enabled() || FModal) throw Exception("Cannot make a visible window modal");
  Application->CancelHint();
  for (TForm* F : Application->Forms()) F->CancelMode();
  TForm* Before = Screen->ActiveForm();
  std::weak_ptr<void> BeforeAlive = Before ? Before->AliveToken() : std::weak_ptr<void>();
  std::weak_ptr<void> Alive = AliveToken();
  FModalResult = mrNone;
  FModal = true;
  Application->PushModal(this);
  auto Finish = [&] {
    if (Alive.expired()) return;
    FModal = false;
    Application->PopModal(this);
    if (FVisible) Hide();
    if (!BeforeAlive.expired() && Before->Visible()) Before->BringToFront();
  };
  try {
    TForm* Main = Application->MainForm();
    if (Main && Main != this) FNative->SetModalFor(Main->FNative.get());
    Show();
    BringToFront();
    for (;;) {
      Application->HandleMessage();
      if (Alive.expired()) return mrCancel;  // freed while shown
      if (Application->Terminated()) FModalResult = mrCancel;
      if (FModalResult == mrNone) continue;
      TCloseAction Action = caNone;
      if (CloseQuery()) {
        Action = caHide;
        DoClose(Action);
      }
      if (Action == caNone && !Application->Terminated()) {
        FModalResult = mrNone;
        continue;
      }
      if (Action == caFree) Release();
      break;
    }
  } catch (...) {
    Finish();
    throw;
  }
  Finish();
  return FModalResult;
}

void TForm::SetWindowState(TWindowState Value) {
  FWindowState = Value;
  if (!FVisible) return;
  switch (Value) {
    case wsMinimized:
      FNative->Minimize();
      break;
    case wsMaximized:
      FNative->Maximize();
      break;
    case wsNormal:
      FNative->Restore();
      break;
  }
}

void TForm::SetBorderStyle(TFormBorderStyle Value) {
  FBorderStyle = Value;
  FNative->SetBordered(Value != bsNone);
  FNative->SetResizable(Value == bsSizeable || Value == bsSizeToolWin);
}

void TForm::SetPosition(TPosition Value) {
  FPosition = Value;
  if (FVisible && (Value == poScreenCenter || Value == poDesktopCenter || Value == poMainFormCenter))
    PlaceAtCentre();
}

void TForm::BringToFront() {
  if (!FVisible) return;
  FNative->Raise();
  FNative->Focus();
  if (Application->Headless()) Application->FormFocusChanged(this, true);
}

// A control belonging to another form is ignored and the present one kept; null clears it.
void TForm::SetActiveControl(TWinControl* Control) {
  if (Control && Control->ParentForm() != this) return;
  FActiveControl = Control;
}

bool TForm::AcceptsInput() const {
  TForm* Modal = Application->ModalForm();
  return Enabled() && (!Modal || Modal == this);
}

void TForm::SetWindowRgn(std::unique_ptr<TRegion> Rgn, bool Redraw) {
  // The base class is told not to redraw, so the form is invalidated after the window has its new
  // outline.
  TCustomControl::SetWindowRgn(std::move(Rgn), false);
  ApplyShape();
  if (Redraw) Invalidate();
}

void TForm::ApplyShape(bool Again) {
  if (!FNative || !FNative->Shapeable()) {
    FShapeApplied = false;
    FShapeKnown = false;
    return;
  }
  const int K = Application->Scale();
  std::vector<std::uint8_t> Mask;
  if (WindowRgn()) Mask = WindowRgn()->Mask(FWidth, FHeight);
  // The outline the window has already, at the size it has, is not given again (a window
  // that shows gets the outline its region gave it just before): each giving costs a
  // whole mask's work.
  const std::size_t Key = std::hash<std::string_view>{}(
      std::string_view(reinterpret_cast<const char*>(Mask.data()), Mask.size()));
  if (!Again && FShapeKnown && FShapeScale == K && FShapeWidth == FWidth && FShapeHeight == FHeight &&
      FShapeHasRgn == (WindowRgn() != nullptr) && FShapeKey == Key)
    return;
  FShapeApplied = false;
  FShapeKnown = false;
  // The mask is the region magnified as the picture is: each pixel a square of the scale.
  // One byte a pixel, colour 1 (white) shown and 0 (black) cut away: a quarter of the
  // memory a true-colour mask would fill, for the window system's one bit a pixel.
  SurfacePtr Shape(SDL_CreateRGBSurfaceWithFormat(0, FWidth * K, FHeight * K, 8, SDL_PIXELFORMAT_INDEX8));
  if (!Shape || !Shape->format->palette) return;
  const SDL_Color Colours[2] = {{0, 0, 0, SDL_ALPHA_OPAQUE}, {255, 255, 255, SDL_ALPHA_OPAQUE}};
  SDL_SetPaletteColors(Shape->format->palette, Colours, 0, 2);
  for (int y = 0; y < FHeight; ++y) {
    auto* Row = static_cast<std::uint8_t*>(Shape->pixels) + static_cast<std::ptrdiff_t>(y) * K * Shape->pitch;
    if (!WindowRgn()) {
      std::memset(Row, 1, static_cast<std::size_t>(FWidth) * K);
    } else if (K == 1) {
      std::memcpy(Row, Mask.data() + static_cast<std::size_t>(y) * FWidth, static_cast<std::size_t>(FWidth));
    } else {
      for (int x = 0; x < FWidth; ++x)
        std::memset(Row + x * K, Mask[static_cast<std::size_t>(y) * FWidth + x], static_cast<std::size_t>(K));
    }
    for (int i = 1; i < K; ++i)
      std::memcpy(Row + static_cast<std::ptrdiff_t>(i) * Shape->pitch, Row,
                  static_cast<std::size_t>(FWidth) * K);
  }
  if (!FNative->SetShape(Shape.get())) return;
  FShapeApplied = WindowRgn() != nullptr;
  FShapeKnown = true;
  FShapeScale = K;
  FShapeWidth = FWidth;
  FShapeHeight = FHeight;
  FShapeHasRgn = WindowRgn() != nullptr;
  FShapeKey = Key;
}

int TForm::WMNCHitTest(int, int) { return HTCLIENT; }

SDL_HitTestResult TForm::HitTest(int X, int Y) {
  if (!AcceptsInput() || !ContainsPoint(X, Y)) return SDL_HITTEST_NORMAL;
  TControl* C = HitControl(X, Y, true);
  // A windowed control, even a disabled one, keeps the point for itself, as does anything nested
  // in another control. A plain control lying directly on the form does not, so a caption area
  // stays draggable through it.
  if (C && (C->IsWindowed() || C->Parent() != this)) return SDL_HITTEST_NORMAL;
  return WMNCHitTest(X, Y) == HTCAPTION ? SDL_HITTEST_DRAGGABLE : SDL_HITTEST_NORMAL;
}

TControl* TForm::HitControl(int X, int Y, bool AllowDisabled) const {
  return ControlAtPos(TPoint{X, Y}, AllowDisabled);
}

void TForm::Update() { PaintPending(); }

void TForm::Paint() {
  if (OnPaint) OnPaint(this);
}

void TForm::EraseBackground(TCanvas& C) { TCustomControl::EraseBackground(C); }

void TForm::InvalidateRect(const SDL_Rect& R) {
  SDL_Rect Whole{0, 0, FWidth, FHeight}, C;
  // Clipped to the client area: 100x100 at (300,200) on a 320x240 form adds just 20x40.
  if (SDL_IntersectRect(&R, &Whole, &C)) UnionInto(FDirty, C);
}

void TForm::PresentRect(const SDL_Rect& R) {
  SDL_Rect Whole{0, 0, FWidth, FHeight}, C;
  if (SDL_IntersectRect(&R, &Whole, &C)) UnionInto(FUnpresented, C);
}

void TForm::PaintPending() {
  if (!FVisible || !BackSurface()) return;
  auto PrePaintAll = [](auto& Self, TWinControl* W) -> void {
    // Walks a copy, since PrePaint may change the list. This pass comes before FDirty is read, so
    // whatever it invalidates is painted in the same round.
    for (TControl* C : std::vector<TControl*>(W->FControls)) {
      if (!C->Visible()) continue;
      C->PrePaint();
      if (C->IsWindowed()) Self(Self, static_cast<TWinControl*>(C));
    }
  };
  PrePaintAll(PrePaintAll, this);
  if (FDirty.w > 0 && FDirty.h > 0) {
    SDL_Rect R = FDirty;
    // Emptied before painting, so an area invalidated by a paint handler is kept for the next
    // round instead of being wiped.
    FDirty = SDL_Rect{0, 0, 0, 0};
    PaintRect(R);
    UnionInto(FUnpresented, R);
  }
  if (FUnpresented.w > 0 && FUnpresented.h > 0) {
    SDL_Rect R = FUnpresented;
    FUnpresented = SDL_Rect{0, 0, 0, 0};
    Present(R);
  }
}

void TForm::PaintRect(const SDL_Rect& R) {
  PaintSelf(FBack.get(), 0, 0, R);
  PaintChildren(this, R, 0, 0);
}

// X and Y are the parent's origin in form pixels: a control at (5,5) in a panel at (10,20) is
// painted at (15,25). Plain controls are painted in the first pass and windowed ones in the
// second, so the latter lie on top. Children get the clip already cut to their parent and cannot
// draw outside it.
void TForm::PaintChildren(TWinControl* Parent, const SDL_Rect& Clip, int X, int Y) {
  std::vector<TControl*> List = Parent->FControls;
  for (int Pass = 0; Pass < 2; ++Pass) {
    for (TControl* C : List) {
      if (C->IsWindowed() != (Pass == 1) || !C->Visible()) continue;
      int Cx = X + C->Left(), Cy = Y + C->Top();
      SDL_Rect Area{Cx, Cy, C->Width(), C->Height()}, Part;
      if (!SDL_IntersectRect(&Area, &Clip, &Part)) continue;
      C->PaintAt(FBack.get(), Part, Cx, Cy);
      if (C->IsWindowed()) PaintChildren(static_cast<TWinControl*>(C), Part, Cx, Cy);
    }
  }
}

void TForm::Present(const SDL_Rect& R) {
  if (!FVisible || !BackSurface()) return;
  SDL_Surface* Target = FNative->Surface();
  if (!Target) return;
  // Only the rectangle asked for is magnified (every pixel of the picture is opaque, so the
  // window's own 32-bit layout takes the rows as they are).
  SDL_Rect Done = MagnifyRect(FBack.get(), R, Target, Application->Scale());
  if (Done.w > 0 && Done.h > 0) FNative->Update(Done);
}

void TForm::ScaleChanged(int OldScale) {
  if (!FNative) return;
  const int W = DeviceWidth(), H = DeviceHeight();
  int X = FLeft, Y = FTop;
  FNative->Position(X, Y);
  // Around the centre the window had before the scale last moved it (twice the centre, so
  // that odd sizes lose nothing): where the screen's edge pushed it at a large factor does
  // not carry over to the next. Moved since, it is kept around its new centre.
  if (!FScaleHome.Set || X != FScaleHome.PlacedX || Y != FScaleHome.PlacedY)
    FScaleHome = {true, 2 * X + FWidth * OldScale, 2 * Y + FHeight * OldScale, 0, 0};
  X = FloorDiv(FScaleHome.CentreX2 - W, 2);
  Y = FloorDiv(FScaleHome.CentreY2 - H, 2);
  SDL_Rect B;
  if (FVisible && FNative->ScreenArea(true, B)) {
    // Kept on the screen: a window larger than the screen shows its top-left part.
    X = std::max(B.x, std::min(X, B.x + B.w - W));
    Y = std::max(B.y, std::min(Y, B.y + B.h - H));
  }
  FNative->SetSize(W, H);
  // Shaped before it moves: shaping an X window puts it back where it last was.
  ApplyShape();
  FLeft = X;
  FTop = Y;
  FNative->SetPosition(X, Y);
  // Where the window system kept it (a canvas keeps its windows in view).
  FNative->Position(X, Y);
  FLeft = X;
  FTop = Y;
  FScaleHome.PlacedX = X;
  FScaleHome.PlacedY = Y;
  PresentRect(SDL_Rect{0, 0, FWidth, FHeight});
  RefreshHover();
}

void TForm::SetFocusedByWindowSystem(bool Focused) { FFocused = Focused; }

void TForm::HandleWindowEvent(const SDL_WindowEvent& E) {
  switch (E.event) {
    case SDL_WINDOWEVENT_EXPOSED:
      PresentRect(SDL_Rect{0, 0, FWidth, FHeight});
      break;
    case SDL_WINDOWEVENT_MOVED:
      FLeft = E.data1;
      FTop = E.data2;
      break;
    case SDL_WINDOWEVENT_SIZE_CHANGED: {
      // Sizes on the screen are the client size times the scale. The notice may be late
      // (a size asked for before the scale last changed): the window's size now counts. A
      // window of fixed size keeps its client size whatever the window system did.
      const int K = Application->Scale();
      int W = E.data1, H = E.data2;
      FNative->Size(W, H);
      const bool Sizeable = FBorderStyle == bsSizeable || FBorderStyle == bsSizeToolWin;
      if (Sizeable && (W != DeviceWidth() || H != DeviceHeight())) {
        FWidth = std::max(W / K, 1);
        FHeight = std::max(H / K, 1);
        ResizeBack();
        UpdateRegionMask();
        WMSize();
      }
      // A window whose size the window system changed may have lost its outline: given
      // again whatever it was.
      ApplyShape(true);
      // The window's picture on the screen was made anew.
      PresentRect(SDL_Rect{0, 0, FWidth, FHeight});
      break;
    }
    case SDL_WINDOWEVENT_MINIMIZED:
      FWindowState = wsMinimized;
      break;
    case SDL_WINDOWEVENT_MAXIMIZED:
      FWindowState = wsMaximized;
      break;
    case SDL_WINDOWEVENT_RESTORED:
      FWindowState = wsNormal;
      Invalidate();
      break;
    case SDL_WINDOWEVENT_LEAVE:
      UpdateHover(FMouseX, FMouseY, false);
      Application->CancelHint();
      break;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
      Application->FormFocusChanged(this, true);
      break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
      Application->FormFocusChanged(this, false);
      break;
    case SDL_WINDOWEVENT_CLOSE:
      if (!AcceptsInput()) {
        if (TForm* Modal = Application->ModalForm()) Modal->BringToFront();
        break;
      }
      Close();
      break;
    default:
      break;
  }
}
