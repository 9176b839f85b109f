#include "vclgamepad.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "vclapplication.h"

namespace {

constexpr const char* ButtonNames[PadButtonCount] = {
    "up",        "down",       "left",         "right",         "a", "b", "x", "y", "back", "guide", "start",
    "leftstick", "rightstick", "leftshoulder", "rightshoulder",
};

int Index(TPadButton Button) { return static_cast<int>(Button); }

// The pad button of an SDL controller button; none for those the game has no use for
// (paddles, the touchpad, misc).
std::optional<TPadButton> FromSDL(Uint8 Button) {
  switch (Button) {
    case SDL_CONTROLLER_BUTTON_DPAD_UP:
      return TPadButton::Up;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
      return TPadButton::Down;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
      return TPadButton::Left;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
      return TPadButton::Right;
    case SDL_CONTROLLER_BUTTON_A:
      return TPadButton::A;
    case SDL_CONTROLLER_BUTTON_B:
      return TPadButton::B;
    case SDL_CONTROLLER_BUTTON_X:
      return TPadButton::X;
    case SDL_CONTROLLER_BUTTON_Y:
      return TPadButton::Y;
    case SDL_CONTROLLER_BUTTON_BACK:
      return TPadButton::Back;
    case SDL_CONTROLLER_BUTTON_GUIDE:
      return TPadButton::Guide;
    case SDL_CONTROLLER_BUTTON_START:
      return TPadButton::Start;
    case SDL_CONTROLLER_BUTTON_LEFTSTICK:
      return TPadButton::LeftStick;
    case SDL_CONTROLLER_BUTTON_RIGHTSTICK:
      return TPadButton::RightStick;
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
      return TPadButton::LeftShoulder;
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
      return TPadButton::RightShoulder;
    default:
      return std::nullopt;
  }
}

constexpr Uint32 ControllerEvents[] = {
    SDL_CONTROLLERAXISMOTION,  SDL_CONTROLLERBUTTONDOWN,    SDL_CONTROLLERBUTTONUP,
    SDL_CONTROLLERDEVICEADDED, SDL_CONTROLLERDEVICEREMOVED, SDL_CONTROLLERDEVICEREMAPPED,
};

bool Installed = false;

}  // namespace

const char* PadButtonName(TPadButton Button) {
  const int I = Index(Button);
  return I >= 0 && I < PadButtonCount ? ButtonNames[I] : "";
}

std::optional<TPadButton> PadButtonFromName(std::string_view Name) {
  for (int I = 0; I < PadButtonCount; ++I) {
    std::string_view Known = ButtonNames[I];
    if (Known.size() != Name.size()) continue;
    bool Same = true;
    for (std::size_t C = 0; C < Name.size() && Same; ++C)
      Same = std::tolower(static_cast<unsigned char>(Name[C])) == Known[C];
    if (Same) return static_cast<TPadButton>(I);
  }
  return std::nullopt;
}

bool IsPadDirection(TPadButton Button) {
  return Button == TPadButton::Up || Button == TPadButton::Down || Button == TPadButton::Left ||
         Button == TPadButton::Right;
}

TGamepads::TGamepads() = default;

TGamepads::~TGamepads() {
  // Nobody is told any more: the owner is going away.
  OnPadEvent = nullptr;
  Stop();
}

bool TGamepads::Start() {
  if (FStarted) return true;
  // The program decides itself which presses count (those for the window with the focus),
  // and a release must never be missed, whichever window has the focus.
  SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
  if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) return false;
  FStarted = true;
  // Controllers plugged in before the start also come as added events later; Open takes
  // each only once.
  for (int I = 0, N = SDL_NumJoysticks(); I < N; ++I)
    if (SDL_IsGameController(I)) Open(I);
  return true;
}

