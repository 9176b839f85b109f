// Whether the program as a whole is active, that is, one of its windows has the keyboard
// focus.
#pragma once

#include <SDL.h>

// Focus moving between two of the program's windows arrives as a loss and, a moment later,
// a gain. A loss therefore counts only when no window of the program has the focus Grace ms
// later; until then the program stays active.
class TActivationTracker {
 public:
  static constexpr int Grace = 50;

  bool Active() const { return FActive; }
  // A window of the program gained the focus; any pending loss is forgotten. True when the
  // program was inactive and has just become active.
  bool FocusGained();
  // A window of the program lost the focus (or went away with it). Starts the grace time,
  // unless it is already running.
  void FocusLost();
  // Decides a pending loss. FocusRemains says whether any window of the program has the
  // focus now. True when the program has just become inactive; Wait gets the ms until a
  // loss still pending is due, or -1.
  bool Settle(bool FocusRemains, int& Wait);

 private:
  bool FActive = false;
  bool FPending = false;
  Uint32 FDueAt = 0;
};
