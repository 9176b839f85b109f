// A form's input: the pointer (buttons, capture, hover, the wheel and dragging the window
// by hand) and the keyboard (keys and typed text).
#include <SDL.h>

#include <functional>
#include <memory>

#include "vclforms.h"
#include "vclscale.h"

// Keyboard modifiers come from the application, but the buttons come only from the mask passed in.
// The button handlers update FButtons first, so a press reports its own button as held and a
// release does not.
TShiftState TForm::MouseShift(Uint32 Buttons) const {
  TShiftState S = ShiftStateFromSDL(Application->ModState());
  if (Buttons & SDL_BUTTON_LMASK) S.Include(ssLeft);
  if (Buttons & SDL_BUTTON_RMASK) S.Include(ssRight);
  if (Buttons & SDL_BUTTON_MMASK) S.Include(ssMiddle);
  return S;
}

void TForm::SetCaptureControl(TControl* Control) {
  if (FCapture == Control) return;
  FCapture = Control;
  FNative->CaptureMouse(Control != nullptr);
}

// Dragging captures the pointer without setting FCapture, so it needs its own release. Clearing
// FButtons makes HandleMouseButton ignore the later release of a button that is still down.
void TForm::CancelMode() {
  if (FCapture) SetCaptureControl(nullptr);
  if (FDragging) FNative->CaptureMouse(false);
  FDragging = false;
  FButtons = 0;
}

// Drops the form's references to Control and to anything inside it. The hover is cleared directly,
// so no CMMouseLeave runs.
void TForm::ControlGone(TControl* Control) {
  if (Control->ContainsControl(FCapture)) SetCaptureControl(nullptr);
  if (Control->ContainsControl(FHover)) FHover = nullptr;
  if (Control->ContainsControl(FActiveControl)) FActiveControl = nullptr;
}

// FHover is switched before any handler runs, so a nested call already compares against the new
// control. The form itself counts as hovered when no control is hit.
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
    // The leave handler may have changed the hover again; entering New then would leave two
    // controls believing they hold the pointer.
    if (New && FHover == New) New->CMMouseEnter();
    if (Alive.expired()) return;
    Application->HintHover(FHover);
  }
  RefreshCursor();
}

void TForm::RefreshHover() {
  if (FPointerInside) UpdateHover(FMouseX, FMouseY, true);
}

// A screen cursor other than crDefault wins. Otherwise the first ancestor with its own cursor
// decides: a crDefault label on a crHandPoint panel shows crHandPoint.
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
  // The window system speaks in the screen's pixels, the form in its own (1x) pixels.
  const int K = Application->Scale();
  // Flooring matters left of or above the window: at scale 2, plain division turns -1 into 0, a
  // pixel inside the form, while flooring keeps it at -1.
  const int Ex = FloorDiv(E.x, K), Ey = FloorDiv(E.y, K);
  FMouseX = Ex;
  FMouseY = Ey;
  std::weak_ptr<void> FormAlive = AliveToken();
  if (E.type == SDL_MOUSEBUTTONDOWN) {
    Application->CancelHint();
    if (!AcceptsInput()) {
      if (TForm* Modal = Application->ModalForm()) Modal->BringToFront();
      return;
    }
    // Where the window system leaves it to the program, the pressed window comes to the
    // front with the keyboard.
    FNative->Pressed();
    // A captured control takes further presses directly, skipping the hit test, the caption drag
    // and the enabled check.
    TControl* Target = FCapture;
    if (!Target) {
      if (!ContainsPoint(Ex, Ey)) return;
      TControl* C = HitControl(Ex, Ey, true);
      // A graphic control placed directly on the form does not count as windowed, so a press on it
      // can still drag the form.
      bool OverWindowed = C && (C->IsWindowed() || C->Parent() != this);
      if (!OverWindowed && WMNCHitTest(Ex, Ey) == HTCAPTION) {
        // The form's own surface: it moves the window and is no click. Where the window
        // system does not drag for us, follow the pointer ourselves.
        if (Button == mbLeft && !FHitTestInstalled) {
          FDragging = true;
          const SDL_Point At = FNative->Pointer();
          FDragStartX = At.x;
          FDragStartY = At.y;
          FNative->Position(FDragWinX, FDragWinY);
          FNative->CaptureMouse(true);
        }
        return;
      }
      Target = C ? C : this;
      // One disabled ancestor swallows the press. FButtons has not been set yet, so the matching
      // release is dropped too.
      for (TControl* T = Target; T; T = T->Parent())
        if (!T->Enabled()) return;
    }
    FButtons |= Bit;
    TShiftState Shift = MouseShift(FButtons);
    // Even click counts are double clicks, so four quick presses give single, double, single,
    // double.
    if (E.clicks >= 2 && E.clicks % 2 == 0) Shift.Include(ssDouble);
    TPoint O = Target->ClientOrigin();
    int X = Ex - O.X, Y = Ey - O.Y;
    if (Button == mbLeft) {
      if (Shift.Contains(ssDouble)) {
        // The double-click handler may free the control or the whole form, and the ordinary press
        // that follows needs both.
        std::weak_ptr<void> Alive = Target->AliveToken();
        Target->DblClick();
        if (Alive.expired() || FormAlive.expired()) return;
      }
      Target->WMLButtonDown(Shift, X, Y);
    } else {
      // For the left button the capture is left to WMLButtonDown; the other buttons take it here.
      SetCaptureControl(Target);
      Target->MouseDown(Button, Shift, X, Y);
    }
    return;
  }
  // Button released.
  if (FDragging && Button == mbLeft) {
    FDragging = false;
    FNative->CaptureMouse(false);
    return;
  }
  if (!(FButtons & Bit)) return;  // its press went elsewhere
  FButtons &= ~Bit;
  TControl* Target = FCapture;
  if (!Target) {
    Target = HitControl(Ex, Ey, false);
    if (!Target) Target = this;
  }
  TShiftState Shift = MouseShift(FButtons);
  TPoint O = Target->ClientOrigin();
  int X = Ex - O.X, Y = Ey - O.Y;
  if (Button == mbLeft)
    Target->WMLButtonUp(Shift, X, Y);
  else
    Target->MouseUp(Button, Shift, X, Y);
  if (FormAlive.expired()) return;
  // Capture lasts until the last button is up, so releasing one of two held buttons does not end
  // it here.
  if (FButtons == 0 && FCapture) SetCaptureControl(nullptr);
  RefreshHover();
}

