#include "vclforms.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace {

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

}  // namespace

TForm::TForm(TComponent* AOwner) : TCustomControl(AOwner) {
  Application->Initialize();
  FVisible = false;
  FWidth = 320;
  FHeight = 240;
  FParentFont = false;
  FParentShowHint = false;
  ResizeBack();
  Uint32 Flags = SDL_WINDOW_HIDDEN;
  // Trying to shape where the driver cannot makes and drops a window.
  if (Application->MayShapeWindows()) FWindow = SDL_CreateShapedWindow("", 0, 0, FWidth, FHeight, Flags);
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
