// Gamepads: real game controllers made by SDL's virtual joystick (plugged in before the
// start and during it, pulled out with buttons held), the left stick's dead zone and
// hysteresis, and the repeat of held directions on a fake clock.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "vclapplication.h"
#include "vclgamepad.h"
#include "virtualpad.h"

namespace {

std::string Describe(const TPadEvent& E) {
  return std::string(PadButtonName(E.Button)) + (E.Down ? (E.Repeat ? " repeat" : " down") : " up");
}

class GamepadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_JOYSTICK), 0) << SDL_GetError();
    Pads.OnPadEvent = [this](const TPadEvent& E) { Told.push_back(Describe(E)); };
    Pads.Clock = [this] { return Now; };
  }
  void TearDown() override {
    Pads.Stop();
    SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
  }

  // What SDL has made of the virtual devices' changes, handed to the pads as the message
  // loop would; returns what they told.
  std::vector<std::string> Pump() {
    Told.clear();
    SDL_JoystickUpdate();
    SDL_PumpEvents();
    SDL_Event E;
    while (SDL_PeepEvents(&E, 1, SDL_GETEVENT, SDL_CONTROLLERAXISMOTION, SDL_CONTROLLERSENSORUPDATE) == 1)
      Pads.HandleEvent(E);
    std::vector<std::string> Result = Told;
    Told.clear();
    return Result;
  }

  void Stick(SDL_JoystickID Id, int X, int Y) {
    for (auto [Axis, Value] :
         {std::pair{SDL_CONTROLLER_AXIS_LEFTX, X}, std::pair{SDL_CONTROLLER_AXIS_LEFTY, Y}}) {
      SDL_Event E{};
      E.caxis.type = SDL_CONTROLLERAXISMOTION;
      E.caxis.which = Id;
      E.caxis.axis = Axis;
      E.caxis.value = static_cast<Sint16>(Value);
      Pads.HandleEvent(E);
    }
  }

  void Press(SDL_JoystickID Id, SDL_GameControllerButton B, bool Down) {
    SDL_Event E{};
    E.cbutton.type = Down ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
    E.cbutton.which = Id;
    E.cbutton.button = static_cast<Uint8>(B);
    E.cbutton.state = Down ? SDL_PRESSED : SDL_RELEASED;
    Pads.HandleEvent(E);
  }

  std::vector<std::string> Idle(std::uint64_t At) {
    Now = At;
    Told.clear();
    Pads.DoIdle();
    std::vector<std::string> Result = Told;
    Told.clear();
    return Result;
  }

  TGamepads Pads;
  std::vector<std::string> Told;
  std::uint64_t Now = 1000;
};

using Events = std::vector<std::string>;

TEST(GamepadNames, NamesReadBackInAnyCaseAndUnknownOnesAreRefused) {
  for (int I = 0; I < PadButtonCount; ++I) {
    const auto B = static_cast<TPadButton>(I);
    EXPECT_EQ(PadButtonFromName(PadButtonName(B)), B);
  }
  EXPECT_EQ(PadButtonFromName("START"), TPadButton::Start);
  EXPECT_EQ(PadButtonFromName("Left"), TPadButton::Left);
  for (const char* Bad : {"", "st", "starts", "dpleft", "l"}) EXPECT_FALSE(PadButtonFromName(Bad)) << Bad;
}

