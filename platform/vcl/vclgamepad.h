// Gamepads: SDL game controllers, opened as they are plugged in and closed as they are
// pulled out, turned into button presses and releases. The d-pad and the left stick make
// the four directions; a direction held down repeats like a held key. What a button does
// is up to the handler the program sets.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string_view>
#include <vector>

#include "vclidle.h"

// The buttons of a gamepad, by their place on a standard controller (A is the lower face
// button). Up to Right come from the d-pad and from the left stick alike.
enum class TPadButton : std::uint8_t {
  Up,
  Down,
  Left,
  Right,
  A,
  B,
  X,
  Y,
  Back,
  Guide,
  Start,
  LeftStick,
  RightStick,
  LeftShoulder,
  RightShoulder,
};
constexpr int PadButtonCount = static_cast<int>(TPadButton::RightShoulder) + 1;

// The button's lower-case name ("a", "start", "left", "leftshoulder", ...).
const char* PadButtonName(TPadButton Button);
// The button of a name, in any case; none for an unknown name.
std::optional<TPadButton> PadButtonFromName(std::string_view Name);
// Whether the button is one of the four directions (the ones that repeat while held).
bool IsPadDirection(TPadButton Button);

struct TPadEvent {
  TPadButton Button;
  bool Down;    // pressed (or repeated) when true, released when false
  bool Repeat;  // a repeat of a direction still held
};
using TPadEventHandler = std::function<void(const TPadEvent& E)>;

// Every gamepad of the program, seen as one: a button is down while it is down on any pad,
// so two pads in one hand pair do not fight. A pad that is pulled out lets go of what it held.
class TGamepads : public IIdleHandler {
 public:
  // Held directions repeat like held keys at a common desktop pace: first after
  // RepeatDelay ms, then every RepeatInterval ms (30 a second).
  static constexpr int RepeatDelay = 250;
  static constexpr int RepeatInterval = 33;
  // The left stick counts as a direction once pushed past StickPress (of 32767) and lets go
  // only below StickRelease, so a stick resting near the edge of the dead zone does not
  // chatter. It gives one direction at a time, the nearer axis; a held direction turns into
  // the other only once the stick is clearly nearer that axis (past StickTurnRatio).
  static constexpr int StickPress = 16000;
  static constexpr int StickRelease = 10000;
  static constexpr double StickTurnRatio = 1.4;

  TGamepads();
  ~TGamepads() override;
  TGamepads(const TGamepads&) = delete;
  TGamepads& operator=(const TGamepads&) = delete;

  // Starts SDL's game controller system and opens every controller already plugged in;
  // false (with SDL's reason in SDL_GetError) when it cannot start. Presses reach the
  // program also while another program has the focus; the handler decides whether they
  // count, as the keyboard's do only for the window with the focus.
  bool Start();
  // Lets go of every held button, closes the controllers and stops the system.
  void Stop();
  bool Started() const { return FStarted; }

  // Handles one SDL event; true when it was a game controller event (taken or not).
  bool HandleEvent(const SDL_Event& E);
  // Delivers the repeats that are due; returns the ms until the next one, or -1 when no
  // direction is held.
  int DoIdle() override;

  // Lets go of every held button (each release is delivered) and stops the repeat.
  void ReleaseAll();

  // Told of every press, repeat and release.
  TPadEventHandler OnPadEvent;
  // The clock the repeat runs on, in ms; SDL's tick count by default.
  std::function<std::uint64_t()> Clock;

  // The number of controllers open.
  int Count() const { return static_cast<int>(FPads.size()); }
  bool Held(TPadButton Button) const;

 private:
  // One open controller and what it holds.
  struct TPad {
    SDL_GameController* Controller = nullptr;
    bool Buttons[PadButtonCount] = {};  // held through a button (d-pad included)
    int StickX = 0, StickY = 0;
    std::optional<TPadButton> StickDirection;  // held through the left stick
  };
  std::map<SDL_JoystickID, TPad> FPads;
  int FHolders[PadButtonCount] = {};  // how many sources hold each button down
  std::vector<TPadEvent> FPending;
  std::optional<TPadButton> FRepeating;
  std::uint64_t FNextRepeat = 0;
  bool FStarted = false;

  void Open(int DeviceIndex);
  void Close(SDL_JoystickID Id);
  void ReleasePad(TPad& Pad);
  // One source (a pad's button or its stick) presses or lets go of a button.
  void Hold(TPadButton Button);
  void Unhold(TPadButton Button);
  void UpdateStick(SDL_JoystickID Id);
  // Events are queued while the state changes and told once it is whole again.
  void Queue(TPadButton Button, bool Down, bool Repeat);
  void Flush();
  bool Take(const SDL_Event& E);
  std::uint64_t Now() const;
};

// The program's gamepads, made on first use.
TGamepads& Gamepads();
// For the application's message loop: hands an event to the program's gamepads (true when
// it was a game controller event), and runs their due repeats (ms until the next, or -1).
bool HandleGamepadEvent(const SDL_Event& E);
int RunGamepadRepeats();
// Starts the program's gamepads and lets the application's message loop drive them: their
// events through the application's event handlers and the repeat as idle work. False when
// SDL's game controller system cannot start (the game then plays from the keyboard only).
bool InstallGamepads();
// Undoes InstallGamepads: unhooks from the message loop and stops the gamepads.
void UninstallGamepads();
