/*
 * Turns gamepad button events into the keyboard events the main window already handles. The
 * control installs the pad support and hooks its callback; each event then passes the focus and
 * window checks, is mapped to a key and goes to the form's HandleKey as a hand-built SDL event.
 */
#include "gamepad.h"

#include <cstdio>

#include "main.h"
#include "vclapplication.h"

bool UseGamepadDevices = true;

SDL_Keycode PadKey(TPadButton Button) {
  switch (Button) {
    case TPadButton::Left: return SDLK_LEFT;
    case TPadButton::Right: return SDLK_RIGHT;
    case TPadButton::Down: return SDLK_DOWN;
    case TPadButton::A: return SDLK_UP;
    case TPadButton::B: return SDLK_SPACE;
    case TPadButton::Start: return SDLK_F2;
    case TPadButton::Back: return SDLK_F10;
    case TPadButton::Y: return SDLK_F3;
    default: return SDLK_UNKNOWN;
  }
}

void PadButton(TMainWindow& Form, TPadButton Button, bool Down, bool Repeat) {
  const SDL_Keycode Key = PadKey(Button);
  if (Key == SDLK_UNKNOWN) return;
  SDL_KeyboardEvent E{};
  E.type = Down ? SDL_KEYDOWN : SDL_KEYUP;
  E.timestamp = SDL_GetTicks();
  E.windowID = Form.Window() ? SDL_GetWindowID(Form.Window()) : 0;
  E.state = Down ? SDL_PRESSED : SDL_RELEASED;
  // A release is sent with repeat 0 even if Repeat is true.
  E.repeat = Down && Repeat ? 1 : 0;
  E.keysym.sym = Key;
  E.keysym.scancode = SDL_GetScancodeFromKey(Key);
  E.keysym.mod = KMOD_NONE;
  try {
    Form.HandleKey(E);
  } catch (...) {
    // As for a key: the general error handler takes it.
    TForm* F = &Form;
    // The form is named as sender only while the application still lists it; otherwise the
    // application stands in.
    Application->HandleException(Application->IsForm(F) ? static_cast<TObject*>(F) : Application);
  }
}

TGamepadControl::TGamepadControl(TMainWindow& Form) : TComponent(&Form), FForm(Form) {
  if (!UseGamepadDevices) return;
  FRunning = InstallGamepads();
  if (!FRunning) {
    std::fprintf(stderr, "vodrelsh: gamepads cannot be used (%s); the game plays from the keyboard\n", SDL_GetError());
    return;
  }
  Gamepads().OnPadEvent = [this](const TPadEvent& E) { PadEvent(E); };
}

TGamepadControl::~TGamepadControl() {
  // Only a successful install is undone.
  if (!FRunning) return;
  // The window is going: nothing reaches it any more, not even the releases of the stop.
  Gamepads().OnPadEvent = nullptr;
  // The callback holds this object's pointer, so it is cleared before the uninstall can raise
  // events.
  UninstallGamepads();
}

void TGamepadControl::PadEvent(const TPadEvent& E) {
  if (!Application || !Application->Active()) return;
  if (!FForm.Visible() || FForm.WindowState() == wsMinimized) return;
  PadButton(FForm, E.Button, E.Down, E.Repeat);
}
