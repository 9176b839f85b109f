// The gamepad plays the game as the keyboard does: each button the game uses gives the
// command of a key of the main window, with the key's rules (game keys only on a falling
// piece, F3 and F10 on release, nothing while a question or a dialog is up).
//
//   d-pad / left stick  left, right: move    down: one row down (held: repeats)
//   A                   rotate (Game B: cycle the colours)      as the Up arrow
//   B                   mirror (Game B: turn)                   as Space
//   Start               start, pause, resume                    as F2
//   Back                reset                                   as F10
//   Y                   sound on/off                            as F3
#pragma once

#include <optional>
#include <string_view>

#include "game.h"
#include "vclcontrols.h"
#include "vclgamepad.h"
#include "vclkeys.h"

class TMainWindow;

// The game key a pad button stands for; TGameKey::None for a button the game has no use for
// (up included: the A button rotates, and a stick pushed too far must not spin the piece).
TGameKey PadKey(TPadButton Button);

// Gives the main window's game a pad button as its key, pressed (Repeat: held and
// repeating) when Down, released otherwise, with no modifier held. The window takes it as it
// takes the key: not while another window is modal.
void PadButton(TMainWindow& Form, TPadButton Button, bool Down, bool Repeat = false);

// Lets the machine's gamepads play in the main window while the window exists (unless the
// window's start says not to use them): made by the window at start-up and owned by it. A
// pad counts only while the keyboard would reach the window: the program has the focus and
// the window is shown and not minimised.
class TGamepadControl : public TComponent {
 public:
  explicit TGamepadControl(TMainWindow& Form);
  ~TGamepadControl() override;
  // Whether SDL's game controller system could start (without it the game plays from the
  // keyboard only).
  bool Running() const { return FRunning; }
  void PadEvent(const TPadEvent& E);

 private:
  TMainWindow& FForm;
  bool FRunning = false;
};
