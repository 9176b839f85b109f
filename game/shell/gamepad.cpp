#include "gamepad.h"

#include <cstdio>

#include "main.h"
#include "optionswindow.h"
#include "vclapplication.h"

TGameKey PadKey(TPadButton Button) {
  switch (Button) {
    case TPadButton::Left:
      return TGameKey::Left;
    case TPadButton::Right:
      return TGameKey::Right;
    case TPadButton::Down:
      return TGameKey::Down;
    case TPadButton::A:
      return TGameKey::Up;
    case TPadButton::B:
      return TGameKey::Space;
    case TPadButton::Start:
      return TGameKey::F2;
    case TPadButton::Back:
      return TGameKey::F10;
    case TPadButton::Y:
      return TGameKey::F3;
    default:
      return TGameKey::None;
  }
}

void PadButton(TMainWindow& Form, TPadButton Button, bool Down, bool Repeat) {
  (void)Repeat;  // a held button repeats as a held key does: each repeat is a press
  // The options window, while it is up, takes every button itself.
  TOptionsWindow* Options = Form.Program().Dialogs.OptionsWindow;
  if (Options && Application && Application->ModalForm() == Options) {
    Options->PadInput(Button, Down);
    return;
  }
  const TGameKey Key = PadKey(Button);
  if (Key == TGameKey::None || !Form.AcceptsInput()) return;
  if (Application) Application->CancelHint();
  try {
    Form.Command(Down ? TGameCommand::Down(Key) : TGameCommand::Up(Key));
  } catch (...) {
    // As for a key: the general error handler takes it.
    TForm* F = &Form;
    Application->HandleException(Application->IsForm(F) ? static_cast<TObject*>(F) : Application);
  }
}

TGamepadControl::TGamepadControl(TMainWindow& Form) : TComponent(&Form), FForm(Form) {
  if (!Form.Start().UseGamepads) return;
  FRunning = InstallGamepads();
  if (!FRunning) {
    std::fprintf(stderr, "vodrelsh: gamepads cannot be used (%s); the game plays from the keyboard\n",
                 SDL_GetError());
    return;
  }
  Gamepads().OnPadEvent = [this](const TPadEvent& E) { PadEvent(E); };
}

TGamepadControl::~TGamepadControl() {
  if (!FRunning) return;
  // The window is going: nothing reaches it any more, not even the releases of the stop.
  Gamepads().OnPadEvent = nullptr;
  UninstallGamepads();
}

void TGamepadControl::PadEvent(const TPadEvent& E) {
  if (!Application || !Application->Active()) return;
  if (!FForm.Visible() || FForm.WindowState() == wsMinimized) return;
  PadButton(FForm, E.Button, E.Down, E.Repeat);
}