TEST_F(GamepadTest, PadPluggedInBeforeTheStartPlaysButtonsDpadAndStick) {
  TVirtualPad Pad;
  ASSERT_TRUE(Pad.Plugged()) << SDL_GetError();
  ASSERT_TRUE(Pads.Start()) << SDL_GetError();
  EXPECT_EQ(Pads.Count(), 1);
  // The added event of the pad already open does not open it twice.
  Pump();
  EXPECT_EQ(Pads.Count(), 1);

  Pad.Button(SDL_CONTROLLER_BUTTON_A, true);
  EXPECT_EQ(Pump(), (Events{"a down"}));
  Pad.Button(SDL_CONTROLLER_BUTTON_A, false);
  Pad.Button(SDL_CONTROLLER_BUTTON_START, true);
  EXPECT_EQ(Pump(), (Events{"a up", "start down"}));
  Pad.Button(SDL_CONTROLLER_BUTTON_START, false);
  Pad.Button(SDL_CONTROLLER_BUTTON_DPAD_LEFT, true);
  EXPECT_EQ(Pump(), (Events{"start up", "left down"}));
  EXPECT_TRUE(Pads.Held(TPadButton::Left));
  Pad.Button(SDL_CONTROLLER_BUTTON_DPAD_LEFT, false);
  EXPECT_EQ(Pump(), (Events{"left up"}));
  Pad.Axis(SDL_CONTROLLER_AXIS_LEFTY, 30000);  // stick down
  EXPECT_EQ(Pump(), (Events{"down down"}));
  Pad.Axis(SDL_CONTROLLER_AXIS_LEFTY, 0);
  EXPECT_EQ(Pump(), (Events{"down up"}));
  EXPECT_FALSE(Pads.Held(TPadButton::Down));
}

TEST_F(GamepadTest, PadPluggedInAndPulledOutDuringPlayLetsGoOfWhatItHeld) {
  ASSERT_TRUE(Pads.Start()) << SDL_GetError();
  EXPECT_EQ(Pads.Count(), 0);
  TVirtualPad Pad;
  ASSERT_TRUE(Pad.Plugged()) << SDL_GetError();
  Pump();
  ASSERT_EQ(Pads.Count(), 1);

  // Pulled out while the stick holds left (repeating) and B is down.
  Pad.Axis(SDL_CONTROLLER_AXIS_LEFTX, -32768);
  Pad.Button(SDL_CONTROLLER_BUTTON_B, true);
  EXPECT_EQ(Pump(), (Events{"left down", "b down"}));
  EXPECT_EQ(Idle(1250), (Events{"left repeat"}));
  Pad.Unplug();
  Events Gone = Pump();
  EXPECT_EQ(Pads.Count(), 0);
  std::sort(Gone.begin(), Gone.end());
  EXPECT_EQ(Gone, (Events{"b up", "left up"}));
  // Nothing repeats after it, and a removal told twice changes nothing.
  EXPECT_EQ(Pads.DoIdle(), -1);
  EXPECT_EQ(Idle(5000), Events{});
  SDL_Event E{};
  E.cdevice.type = SDL_CONTROLLERDEVICEREMOVED;
  E.cdevice.which = Pad.Id;
  EXPECT_TRUE(Pads.HandleEvent(E));
  EXPECT_TRUE(Told.empty());

  // Plugged in again, it plays again.
  TVirtualPad Again;
  ASSERT_TRUE(Again.Plugged());
  Pump();
  EXPECT_EQ(Pads.Count(), 1);
  Again.Button(SDL_CONTROLLER_BUTTON_Y, true);
  EXPECT_EQ(Pump(), (Events{"y down"}));
}

TEST_F(GamepadTest, PadPulledOutWithoutItsReleasesStillLetsGo) {
  // The removal alone, with no release before it (a pad that dies): the held direction
  // and button are let go, once.
  TVirtualPad Pad;
  ASSERT_TRUE(Pad.Plugged());
  ASSERT_TRUE(Pads.Start());
  Press(Pad.Id, SDL_CONTROLLER_BUTTON_DPAD_DOWN, true);
  Press(Pad.Id, SDL_CONTROLLER_BUTTON_BACK, true);
  Told.clear();
  SDL_Event E{};
  E.cdevice.type = SDL_CONTROLLERDEVICEREMOVED;
  E.cdevice.which = Pad.Id;
  Pads.HandleEvent(E);
  EXPECT_EQ(Told, (Events{"down up", "back up"}));
  EXPECT_EQ(Pads.Count(), 0);
  EXPECT_FALSE(Pads.Held(TPadButton::Down));
  EXPECT_EQ(Pads.DoIdle(), -1);
}

