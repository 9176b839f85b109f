// The modifier keys (Shift, Ctrl, Alt, the logo keys) as the program's windows take them.
//
// When a window of the program gets the keyboard focus, SDL takes the modifiers from the
// window system's keyboard as it is then, and sends a press for each one the window system
// holds down but SDL saw no press of (one held down in another program, say). When the focus
// moves from one window of the program to another, though, every key went to the program
// all along: its own presses and releases are the truth, and a key the window system still
// takes as held although the program saw it released (a release sent to a window as a
// message, not typed, so that the keyboard itself never let go) would otherwise stay held
// for the game after a dialog. Such a press is left out, and its modifier counts as up until
// the key itself is pressed or released again.
#pragma once

#include <SDL.h>

class TModifierTracker {
 public:
  // SDL sends the presses it makes up for a window that gets the focus right after the
  // focus event, while handling the same window-system event: within the same millisecond
  // or the next. A press later than that is the player's own, even one typed by a script the
  // moment a dialog has gone.
  static constexpr Uint32 MadeUpWithin = 2;

  // A window of the program gained the focus at Time (SDL's ticks); Within says whether the
  // focus came from another window of the program (the program stayed active).
  void FocusGained(Uint32 WindowID, Uint32 Time, bool Within);
  // Looks at each event before it is handled: false for a press that the focus change made
  // up, which is not to be handled; otherwise a key event's modifiers are made what the
  // program takes them to be.
  bool Filter(SDL_Event& E);
  // Mod (SDL's modifier state) without the modifiers that only a focus change holds down.
  Uint16 Effective(Uint16 Mod) const { return Uint16(Mod & ~FMadeUp); }

 private:
  Uint32 FFocusedWindow = 0;
  Uint32 FFocusTime = 0;
  bool FJustFocusedWithin = false;
  Uint16 FMadeUp = 0;
};