void TGamepads::Stop() {
  if (!FStarted) return;
  ReleaseAll();
  for (auto& [Id, Pad] : FPads) SDL_GameControllerClose(Pad.Controller);
  FPads.clear();
  FStarted = false;
  SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

bool TGamepads::Held(TPadButton Button) const { return FHolders[Index(Button)] > 0; }

std::uint64_t TGamepads::Now() const { return Clock ? Clock() : SDL_GetTicks64(); }

void TGamepads::Open(int DeviceIndex) {
  SDL_GameController* C = SDL_GameControllerOpen(DeviceIndex);
  if (!C) return;  // gone again already, or not a controller after all
  const SDL_JoystickID Id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(C));
  if (FPads.count(Id)) {
    // Open already: SDL counts the opens, so this one is given back.
    SDL_GameControllerClose(C);
    return;
  }
  FPads[Id].Controller = C;
}

void TGamepads::Close(SDL_JoystickID Id) {
  auto It = FPads.find(Id);
  if (It == FPads.end()) return;
  TPad Pad = It->second;
  FPads.erase(It);
  SDL_GameControllerClose(Pad.Controller);
  ReleasePad(Pad);
}

void TGamepads::ReleasePad(TPad& Pad) {
  std::vector<TPadButton> Released;
  for (int I = 0; I < PadButtonCount; ++I)
    if (Pad.Buttons[I]) {
      Pad.Buttons[I] = false;
      Released.push_back(static_cast<TPadButton>(I));
    }
  if (Pad.StickDirection) Released.push_back(*Pad.StickDirection);
  Pad.StickDirection.reset();
  Pad.StickX = Pad.StickY = 0;
  for (TPadButton B : Released) Unhold(B);
}

void TGamepads::ReleaseAll() {
  // Every pad lets go first; the releases are told after.
  std::vector<TPadButton> Released;
  for (auto& [Id, Pad] : FPads) {
    for (bool& B : Pad.Buttons) B = false;
    Pad.StickDirection.reset();
    Pad.StickX = Pad.StickY = 0;
  }
  for (int I = 0; I < PadButtonCount; ++I)
    if (FHolders[I] > 0) {
      FHolders[I] = 0;
      Released.push_back(static_cast<TPadButton>(I));
    }
  FRepeating.reset();
  for (TPadButton B : Released) Queue(B, false, false);
  Flush();
}

void TGamepads::Hold(TPadButton Button) {
  if (FHolders[Index(Button)]++ > 0) return;  // held through another source already
  if (IsPadDirection(Button)) {
    // As on a keyboard, the direction pressed last is the one that repeats.
    FRepeating = Button;
    FNextRepeat = Now() + RepeatDelay;
  }
  Queue(Button, true, false);
}

void TGamepads::Unhold(TPadButton Button) {
  int& Holders = FHolders[Index(Button)];
  if (Holders <= 0) return;
  if (--Holders > 0) return;
  if (FRepeating == Button) FRepeating.reset();
  Queue(Button, false, false);
}

void TGamepads::UpdateStick(SDL_JoystickID Id) {
  TPad& Pad = FPads.at(Id);
  const double X = Pad.StickX, Y = Pad.StickY;
  const double AX = std::fabs(X), AY = std::fabs(Y);
  const double Reach = std::hypot(X, Y);
  std::optional<TPadButton> Was = Pad.StickDirection;
  std::optional<TPadButton> Dir;
  if (Reach >= (Was ? StickRelease : StickPress)) {
    bool Horizontal = AX >= AY;
    if (Was) {
      // Stay on the held direction's axis until the stick is clearly nearer the other.
      const bool WasHorizontal = *Was == TPadButton::Left || *Was == TPadButton::Right;
      Horizontal = WasHorizontal ? !(AY > AX * StickTurnRatio) : AX > AY * StickTurnRatio;
    }
    if (Horizontal)
      Dir = X < 0 ? TPadButton::Left : TPadButton::Right;
    else
      Dir = Y < 0 ? TPadButton::Up : TPadButton::Down;
  }
  if (Dir == Was) return;
  Pad.StickDirection = Dir;
  if (Was) Unhold(*Was);
  if (Dir) Hold(*Dir);
}

