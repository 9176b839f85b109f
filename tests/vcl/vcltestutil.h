// Helpers for window-layer tests: events pushed into SDL's queue as the window system would
// deliver them, and a message box provider that records instead of showing.
#pragma once

#include <SDL.h>

#include <string>
#include <vector>

#include "vcldialogs.h"
#include "vclforms.h"

inline void PushMotion(TForm* F, int X, int Y) {
  SDL_Event E{};
  E.motion.type = SDL_MOUSEMOTION;
  E.motion.windowID = F->WindowID();
  E.motion.x = X;
  E.motion.y = Y;
  SDL_PushEvent(&E);
}

inline void PushButton(TForm* F, bool Down, int X, int Y, Uint8 Button = SDL_BUTTON_LEFT, Uint8 Clicks = 1) {
  SDL_Event E{};
  E.button.type = Down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
  E.button.windowID = F->WindowID();
  E.button.button = Button;
  E.button.state = Down ? SDL_PRESSED : SDL_RELEASED;
  E.button.clicks = Clicks;
  E.button.x = X;
  E.button.y = Y;
  SDL_PushEvent(&E);
}

// A click: move there, press, release.
inline void PushClick(TForm* F, int X, int Y) {
  PushMotion(F, X, Y);
  PushButton(F, true, X, Y);
  PushButton(F, false, X, Y);
}

inline void PushKey(TForm* F, bool Down, SDL_Keycode Key, Uint16 Mod = KMOD_NONE, bool Repeat = false) {
  SDL_Event E{};
  E.key.type = Down ? SDL_KEYDOWN : SDL_KEYUP;
  E.key.windowID = F->WindowID();
  E.key.state = Down ? SDL_PRESSED : SDL_RELEASED;
  E.key.repeat = Repeat ? 1 : 0;
  E.key.keysym.sym = Key;
  E.key.keysym.scancode = SDL_GetScancodeFromKey(Key);
  E.key.keysym.mod = Mod;
  SDL_PushEvent(&E);
}

inline void PushText(TForm* F, const char* Text) {
  SDL_Event E{};
  E.text.type = SDL_TEXTINPUT;
  E.text.windowID = F->WindowID();
  SDL_strlcpy(E.text.text, Text, sizeof E.text.text);
  SDL_PushEvent(&E);
}

inline void PushWindowEvent(TForm* F, Uint8 Event) {
  SDL_Event E{};
  E.window.type = SDL_WINDOWEVENT;
  E.window.windowID = F->WindowID();
  E.window.event = Event;
  SDL_PushEvent(&E);
}

// Records every box and answers with a fixed button.
class TFakeMessageBoxes : public IMessageBoxProvider {
 public:
  explicit TFakeMessageBoxes(int Answer = mrOk) : FAnswer(Answer) { FBefore = SetMessageBoxProvider(this); }
  ~TFakeMessageBoxes() override { SetMessageBoxProvider(FBefore); }
  int ShowMessageBox(const TMessageBoxRequest& R) override {
    Shown.push_back(R);
    return FAnswer;
  }
  std::vector<TMessageBoxRequest> Shown;

 private:
  int FAnswer;
  IMessageBoxProvider* FBefore = nullptr;
};

// The colour of a pixel of the form's painted picture.
inline TColor FormPixel(TForm* F, int X, int Y) {
  SDL_Surface* S = F->BackSurface();
  auto* Row =
      reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(S->pixels) + Y * S->pitch);
  return PixelToColor(Row[X]);
}