TEST_F(GamepadTest, StickHasADeadZoneHysteresisAndOneDirectionAtATime) {
  TVirtualPad Pad;
  ASSERT_TRUE(Pad.Plugged());
  ASSERT_TRUE(Pads.Start());
  struct Step {
    int X, Y;
    Events Expected;
  };
  const Step Steps[] = {
      {8000, 0, {}},                                // inside the dead zone
      {15000, 0, {}},                               // not yet pushed far enough
      {17000, 0, {"right down"}},                   // pushed
      {11000, 0, {}},                               // eased back, but not into the dead zone
      {9000, 0, {"right up"}},                      // back in the dead zone
      {15000, 0, {}},                               // must be pushed past the press line again
      {-20000, 0, {"left down"}},                   //
      {20000, 0, {"left up", "right down"}},        // straight across
      {-20000, -20000, {"right up", "left down"}},  // a diagonal holds one direction
      {-17000, -22000, {}},                         // nearer up, but not clearly
      {-12000, -22000, {"left up", "up down"}},     // clearly up now
      {-20000, -18000, {}},                         // and stays up until clearly left
      {0, 32767, {"up up", "down down"}},
      {0, 0, {"down up"}},
      {-12000, -12000, {"left down"}},  // past the press line only on the diagonal
  };
  for (const Step& S : Steps) {
    Told.clear();
    Stick(Pad.Id, S.X, S.Y);
    EXPECT_EQ(Told, S.Expected) << "stick at " << S.X << ", " << S.Y;
  }
}

TEST_F(GamepadTest, HeldDirectionRepeatsLikeAHeldKey) {
  TVirtualPad Pad;
  ASSERT_TRUE(Pad.Plugged());
  ASSERT_TRUE(Pads.Start());
  Now = 1000;
  Press(Pad.Id, SDL_CONTROLLER_BUTTON_DPAD_RIGHT, true);
  EXPECT_EQ(Pads.DoIdle(), TGamepads::RepeatDelay);
  EXPECT_EQ(Idle(1249), Events{});
  EXPECT_EQ(Idle(1250), (Events{"right repeat"}));
  EXPECT_EQ(Pads.DoIdle(), TGamepads::RepeatInterval);
  EXPECT_EQ(Idle(1282), Events{});
  EXPECT_EQ(Idle(1283), (Events{"right repeat"}));
  EXPECT_EQ(Idle(1316), (Events{"right repeat"}));
  // After a stall the repeat goes on from now, one at a time.
  EXPECT_EQ(Idle(3000), (Events{"right repeat"}));
  EXPECT_EQ(Idle(3000), Events{});
  EXPECT_EQ(Idle(3033), (Events{"right repeat"}));

  // The direction pressed last repeats, after its own delay; the first one stays held but
  // quiet, also once the last is let go.
  Now = 3040;
  Press(Pad.Id, SDL_CONTROLLER_BUTTON_DPAD_DOWN, true);
  EXPECT_EQ(Idle(3289), Events{});
  EXPECT_EQ(Idle(3290), (Events{"down repeat"}));
  Press(Pad.Id, SDL_CONTROLLER_BUTTON_DPAD_DOWN, false);
  EXPECT_TRUE(Pads.Held(TPadButton::Right));
  EXPECT_EQ(Pads.DoIdle(), -1);
  EXPECT_EQ(Idle(4000), Events{});
  Press(Pad.Id, SDL_CONTROLLER_BUTTON_DPAD_RIGHT, false);

  // Buttons do not repeat.
  Press(Pad.Id, SDL_CONTROLLER_BUTTON_A, true);
  EXPECT_EQ(Pads.DoIdle(), -1);
  EXPECT_EQ(Idle(9000), Events{});
}

TEST_F(GamepadTest, TwoPadsHoldingOneDirectionLetGoOnlyWhenBothDo) {
  TVirtualPad First, Second;
  ASSERT_TRUE(First.Plugged() && Second.Plugged());
  ASSERT_TRUE(Pads.Start());
  ASSERT_EQ(Pads.Count(), 2);
  Press(First.Id, SDL_CONTROLLER_BUTTON_DPAD_LEFT, true);
  Stick(Second.Id, -30000, 0);
  Press(Second.Id, SDL_CONTROLLER_BUTTON_DPAD_LEFT, true);
  EXPECT_EQ(Told, (Events{"left down"}));
  Told.clear();
  First.Unplug();
  Pump();
  Press(Second.Id, SDL_CONTROLLER_BUTTON_DPAD_LEFT, false);
  EXPECT_TRUE(Told.empty());
  EXPECT_TRUE(Pads.Held(TPadButton::Left));
  Stick(Second.Id, 0, 0);
  EXPECT_EQ(Told, (Events{"left up"}));
}