void TGamepads::Queue(TPadButton Button, bool Down, bool Repeat) {
  FPending.push_back(TPadEvent{Button, Down, Repeat});
}

void TGamepads::Flush() {
  // Each event leaves the queue before it is told: a handler may run a whole message loop
  // (a question on the screen), in which further pad events come and go in their order.
  while (!FPending.empty()) {
    const TPadEvent E = FPending.front();
    FPending.erase(FPending.begin());
    if (OnPadEvent) OnPadEvent(E);
  }
}

bool TGamepads::HandleEvent(const SDL_Event& E) {
  const bool Taken = Take(E);
  Flush();
  return Taken;
}

bool TGamepads::Take(const SDL_Event& E) {
  switch (E.type) {
    case SDL_CONTROLLERDEVICEADDED:
      if (FStarted) Open(E.cdevice.which);
      return true;
    case SDL_CONTROLLERDEVICEREMOVED:
      Close(E.cdevice.which);
      return true;
    case SDL_CONTROLLERDEVICEREMAPPED:
      return true;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
      auto It = FPads.find(E.cbutton.which);
      std::optional<TPadButton> Button = FromSDL(E.cbutton.button);
      if (It == FPads.end() || !Button) return true;
      bool& Held = It->second.Buttons[Index(*Button)];
      const bool Down = E.type == SDL_CONTROLLERBUTTONDOWN;
      if (Held == Down) return true;  // nothing changed
      Held = Down;
      if (Down)
        Hold(*Button);
      else
        Unhold(*Button);
      return true;
    }
    case SDL_CONTROLLERAXISMOTION: {
      auto It = FPads.find(E.caxis.which);
      if (It == FPads.end()) return true;
      if (E.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX)
        It->second.StickX = E.caxis.value;
      else if (E.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY)
        It->second.StickY = E.caxis.value;
      else
        return true;
      UpdateStick(E.caxis.which);
      return true;
    }
    default:
      return false;
  }
}

int TGamepads::DoIdle() {
  if (!FRepeating) return -1;
  const std::uint64_t T = Now();
  if (T < FNextRepeat) return static_cast<int>(FNextRepeat - T);
  // One repeat at a time: after a stall the repeat goes on from now rather than catching
  // up in a burst of moves.
  FNextRepeat += RepeatInterval;
  if (FNextRepeat <= T) FNextRepeat = T + RepeatInterval;
  const TPadButton Button = *FRepeating;
  Queue(Button, true, true);
  Flush();
  if (!FRepeating) return -1;
  const std::uint64_t After = Now();
  return FNextRepeat > After ? static_cast<int>(FNextRepeat - After) : 0;
}

TGamepads& Gamepads() {
  // Never destroyed: it outlives every window, and SDL is long gone at the program's exit.
  static TGamepads* Pads = new TGamepads;
  return *Pads;
}

bool HandleGamepadEvent(const SDL_Event& E) { return Gamepads().HandleEvent(E); }

int RunGamepadRepeats() { return Gamepads().DoIdle(); }

bool InstallGamepads() {
  if (Installed) return true;
  if (!Gamepads().Start()) return false;
  if (Application) {
    for (Uint32 Type : ControllerEvents)
      Application->SetEventHandler(Type, [](const SDL_Event& E) { HandleGamepadEvent(E); });
    Application->AddIdleHandler(&Gamepads());
  }
  Installed = true;
  return true;
}

void UninstallGamepads() {
  if (!Installed) return;
  Installed = false;
  if (Application) {
    for (Uint32 Type : ControllerEvents) Application->SetEventHandler(Type, nullptr);
    Application->RemoveIdleHandler(&Gamepads());
  }
  Gamepads().Stop();
}
