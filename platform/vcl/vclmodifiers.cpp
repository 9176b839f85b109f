#include "vclmodifiers.h"

namespace {

// The modifier bit of a modifier key, or 0 for any other key.
Uint16 ModifierOf(SDL_Keycode Key) {
  switch (Key) {
    case SDLK_LSHIFT:
      return KMOD_LSHIFT;
    case SDLK_RSHIFT:
      return KMOD_RSHIFT;
    case SDLK_LCTRL:
      return KMOD_LCTRL;
    case SDLK_RCTRL:
      return KMOD_RCTRL;
    case SDLK_LALT:
      return KMOD_LALT;
    case SDLK_RALT:
      return KMOD_RALT;
    case SDLK_LGUI:
      return KMOD_LGUI;
    case SDLK_RGUI:
      return KMOD_RGUI;
    case SDLK_MODE:
      return KMOD_MODE;
    default:
      return 0;
  }
}

}  // namespace

void TModifierTracker::FocusGained(Uint32 WindowID, Uint32 Time, bool Within) {
  FFocusedWindow = WindowID;
  FFocusTime = Time;
  FJustFocusedWithin = Within;
  // From another program, the window system's keyboard is all there is to go by.
  if (!Within) FMadeUp = 0;
}

bool TModifierTracker::Filter(SDL_Event& E) {
  const bool Key = E.type == SDL_KEYDOWN || E.type == SDL_KEYUP;
  const Uint16 Bit = Key ? ModifierOf(E.key.keysym.sym) : 0;
  // The presses made up for the focus come right after its event, before anything else.
  if (FJustFocusedWithin) {
    if (Bit && E.type == SDL_KEYDOWN && !E.key.repeat && E.key.windowID == FFocusedWindow &&
        E.key.timestamp - FFocusTime <= MadeUpWithin) {
      FMadeUp |= Bit;
      return false;
    }
    if (!(E.type == SDL_WINDOWEVENT && E.window.event == SDL_WINDOWEVENT_FOCUS_GAINED))
      FJustFocusedWithin = false;
  }
  // The key itself pressed (SDL takes it for a repeat, being down already) or let go.
  if (Bit) FMadeUp &= Uint16(~Bit);
  if (Key) E.key.keysym.mod = Effective(E.key.keysym.mod);
  return true;
}