void TForm::HandleMouseMotion(const SDL_MouseMotionEvent& E) {
  const int K = Application->Scale();
  const int Ex = FloorDiv(E.x, K), Ey = FloorDiv(E.y, K);
  FMouseX = Ex;
  FMouseY = Ey;
  if (FDragging) {
    const SDL_Point At = FNative->Pointer();
    // The position is worked out from the drag's start, not step by step, so errors cannot add up:
    // a window at 100 with the pointer gone from 300 to 320 moves to 120.
    FNative->SetPosition(FDragWinX + At.x - FDragStartX, FDragWinY + At.y - FDragStartY);
    return;
  }
  std::weak_ptr<void> Alive = AliveToken();
  UpdateHover(Ex, Ey, true);
  if (Alive.expired() || !AcceptsInput()) return;
  // Hover follows the pointer even during a capture, but the move itself goes to the capturing
  // control.
  TControl* Target = FCapture ? FCapture : FHover;
  if (!Target) return;
  TPoint O = Target->ClientOrigin();
  Target->MouseMove(MouseShift(FButtons), Ex - O.X, Ey - O.Y);
}

void TForm::HandleMouseWheel(const SDL_MouseWheelEvent& E) {
  if (!AcceptsInput()) return;
  // One wheel notch counts as 120: E.y of -1 gives -120, or 120 when the direction is flipped.
  int Delta = E.y * 120;
  if (E.direction == SDL_MOUSEWHEEL_FLIPPED) Delta = -Delta;
  if (Delta == 0) return;
  TShiftState Shift = MouseShift(FButtons);
  TPoint Pos = ClientToScreen(TPoint{FMouseX, FMouseY});
  // The wheel climbs from the control to its parents until one reports it handled; disabled ones
  // are passed over without stopping the climb.
  for (TControl* T = FCapture ? FCapture : FHover; T; T = T->Parent())
    if (T->Enabled() && T->MouseWheel(Shift, Delta, Pos)) break;
}

// Deliver returns false once the key has been swallowed. With KeyPreview the form sees the key
// first and can keep it from the focused control, or free that control, hence the token.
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
  // Handlers may change Key, so the original is kept: zeroing Key in KeyDown stops the close key
  // below but not the KeyPress for Return.
  Word Code = Key;
  DispatchKey([&](TWinControl& C) {
    C.KeyDown(Key, Shift);
    return Key != 0;
  });
  if (Alive.expired()) return;
  // Alt+F4 is the standard close key, unless a handler took the key.
  if (IsCloseKey(Key, Shift)) {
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
  if (Application->ModState() & KMOD_LALT) return;
  std::weak_ptr<void> Alive = AliveToken();
  // Each character is dispatched separately, so a handler that moves the focus sends the rest of
  // the text to the newly focused control.
  for (char32_t Ch : CodePointsFromUTF8(E.text)) {
    DispatchKey([&](TWinControl& C) {
      C.KeyPress(Ch);
      return Ch != 0;
    });
    if (Alive.expired()) return;
  }
}
