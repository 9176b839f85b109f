// The gamepad plays the game as the keyboard does: each button bound to a command (the
// player's options) gives the command of its default key, with the key's rules (game keys
// only on a falling piece, F3 and F10 on release). By default:
//
//   d-pad / left stick  left, right: move    down: one row down (held: repeats)
//   A                   rotate (Game B: cycle the colours)      as the Up arrow
//   B                   mirror (Game B: turn)                   as Space
//   Start               start, pause, resume                    as F2
//   Back                reset                                   as F10
//   Y                   sound on/off                            as F3
//
// On the title's high-score table the d-pad picks an entry and A plays its replay; B ends a
// replay being watched. A modal window in front takes the pad for itself: A yes and B no in
// a question, the d-pad and A or Start in the name box, B or A to close about and help.
#pragma once

#include <optional>
#include <string_view>

#include "game.h"
#include "vclcontrols.h"
#include "vclgamepad.h"
#include "vclkeys.h"

class TMainWindow;

// The game key a pad button stands for with the default bindings; TGameKey::None for a
// button the game has no use for (up included: the A button rotates, and a stick pushed too
// far must not spin the piece).
TGameKey PadKey(TPadButton Button);

// Gives a pad button, pressed (Repeat: held and repeating) when Down, released otherwise, to
// the modal window in front (TShapeForm::PadInput) or else to the main window, which gives
// the game the command of the button's binding (TMainWindow::PadInput) as it takes a key.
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
