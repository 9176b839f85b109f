#include "vclforms.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "vcldialogs.h"

namespace {

TScreen TheScreen;
TApplication TheApplication;

void UnionInto(SDL_Rect& Acc, const SDL_Rect& R) {
  if (R.w <= 0 || R.h <= 0) return;
  if (Acc.w <= 0 || Acc.h <= 0)
    Acc = R;
  else
    SDL_UnionRect(&Acc, &R, &Acc);
}

SDL_HitTestResult SDLCALL HitTestCallback(SDL_Window*, const SDL_Point* P, void* Data) {
  try {
    return static_cast<TForm*>(Data)->HitTest(P->x, P->y);
  } catch (...) {
    return SDL_HITTEST_NORMAL;
  }
}

bool DriverIs(const char* Name) {
  const char* D = SDL_GetCurrentVideoDriver();
  return D && std::strcmp(D, Name) == 0;
}

// Whether the driver can shape windows at all (trying elsewhere makes and drops a window).
bool DriverMayShape() { return !DriverIs("dummy") && !DriverIs("offscreen") && !DriverIs("wayland"); }

}  // namespace

TApplication* Application = &TheApplication;
TScreen* Screen = &TheScreen;

// ---- TForm ---------------------------------------------------------------------------------

TForm::TForm(TComponent* AOwner) : TCustomControl(AOwner) {
  Application->Initialize();
  FVisible = false;
  FWidth = 320;
  FHeight = 240;
  FParentFont = false;
  FParentShowHint = false;
  ResizeBack();
  Uint32 Flags = SDL_WINDOW_HIDDEN;
  if (DriverMayShape()) FWindow = SDL_CreateShapedWindow("", 0, 0, FWidth, FHeight, Flags);
  if (FWindow) {
    // Shapeable windows start far off the screen; bring this one to where windows open.
    SDL_SetWindowPosition(FWindow, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
  } else {
    FWindow = SDL_CreateWindow("", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, FWidth, FHeight, Flags);
  }
  if (!FWindow) throw Exception(std::string("Cannot create a window: ") + SDL_GetError());
  SetBorderStyle(bsSizeable);
  SyncWindowPosition();
  FHitTestInstalled = SDL_SetWindowHitTest(FWindow, HitTestCallback, this) == 0;
  if (Application->Icon()) SDL_SetWindowIcon(FWindow, Application->Icon());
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
  if (FWindow) SDL_DestroyWindow(FWindow);
  FWindow = nullptr;
}

void TForm::AfterConstruction() {
  if (FCreated) return;
  FCreated = true;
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

void TForm::DoCreate() {
  if (!OnCreate) return;
  try {
    OnCreate(this);
  } catch (...) {
    Application->HandleException(this);
  }
}

Uint32 TForm::WindowID() const { return FWindow ? SDL_GetWindowID(FWindow) : 0; }

void TForm::SyncWindowPosition() {
  if (FWindow) SDL_GetWindowPosition(FWindow, &FLeft, &FTop);
}

void TForm::ResizeBack() {
  FBack = CreateARGBSurface(FWidth, FHeight, Color());
  SDL_SetSurfaceBlendMode(FBack.get(), SDL_BLENDMODE_NONE);
  FDirty = SDL_Rect{0, 0, FWidth, FHeight};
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
    SDL_SetWindowSize(FWindow, AWidth, AHeight);
    ResizeBack();
    UpdateRegionMask();
    ApplyShape();
    WMSize();
  }
  if (Moved) SDL_SetWindowPosition(FWindow, ALeft, ATop);
}

void TForm::SetClientSize(int W, int H) { SetBounds(FLeft, FTop, W, H); }

void TForm::SetCaption(const std::string& Value) {
  TCustomControl::SetCaption(Value);
  SDL_SetWindowTitle(FWindow, Value.c_str());
}

void TForm::PlaceAtCentre() {
  SDL_Rect B;
  TForm* Main = Application->MainForm();
  if (FPosition == poMainFormCenter && Main && Main != this && Main->Visible()) {
    B = SDL_Rect{Main->Left(), Main->Top(), Main->Width(), Main->Height()};
  } else {
    int Display = SDL_GetWindowDisplayIndex(FWindow);
    if (SDL_GetDisplayBounds(Display < 0 ? 0 : Display, &B) != 0) return;
  }
  SetBounds(B.x + (B.w - FWidth) / 2, B.y + (B.h - FHeight) / 2, FWidth, FHeight);
}

void TForm::SetVisible(bool Value) {
  if (Value == FVisible) return;
  if (Value) {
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
    SDL_ShowWindow(FWindow);
    if (FWindowState == wsMinimized) SDL_MinimizeWindow(FWindow);
    if (FWindowState == wsMaximized) SDL_MaximizeWindow(FWindow);
    Present(SDL_Rect{0, 0, FWidth, FHeight});
    if (Application->Headless()) Application->FormFocusChanged(this, true);
  } else {
    // Hiding a modal form ends its modal loop as closing it would.
    if (FModal && FModalResult == mrNone) FModalResult = mrCancel;
    if (OnHide) OnHide(this);
    CancelMode();
    UpdateHover(FMouseX, FMouseY, false);
    FVisible = false;
    SDL_HideWindow(FWindow);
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

void TForm::Close() {
  if (FModal) {
    FModalResult = mrCancel;
    return;
  }
  if (!CloseQuery()) return;
  TCloseAction Action = caHide;
  DoClose(Action);
  if (Action == caNone) return;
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
    if (Main && Main != this) SDL_SetWindowModalFor(FWindow, Main->FWindow);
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
      SDL_MinimizeWindow(FWindow);
      break;
    case wsMaximized:
      SDL_MaximizeWindow(FWindow);
      break;
    case wsNormal:
      SDL_RestoreWindow(FWindow);
      break;
  }
}

void TForm::SetBorderStyle(TFormBorderStyle Value) {
  FBorderStyle = Value;
  SDL_SetWindowBordered(FWindow, Value == bsNone ? SDL_FALSE : SDL_TRUE);
  SDL_SetWindowResizable(FWindow, (Value == bsSizeable || Value == bsSizeToolWin) ? SDL_TRUE : SDL_FALSE);
}

void TForm::SetPosition(TPosition Value) {
  FPosition = Value;
  if (FVisible && (Value == poScreenCenter || Value == poDesktopCenter || Value == poMainFormCenter))
    PlaceAtCentre();
}

void TForm::BringToFront() {
  if (!FVisible) return;
  SDL_RaiseWindow(FWindow);
  SDL_SetWindowInputFocus(FWindow);
  if (Application->Headless()) Application->FormFocusChanged(this, true);
}

void TForm::SetActiveControl(TWinControl* Control) {
  if (Control && Control->ParentForm() != this) return;
  FActiveControl = Control;
}

bool TForm::AcceptsInput() const {
  TForm* Modal = Application->ModalForm();
  return Enabled() && (!Modal || Modal == this);
}

void TForm::SetWindowRgn(std::unique_ptr<TRegion> Rgn, bool Redraw) {
  TCustomControl::SetWindowRgn(std::move(Rgn), false);
  ApplyShape();
  if (Redraw) Invalidate();
}

void TForm::ApplyShape() {
  FShapeApplied = false;
  if (!FWindow || !SDL_IsShapedWindow(FWindow)) return;
  SurfacePtr Shape = CreateARGBSurface(FWidth, FHeight, clWhite);
  if (WindowRgn()) {
    std::vector<std::uint8_t> Mask = WindowRgn()->Mask(FWidth, FHeight);
    for (int y = 0; y < FHeight; ++y) {
      auto* Row =
          reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(Shape->pixels) + y * Shape->pitch);
      for (int x = 0; x < FWidth; ++x)
        if (!Mask[static_cast<std::size_t>(y) * FWidth + x]) Row[x] = 0;
    }
  }
  SDL_WindowShapeMode Mode;
  Mode.mode = ShapeModeBinarizeAlpha;
  Mode.parameters.binarizationCutoff = 128;
  FShapeApplied = SDL_SetWindowShape(FWindow, Shape.get(), &Mode) == 0 && WindowRgn();
}

int TForm::WMNCHitTest(int, int) { return HTCLIENT; }

SDL_HitTestResult TForm::HitTest(int X, int Y) {
  if (!AcceptsInput() || !ContainsPoint(X, Y)) return SDL_HITTEST_NORMAL;
  TControl* C = HitControl(X, Y, true);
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
  if (SDL_IntersectRect(&R, &Whole, &C)) UnionInto(FDirty, C);
}

void TForm::PresentRect(const SDL_Rect& R) {
  SDL_Rect Whole{0, 0, FWidth, FHeight}, C;
  if (SDL_IntersectRect(&R, &Whole, &C)) UnionInto(FUnpresented, C);
}

void TForm::PaintPending() {
  if (!FVisible || !FBack) return;
  auto PrePaintAll = [](auto& Self, TWinControl* W) -> void {
    for (TControl* C : std::vector<TControl*>(W->FControls)) {
      if (!C->Visible()) continue;
      C->PrePaint();
      if (C->IsWindowed()) Self(Self, static_cast<TWinControl*>(C));
    }
  };
  PrePaintAll(PrePaintAll, this);
  if (FDirty.w > 0 && FDirty.h > 0) {
    SDL_Rect R = FDirty;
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
  if (!FVisible || !FBack) return;
  SDL_Surface* Target = SDL_GetWindowSurface(FWindow);
  if (!Target) return;
  SDL_Rect Limit{0, 0, std::min(Target->w, FBack->w), std::min(Target->h, FBack->h)}, Part;
  if (!SDL_IntersectRect(&R, &Limit, &Part)) return;
  SDL_Rect To = Part;
  SDL_BlitSurface(FBack.get(), &Part, Target, &To);
  SDL_UpdateWindowSurfaceRects(FWindow, &Part, 1);
}

TShiftState TForm::MouseShift(Uint32 Buttons) const {
  TShiftState S = ShiftStateFromSDL(static_cast<Uint16>(SDL_GetModState()));
  if (Buttons & SDL_BUTTON_LMASK) S.Include(ssLeft);
  if (Buttons & SDL_BUTTON_RMASK) S.Include(ssRight);
  if (Buttons & SDL_BUTTON_MMASK) S.Include(ssMiddle);
  return S;
}

void TForm::SetCaptureControl(TControl* Control) {
  if (FCapture == Control) return;
  FCapture = Control;
  SDL_CaptureMouse(Control ? SDL_TRUE : SDL_FALSE);
}

void TForm::CancelMode() {
  if (FCapture) SetCaptureControl(nullptr);
  if (FDragging) SDL_CaptureMouse(SDL_FALSE);
  FDragging = false;
  FButtons = 0;
}

void TForm::ControlGone(TControl* Control) {
  if (Control->ContainsControl(FCapture)) SetCaptureControl(nullptr);
  if (Control->ContainsControl(FHover)) FHover = nullptr;
  if (Control->ContainsControl(FActiveControl)) FActiveControl = nullptr;
}

void TForm::UpdateHover(int X, int Y, bool Inside) {
  FPointerInside = Inside;
  TControl* New = nullptr;
  if (Inside && FVisible && AcceptsInput() && ContainsPoint(X, Y)) {
    New = HitControl(X, Y, false);
    if (!New) New = this;
  }
  if (New != FHover) {
    TControl* Old = FHover;
    FHover = New;
    std::weak_ptr<void> Alive = AliveToken();
    if (Old) Old->CMMouseLeave();
    if (Alive.expired()) return;
    if (New && FHover == New) New->CMMouseEnter();
    if (Alive.expired()) return;
    Application->HintHover(FHover);
  }
  RefreshCursor();
}

void TForm::RefreshHover() {
  if (FPointerInside) UpdateHover(FMouseX, FMouseY, true);
}

void TForm::RefreshCursor() {
  if (!FPointerInside) return;
  TCursor C = Screen->Cursor();
  for (TControl* T = FHover; C == crDefault && T; T = T->Parent()) C = T->Cursor();
  Screen->ApplyCursor(C);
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
    case SDL_WINDOWEVENT_SIZE_CHANGED:
      if (E.data1 != FWidth || E.data2 != FHeight) {
        FWidth = std::max(E.data1, 1);
        FHeight = std::max(E.data2, 1);
        ResizeBack();
        UpdateRegionMask();
        WMSize();
      }
      ApplyShape();
      break;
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

void TForm::HandleMouseButton(const SDL_MouseButtonEvent& E) {
  TMouseButton Button;
  switch (E.button) {
    case SDL_BUTTON_LEFT:
      Button = mbLeft;
      break;
    case SDL_BUTTON_RIGHT:
      Button = mbRight;
      break;
    case SDL_BUTTON_MIDDLE:
      Button = mbMiddle;
      break;
    default:
      return;
  }
  Uint32 Bit = SDL_BUTTON(E.button);
  FMouseX = E.x;
  FMouseY = E.y;
  std::weak_ptr<void> FormAlive = AliveToken();
  if (E.type == SDL_MOUSEBUTTONDOWN) {
    Application->CancelHint();
    if (!AcceptsInput()) {
      if (TForm* Modal = Application->ModalForm()) Modal->BringToFront();
      return;
    }
    TControl* Target = FCapture;
    if (!Target) {
      if (!ContainsPoint(E.x, E.y)) return;
      TControl* C = HitControl(E.x, E.y, true);
      bool OverWindowed = C && (C->IsWindowed() || C->Parent() != this);
      if (!OverWindowed && WMNCHitTest(E.x, E.y) == HTCAPTION) {
        // The form's own surface: it moves the window and is no click. Where the window
        // system does not drag for us, follow the pointer ourselves.
        if (Button == mbLeft && !FHitTestInstalled) {
          FDragging = true;
          SDL_GetGlobalMouseState(&FDragStartX, &FDragStartY);
          SDL_GetWindowPosition(FWindow, &FDragWinX, &FDragWinY);
          SDL_CaptureMouse(SDL_TRUE);
        }
        return;
      }
      Target = C ? C : this;
      for (TControl* T = Target; T; T = T->Parent())
        if (!T->Enabled()) return;
    }
    FButtons |= Bit;
    TShiftState Shift = MouseShift(FButtons);
    if (E.clicks >= 2 && E.clicks % 2 == 0) Shift.Include(ssDouble);
    TPoint O = Target->ClientOrigin();
    int X = E.x - O.X, Y = E.y - O.Y;
    if (Button == mbLeft) {
      if (Shift.Contains(ssDouble)) {
        std::weak_ptr<void> Alive = Target->AliveToken();
        Target->DblClick();
        if (Alive.expired() || FormAlive.expired()) return;
      }
      Target->WMLButtonDown(Shift, X, Y);
    } else {
      SetCaptureControl(Target);
      Target->MouseDown(Button, Shift, X, Y);
    }
    return;
  }
  // Button released.
  if (FDragging && Button == mbLeft) {
    FDragging = false;
    SDL_CaptureMouse(SDL_FALSE);
    return;
  }
  if (!(FButtons & Bit)) return;  // its press went elsewhere
  FButtons &= ~Bit;
  TControl* Target = FCapture;
  if (!Target) {
    Target = HitControl(E.x, E.y, false);
    if (!Target) Target = this;
  }
  TShiftState Shift = MouseShift(FButtons);
  TPoint O = Target->ClientOrigin();
  int X = E.x - O.X, Y = E.y - O.Y;
  if (Button == mbLeft)
    Target->WMLButtonUp(Shift, X, Y);
  else
    Target->MouseUp(Button, Shift, X, Y);
  if (FormAlive.expired()) return;
  if (FButtons == 0 && FCapture) SetCaptureControl(nullptr);
  RefreshHover();
}

void TForm::HandleMouseMotion(const SDL_MouseMotionEvent& E) {
  FMouseX = E.x;
  FMouseY = E.y;
  if (FDragging) {
    int Gx, Gy;
    SDL_GetGlobalMouseState(&Gx, &Gy);
    SDL_SetWindowPosition(FWindow, FDragWinX + Gx - FDragStartX, FDragWinY + Gy - FDragStartY);
    return;
  }
  std::weak_ptr<void> Alive = AliveToken();
  UpdateHover(E.x, E.y, true);
  if (Alive.expired() || !AcceptsInput()) return;
  TControl* Target = FCapture ? FCapture : FHover;
  if (!Target) return;
  TPoint O = Target->ClientOrigin();
  Target->MouseMove(MouseShift(FButtons), E.x - O.X, E.y - O.Y);
}

void TForm::HandleMouseWheel(const SDL_MouseWheelEvent& E) {
  if (!AcceptsInput()) return;
  int Delta = E.y * 120;
  if (E.direction == SDL_MOUSEWHEEL_FLIPPED) Delta = -Delta;
  if (Delta == 0) return;
  TShiftState Shift = MouseShift(FButtons);
  TPoint Pos = ClientToScreen(TPoint{FMouseX, FMouseY});
  for (TControl* T = FCapture ? FCapture : FHover; T; T = T->Parent())
    if (T->Enabled() && T->MouseWheel(Shift, Delta, Pos)) break;
}

void TForm::DispatchKey(const std::function<bool(TWinControl&)>& Deliver) {
  TWinControl* Target = FActiveControl && FActiveControl->CanFocus() ? FActiveControl : this;
  if (KeyPreview && Target != this) {
    std::weak_ptr<void> Alive = Target->AliveToken();
    if (!Deliver(*this) || Alive.expired()) return;
  }
  Deliver(*Target);
}

void TForm::HandleKey(const SDL_KeyboardEvent& E) {
  if (!AcceptsInput()) return;
  Application->CancelHint();
  Word Key = VirtualKeyFromSDL(E.keysym.sym, E.keysym.scancode);
  if (Key == 0) return;
  TShiftState Shift = ShiftStateFromSDL(E.keysym.mod);
  std::weak_ptr<void> Alive = AliveToken();
  if (E.type == SDL_KEYUP) {
    DispatchKey([&](TWinControl& C) {
      C.KeyUp(Key, Shift);
      return Key != 0;
    });
    return;
  }
  Word Code = Key;
  DispatchKey([&](TWinControl& C) {
    C.KeyDown(Key, Shift);
    return Key != 0;
  });
  if (Alive.expired()) return;
  // Alt+F4 is the standard close key, unless a handler took the key.
  if (Key == VK_F4 && Shift == TShiftState{ssAlt}) {
    Close();
    return;
  }
  // Keys that type a control character, which the text input leaves out.
  char32_t Ch = 0;
  switch (Code) {
    case VK_RETURN:
      Ch = 13;
      break;
    case VK_ESCAPE:
      Ch = 27;
      break;
    case VK_BACK:
      Ch = 8;
      break;
    case VK_TAB:
      Ch = 9;
      break;
    default:
      break;
  }
  if (!Ch || Shift.Contains(ssAlt) || Shift.Contains(ssCtrl)) return;
  DispatchKey([&](TWinControl& C) {
    C.KeyPress(Ch);
    return Ch != 0;
  });
}

void TForm::HandleText(const SDL_TextInputEvent& E) {
  if (!AcceptsInput()) return;
  // Alt with a letter is a command key, not typing (AltGr, which types, comes as right Alt).
  if (SDL_GetModState() & KMOD_LALT) return;
  std::weak_ptr<void> Alive = AliveToken();
  for (char32_t Ch : CodePointsFromUTF8(E.text)) {
    DispatchKey([&](TWinControl& C) {
      C.KeyPress(Ch);
      return Ch != 0;
    });
    if (Alive.expired()) return;
  }
}

// ---- TApplication --------------------------------------------------------------------------

TApplication::TApplication() : TComponent(nullptr) {
  std::string Exe = ExeName();
  FTitle = Exe.substr(Exe.rfind('/') + 1);
  Screen->HintFont.SetName("sans");
  Screen->HintFont.SetHeight(-12);
  Screen->HintFont.SetColor(clInfoText);
}

TApplication::~TApplication() {
  FHints.Close();
  DestroyComponents();
  Screen->FreeCursors();
  if (FVideoStarted) {
    DiscardPosted();
    SDL_StopTextInput();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }
  Application = nullptr;
}

void TApplication::Initialize() {
  if (FVideoStarted) return;
  // Windows present through their own framebuffer, never through a renderer: making a
  // renderer later would rebuild the X window and lose its shape.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
  SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
  SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
  // Every queued event counts as waiting, also those queued after SDL last looked.
  SDL_SetHint(SDL_HINT_POLL_SENTINEL, "0");
  StartVideo();
  FVideoStarted = true;
  FWakeEvent = SDL_RegisterEvents(2);
  FCallEvent = FWakeEvent + 1;
  SDL_StartTextInput();
}

void TApplication::StartVideo() {
  // Without a driver asked for by name, SDL falls back to its invisible offscreen driver
  // when the display refuses a connection; a busy X server does that now and then. The
  // game would then run with no window to be seen, so a display that is there but busy
  // gets a few more tries, and one that stays away is reported.
  auto Set = [](const char* Value) { return Value && *Value; };
  const bool AnyDriver = Set(SDL_GetHint(SDL_HINT_VIDEODRIVER));
  const bool DisplayNamed = Set(std::getenv("DISPLAY")) || Set(std::getenv("WAYLAND_DISPLAY"));
  std::string Why;
  for (int Try = 0; Try < 10; ++Try) {
    if (Try > 0) SDL_Delay(100);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) {
      if (AnyDriver || (!DriverIs("offscreen") && !DriverIs("dummy"))) return;
      SDL_QuitSubSystem(SDL_INIT_VIDEO);
      Why = DisplayNamed ? "the display refused the connection" : "neither DISPLAY nor WAYLAND_DISPLAY is set";
    } else {
      Why = SDL_GetError();
    }
    // With no display named there is nothing to wait for.
    if (!DisplayNamed) break;
  }
  throw Exception("No display is available for the game's windows: " + Why);
}

std::string TApplication::ExeName() const {
  char Buf[4096];
  ssize_t N = readlink("/proc/self/exe", Buf, sizeof Buf - 1);
  if (N <= 0) return std::string();
  return std::string(Buf, static_cast<std::size_t>(N));
}

std::string TApplication::ExeFolder() const {
  std::string Exe = ExeName();
  return Exe.substr(0, Exe.rfind('/') + 1);
}

void TApplication::SetIcon(SDL_Surface* Icon) {
  FIcon.reset(Icon ? SDL_ConvertSurfaceFormat(Icon, SDL_PIXELFORMAT_ARGB8888, 0) : nullptr);
  for (TForm* F : FForms)
    if (FIcon) SDL_SetWindowIcon(F->Window(), FIcon.get());
}

void TApplication::Run() {
  // Without a main form (its creation failed) there is nothing to run.
  if (!FMainForm) return;
  Initialize();
  if (ShowMainForm && !FMainForm->Visible()) {
    try {
      FMainForm->Show();
    } catch (...) {
      HandleException(FMainForm);
    }
  }
  while (!FTerminated) HandleMessage();
  // The loop is over; a later Run starts a new one.
  FTerminated = false;
}

void TApplication::HandleMessage() {
  Initialize();
  ReleaseQueued();
  DrainEvents();
  if (FTerminated) return;
  int Wait = RunIdle();
  ReleaseQueued();
  PaintAll();
  for (int Due : {FHints.Timers(HintHidePause), CheckDeactivation()})
    if (Due >= 0 && (Wait < 0 || Due < Wait)) Wait = Due;
  if (FTerminated || Wait == 0) return;
  SDL_Event E;
  int Got = Wait < 0 ? SDL_WaitEvent(&E) : SDL_WaitEventTimeout(&E, Wait);
  if (Got) Dispatch(E);
}

void TApplication::ProcessMessages() {
  Initialize();
  DrainEvents();
  CheckDeactivation();
  ReleaseQueued();
  PaintAll();
  FHints.Timers(HintHidePause);
}

void TApplication::Terminate() {
  FTerminated = true;
  if (FVideoStarted) {
    SDL_Event E{};
    E.type = FWakeEvent;
    SDL_PushEvent(&E);
  }
}

bool TApplication::DrainEvents() {
  // Bounded, so that handlers which keep queueing events still leave room for idle work.
  int Left = 10000;
  SDL_Event E;
  while (!FTerminated && Left > 0 && SDL_PollEvent(&E)) {
    --Left;
    Dispatch(E);
  }
  return Left < 10000;
}

TForm* TApplication::FindForm(Uint32 WindowID) const {
  for (TForm* F : FForms)
    if (F->WindowID() == WindowID) return F;
  return nullptr;
}

TForm* TApplication::KeyboardForm(Uint32 WindowID) const {
  if (TForm* F = FindForm(WindowID)) return F;
  // Keys that reach the tool tip belong to the form that had the keyboard before it.
  if (FHints.Owns(WindowID) && IsForm(FLastActiveForm)) return FLastActiveForm;
  return nullptr;
}

bool TApplication::IsForm(const TForm* Form) const {
  return std::find(FForms.begin(), FForms.end(), Form) != FForms.end();
}

void TApplication::Dispatch(const SDL_Event& E) {
  TForm* F = nullptr;
  try {
    switch (E.type) {
      case SDL_WINDOWEVENT:
        if (FHints.Owns(E.window.windowID)) {
          FHints.HandleWindowEvent(E.window);
          if (E.window.event == SDL_WINDOWEVENT_FOCUS_LOST) FActivation.FocusLost();
          break;
        }
        if ((F = FindForm(E.window.windowID))) F->HandleWindowEvent(E.window);
        break;
      case SDL_MOUSEMOTION:
        if ((F = FindForm(E.motion.windowID))) F->HandleMouseMotion(E.motion);
        break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP:
        if ((F = FindForm(E.button.windowID))) F->HandleMouseButton(E.button);
        break;
      case SDL_MOUSEWHEEL:
        if ((F = FindForm(E.wheel.windowID))) F->HandleMouseWheel(E.wheel);
        break;
      case SDL_KEYDOWN:
      case SDL_KEYUP:
        if ((F = KeyboardForm(E.key.windowID))) F->HandleKey(E.key);
        break;
      case SDL_TEXTINPUT:
        if ((F = KeyboardForm(E.text.windowID))) F->HandleText(E.text);
        break;
      case SDL_QUIT:
        // A signal or the session asks the program to end: close the main form as the
        // user would.
        if (FMainForm)
          FMainForm->Close();
        else
          Terminate();
        break;
      default:
        if (E.type == FCallEvent) {
          std::unique_ptr<std::function<void()>> Call(static_cast<std::function<void()>*>(E.user.data1));
          if (Call && *Call) (*Call)();
        } else if (auto It = FEventHandlers.find(E.type); It != FEventHandlers.end()) {
          It->second(E);
        }
        break;
    }
  } catch (...) {
    HandleException(F && IsForm(F) ? static_cast<TObject*>(F) : this);
  }
}

int TApplication::RunIdle() {
  int Wait = -1;
  std::vector<IIdleHandler*> Handlers = FIdleHandlers;
  for (IIdleHandler* H : Handlers) {
    if (std::find(FIdleHandlers.begin(), FIdleHandlers.end(), H) == FIdleHandlers.end()) continue;
    int W = -1;
    try {
      W = H->DoIdle();
    } catch (...) {
      HandleException(this);
    }
    if (W >= 0 && (Wait < 0 || W < Wait)) Wait = W;
  }
  return Wait;
}

void TApplication::PaintAll() {
  for (TForm* F : std::vector<TForm*>(FForms)) {
    if (!IsForm(F)) continue;
    try {
      F->PaintPending();
    } catch (...) {
      HandleException(F);
    }
  }
}

void TApplication::ReleaseQueued() {
  while (!FReleaseQueue.empty()) {
    TForm* F = FReleaseQueue.back();
    FReleaseQueue.pop_back();
    delete F;
  }
}

void TApplication::QueueRelease(TForm* Form) {
  if (std::find(FReleaseQueue.begin(), FReleaseQueue.end(), Form) == FReleaseQueue.end())
    FReleaseQueue.push_back(Form);
  if (FVideoStarted) {
    SDL_Event E{};
    E.type = FWakeEvent;
    SDL_PushEvent(&E);
  }
}

void TApplication::AddIdleHandler(IIdleHandler* Handler) {
  if (Handler && std::find(FIdleHandlers.begin(), FIdleHandlers.end(), Handler) == FIdleHandlers.end())
    FIdleHandlers.push_back(Handler);
}

void TApplication::RemoveIdleHandler(IIdleHandler* Handler) {
  FIdleHandlers.erase(std::remove(FIdleHandlers.begin(), FIdleHandlers.end(), Handler), FIdleHandlers.end());
}

void TApplication::SetEventHandler(Uint32 Type, std::function<void(const SDL_Event&)> Handler) {
  if (Handler)
    FEventHandlers[Type] = std::move(Handler);
  else
    FEventHandlers.erase(Type);
}

void TApplication::Post(std::function<void()> Call) {
  if (!FVideoStarted) throw Exception("The message loop has not started");
  auto* Heap = new std::function<void()>(std::move(Call));
  SDL_Event E{};
  E.type = FCallEvent;
  E.user.data1 = Heap;
  if (SDL_PushEvent(&E) != 1) {
    delete Heap;
    throw Exception(std::string("Cannot queue a call: ") + SDL_GetError());
  }
}

void TApplication::DiscardPosted() {
  SDL_PumpEvents();
  SDL_Event E;
  while (SDL_PeepEvents(&E, 1, SDL_GETEVENT, FCallEvent, FCallEvent) == 1)
    delete static_cast<std::function<void()>*>(E.user.data1);
}

void TApplication::RegisterForm(TForm* Form) { FForms.push_back(Form); }

void TApplication::UnregisterForm(TForm* Form) {
  FForms.erase(std::remove(FForms.begin(), FForms.end(), Form), FForms.end());
  FModalStack.erase(std::remove(FModalStack.begin(), FModalStack.end(), Form), FModalStack.end());
  FReleaseQueue.erase(std::remove(FReleaseQueue.begin(), FReleaseQueue.end(), Form), FReleaseQueue.end());
  if (FMainForm == Form) FMainForm = nullptr;
  if (Form->Active()) FActivation.FocusLost();
  if (FLastActiveForm == Form) FLastActiveForm = nullptr;
}

void TApplication::PushModal(TForm* Form) { FModalStack.push_back(Form); }

void TApplication::PopModal(TForm* Form) {
  FModalStack.erase(std::remove(FModalStack.begin(), FModalStack.end(), Form), FModalStack.end());
}

bool TApplication::Headless() const { return DriverIs("dummy") || DriverIs("offscreen"); }

void TApplication::FormFocusChanged(TForm* Form, bool Focused) {
  if (Focused) {
    for (TForm* F : FForms)
      if (F != Form && F->Active()) {
        F->SetFocusedByWindowSystem(false);
        if (F->OnDeactivate) F->OnDeactivate(F);
      }
    bool Was = Form->Active();
    Form->SetFocusedByWindowSystem(true);
    FLastActiveForm = Form;
    if (FActivation.FocusGained()) {
      if (OnActivate) OnActivate(this);
      for (TApplicationEvents* A : std::vector<TApplicationEvents*>(FEvents))
        if (A->OnActivate) A->OnActivate(A);
    }
    if (!Was && Form->OnActivate) Form->OnActivate(Form);
  } else {
    if (!Form->Active()) return;
    Form->SetFocusedByWindowSystem(false);
    FActivation.FocusLost();
    if (Form->OnDeactivate) Form->OnDeactivate(Form);
  }
}

bool TApplication::AnyWindowFocused() const {
  if (FHints.Focused()) return true;
  for (TForm* F : FForms)
    if (F->Active()) return true;
  return false;
}

int TApplication::CheckDeactivation() {
  int Wait = -1;
  if (!FActivation.Settle(AnyWindowFocused(), Wait)) return Wait;
  if (OnDeactivate) OnDeactivate(this);
  for (TApplicationEvents* A : std::vector<TApplicationEvents*>(FEvents))
    if (A->OnDeactivate) A->OnDeactivate(A);
  return -1;
}

void TApplication::AddApplicationEvents(TApplicationEvents* Events) { FEvents.push_back(Events); }

void TApplication::RemoveApplicationEvents(TApplicationEvents* Events) {
  FEvents.erase(std::remove(FEvents.begin(), FEvents.end(), Events), FEvents.end());
}

void TApplication::HandleException(TObject* Sender) {
  std::exception_ptr P = std::current_exception();
  if (!P) return;
  try {
    std::rethrow_exception(P);
  } catch (const std::exception& E) {
    Report(Sender, E);
  } catch (...) {
    Report(Sender, Exception("Unknown error"));
  }
}

void TApplication::Report(TObject* Sender, const std::exception& E) {
  // A handler that fails itself must not bring the loop down.
  try {
    bool Handled = false;
    if (OnException) {
      Handled = true;
      OnException(Sender, E);
    }
    for (TApplicationEvents* A : std::vector<TApplicationEvents*>(FEvents))
      if (A->OnException) {
        Handled = true;
        A->OnException(Sender, E);
      }
    if (!Handled) ShowException(E);
  } catch (const std::exception& Again) {
    std::fprintf(stderr, "%s: %s\n", FTitle.c_str(), Again.what());
  } catch (...) {
    std::fprintf(stderr, "%s: unknown error in the error handler\n", FTitle.c_str());
  }
}

void TApplication::ShowException(const std::exception& E) {
  std::string Msg = E.what();
  if (!Msg.empty() && Msg.back() != '.') Msg += '.';
  MessageBox(Msg, FTitle, MB_OK | MB_ICONSTOP);
}

int TApplication::MessageBox(const std::string& Text, const std::string& Caption, unsigned Flags) {
  return ShowMessageRequest(MessageBoxRequest(Text, Caption, Flags));
}

void TApplication::Minimize() {
  if (FMainForm) FMainForm->SetWindowState(wsMinimized);
}

void TApplication::CancelHint() { FHints.Cancel(); }

bool TApplication::HintShowing() const { return FHints.Showing(); }

const std::string& TApplication::HintText() const { return FHints.Text(); }

SDL_Window* TApplication::HintWindow() const { return FHints.Window(); }

void TApplication::HintHover(TControl* Control) { FHints.Hover(Control, ShowHint, HintPause, HintShortPause); }

void TApplication::ControlGone(TControl* Control) { FHints.ControlGone(Control); }

// ---- TApplicationEvents --------------------------------------------------------------------

TApplicationEvents::TApplicationEvents(TComponent* AOwner) : TComponent(AOwner) {
  Application->AddApplicationEvents(this);
}

TApplicationEvents::~TApplicationEvents() {
  if (Application) Application->RemoveApplicationEvents(this);
}
