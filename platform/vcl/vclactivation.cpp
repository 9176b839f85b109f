/*
 * A focus loss only sets a deadline; the program turns inactive when a later Settle call finds it
 * passed with no focus regained.
 */
#include "vclactivation.h"

bool TActivationTracker::FocusGained() {
  FPending = false;
  if (FActive) return false;
  FActive = true;
  return true;
}

void TActivationTracker::FocusLost() {
  if (FPending) return;
  FPending = true;
  FDueAt = SDL_GetTicks() + Grace;
}

bool TActivationTracker::Settle(bool FocusRemains, int& Wait) {
  Wait = -1;
  if (!FPending) return false;
  if (FocusRemains || !FActive) {
    FPending = false;
    return false;
  }
  Uint32 Now = SDL_GetTicks();
  // Compares by signed difference, so the deadline still works when the 32-bit tick count wraps.
  if (!SDL_TICKS_PASSED(Now, FDueAt)) {
    Wait = static_cast<int>(FDueAt - Now);
    return false;
  }
  FPending = false;
  FActive = false;
  return true;
}
