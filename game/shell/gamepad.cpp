#include "gamepad.h"

#include <cstdio>

#include "main.h"
#include "vclapplication.h"

TGameKey PadKey(TPadButton Button) {
  static const TOptions Defaults = TOptions::Defaults();
  const auto Action = Defaults.ActionOfPad(Button);
  return Action ? CoreKeyOf(*Action).Key : TGameKey::None;
}

void PadButton(TMainWindow& Form, TPadButton Button, bool Down, bool Repeat) {
  if (!Application) return;
  // A modal window in front (a question, the name box, about, help, a message, the options)
  // takes the pad itself; the main window gets nothing meanwhile.
  TForm* Modal = Application->ModalForm();
  TForm* Target = Modal ? Modal : &Form;
  if (!Modal && !Form.AcceptsInput()) return;
  Application->CancelHint();
  try {
    if (Modal) {
      if (auto* Box = dynamic_cast<TShapeForm*>(Modal); Box && Box->Visible())
        Box->PadInput(Button, Down, Repeat);
    } else {
      Form.PadInput(Button, Down, Repeat);
    }
  } catch (...) {
    // As for a key: the general error handler takes it.
    Application->HandleException(Application->IsForm(Target) ? static_cast<TObject*>(Target) : Application);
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
