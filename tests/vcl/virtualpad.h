// A game controller on SDL's virtual joystick driver, plugged in when made and pulled out
// when destroyed or on Unplug: a real controller for the gamepad tests, without hardware.
// Needs SDL's joystick subsystem.
#pragma once

#include <SDL.h>

class TVirtualPad {
 public:
  TVirtualPad() {
    SDL_VirtualJoystickDesc D{};
    D.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    D.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    D.naxes = SDL_CONTROLLER_AXIS_MAX;
    D.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    D.name = "Test pad";
    const int Index = SDL_JoystickAttachVirtualEx(&D);
    if (Index >= 0) FJoystick = SDL_JoystickOpen(Index);
    if (FJoystick) Id = SDL_JoystickInstanceID(FJoystick);
  }
  ~TVirtualPad() { Unplug(); }
  TVirtualPad(const TVirtualPad&) = delete;
  TVirtualPad& operator=(const TVirtualPad&) = delete;

  bool Plugged() const { return FJoystick != nullptr; }
  // Sets a button or an axis and lets SDL turn the change into events at once, so that two
  // changes in a row are two events.
  void Button(SDL_GameControllerButton B, bool Down) {
    SDL_JoystickSetVirtualButton(FJoystick, B, Down ? 1 : 0);
    SDL_JoystickUpdate();
  }
  void Axis(SDL_GameControllerAxis A, Sint16 Value) {
    SDL_JoystickSetVirtualAxis(FJoystick, A, Value);
    SDL_JoystickUpdate();
  }
  void Unplug() {
    if (!FJoystick) return;
    SDL_JoystickClose(FJoystick);
    FJoystick = nullptr;
    for (int I = SDL_NumJoysticks() - 1; I >= 0; --I)
      if (SDL_JoystickGetDeviceInstanceID(I) == Id) SDL_JoystickDetachVirtual(I);
  }

  SDL_JoystickID Id = -1;

 private:
  SDL_Joystick* FJoystick = nullptr;
};