TEST_F(GamepadTest, AHandlerThatRunsTheLoopMayPullThePadOutInTheMiddle) {
  // A press that puts a question on the screen runs a message loop inside the handler; the
  // pad can be pulled out there. The events still come in their order, each once.
  TVirtualPad Pad;
  ASSERT_TRUE(Pad.Plugged());
  ASSERT_TRUE(Pads.Start());
  Pads.OnPadEvent = [this, &Pad](const TPadEvent& E) {
    Told.push_back(Describe(E));
    if (E.Button == TPadButton::Left && E.Down) {
      SDL_Event R{};
      R.cdevice.type = SDL_CONTROLLERDEVICEREMOVED;
      R.cdevice.which = Pad.Id;
      Pads.HandleEvent(R);
    }
  };
  // The stick turns from up to left: the up's release and the left's press are queued
  // together, and the pad goes while the left is being told.
  Stick(Pad.Id, 0, -30000);
  Told.clear();
  Stick(Pad.Id, -30000, -1000);
  EXPECT_EQ(Told, (Events{"up up", "left down", "left up"}));
  EXPECT_FALSE(Pads.Held(TPadButton::Left));
  EXPECT_FALSE(Pads.Held(TPadButton::Up));
  EXPECT_EQ(Pads.Count(), 0);
  EXPECT_EQ(Pads.DoIdle(), -1);
}

TEST_F(GamepadTest, StopLetsGoOfEverythingAndEventsOfUnknownPadsAreIgnored) {
  TVirtualPad Pad;
  ASSERT_TRUE(Pad.Plugged());
  ASSERT_TRUE(Pads.Start());
  Press(Pad.Id + 1000, SDL_CONTROLLER_BUTTON_A, true);
  Stick(Pad.Id + 1000, -30000, 0);
  EXPECT_TRUE(Told.empty());
  SDL_Event Other{};
  Other.type = SDL_KEYDOWN;
  EXPECT_FALSE(Pads.HandleEvent(Other));

  Press(Pad.Id, SDL_CONTROLLER_BUTTON_X, true);
  Stick(Pad.Id, 0, 30000);
  Told.clear();
  Pads.Stop();
  std::sort(Told.begin(), Told.end());
  EXPECT_EQ(Told, (Events{"down up", "x up"}));
  EXPECT_EQ(Pads.Count(), 0);
  EXPECT_EQ(Pads.DoIdle(), -1);
}

TEST_F(GamepadTest, InstalledPadsRunFromTheApplicationsMessageLoop) {
  Application->Initialize();
  TGamepads& Program = Gamepads();
  std::vector<std::string> Heard;
  Program.OnPadEvent = [&](const TPadEvent& E) { Heard.push_back(Describe(E)); };
  std::uint64_t Clock = 1000;
  Program.Clock = [&] { return Clock; };
  ASSERT_TRUE(InstallGamepads()) << SDL_GetError();
  {
    TVirtualPad Pad;
    ASSERT_TRUE(Pad.Plugged());
    Application->ProcessMessages();
    EXPECT_EQ(Program.Count(), 1);
    Pad.Button(SDL_CONTROLLER_BUTTON_DPAD_LEFT, true);
    SDL_JoystickUpdate();
    Application->ProcessMessages();
    EXPECT_EQ(Heard, (Events{"left down"}));
    // The repeat runs as the loop's idle work.
    Clock = 1300;
    Application->HandleMessage();
    EXPECT_EQ(Heard, (Events{"left down", "left repeat"}));
    Pad.Unplug();
    Application->ProcessMessages();
    EXPECT_EQ(Heard.back(), "left up");
    EXPECT_EQ(Program.Count(), 0);
  }
  UninstallGamepads();
  EXPECT_FALSE(Program.Started());
  Program.OnPadEvent = nullptr;
  Program.Clock = nullptr;
}

}  // namespace
