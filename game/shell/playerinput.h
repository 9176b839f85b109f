// The player's keys and pad buttons as the game's commands, by the options in force: each
// key or button gives the command of the action it is bound to, held moves repeat on the
// game's own frames when the player chose so, and a new piece can ignore a Down still held.
// The game is given exactly what its default keys would give it, so that a game played with
// any options is recorded as one played with the defaults.
#pragma once

#include <functional>
#include <optional>
#include <vector>

#include "game.h"
#include "options.h"

class TPlayerInput {
 public:
  // Where the commands go (the main window's Command).
  using TSend = std::function<void(const TGameCommand& Command)>;
  explicit TPlayerInput(TSend Send);

  // The options in force; what is held is let go without a word to the game (a held key
  // counts again once pressed anew).
  void SetOptions(const TOptions& Options);
  const TOptions& Options() const { return FOptions; }

  // A key pressed (the desktop's repeats of a held key come as further presses) and let go,
  // with the modifiers held at the time.
  void KeyDown(Word Key, TKeyModifiers Held);
  void KeyUp(Word Key, TKeyModifiers Held);
  // A pad button pressed (Repeat: the pad's own repeat of a held direction) and let go.
  void PadDown(TPadButton Button, bool Repeat);
  void PadUp(TPadButton Button);

  // One frame of the frame timer, before the game's: the game's own repeats that are due.
  void Frame();
  // After the game's frame: a new piece came (a Down still held stops there, when the
  // player chose so).
  void PieceAppeared();
  // Forgets everything held (the program lost the focus: no release will come).
  void ReleaseAll();

 private:
  enum TSource : std::uint8_t { FromKeys, FromPad };
  // An action held down by a key or a button.
  struct THeld {
    TSource Source;
    Word Key = 0;                        // FromKeys: the key
    TPadButton Button = TPadButton::Up;  // FromPad: the button
    TAction Action;
    TKeyModifiers Modifiers;  // FromKeys: those of the binding it was pressed with
    int Frames = 0;           // frames held so far
    bool Stopped = false;     // a new piece came while it was held: no more repeats
  };

  const TRepeat* OwnRepeat(TSource Source, TAction Action) const;
  THeld* Find(TSource Source, Word Key, TPadButton Button);
  void Press(TAction Action);
  // A press of a bound key or button; Repeat: one held already, repeated by the desktop or
  // the pad.
  void Pressed(THeld Press, bool Repeat);

  TSend FSend;
  TOptions FOptions = TOptions::Defaults();
  std::vector<THeld> FHeld;
};

// Whether a new piece has appeared since the game was last looked at (the falling piece is
// new, or higher up than it was): the frame trace and the held-Down rule watch the game so.
class TPieceWatch {
 public:
  // Looks at the game after a frame; true when a piece appeared.
  bool Look(const TGame& Game);

 private:
  int FState = -1;
  int FY = 0;
};
