// The options window under the dummy video driver, driven as a player would drive it: keys
// pushed into the window, clicks on its list and buttons, and the pad's buttons through its
// hook. Each case opens the window on options of its own and looks at what it made of them.
//
// Sections:
//   The lines
//   Binding with the keyboard
//   Values, the buttons and Defaults
//   The mouse
//   The gamepad

#include "optionswindow.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>
#include <string>

#include "dialogtestutil.h"

namespace {

using dlgtest::Middle;

class OptionsWindow : public testing::Test {
 public:
  void SetUp() override {
    dlgtest::AddItem(Items, "froptions", dlgtest::SkinBmp(400, 420));
    Main.reset(NewForm<TForm>(nullptr));
    Box = NewForm<TOptionsWindow>(Main.get(), Items);
  }
  void TearDown() override { Main.reset(); }

  void Press(SDL_Keycode Key, Uint16 Mod = KMOD_NONE) {
    PushKey(Box, true, Key, Mod);
    PushKey(Box, false, Key, Mod);
  }
  void Pad(TPadButton Button) {
    Application->Post([this, Button] {
      Box->PadInput(Button, true);
      Box->PadInput(Button, false);
    });
  }
  // Something to look at while the window is still open.
  void Then(std::function<void()> Look) { Application->Post(std::move(Look)); }
  // Runs each step once the events the one before pushed have been handled.
  void Steps(std::vector<std::function<void()>> List, std::size_t From = 0) {
    if (From >= List.size()) return;
    Application->Post([this, List, From] {
      List[From]();
      Steps(List, From + 1);
    });
  }
  // Shows the window on Options until the events pushed so far have closed it (a last Esc
  // is pushed when Close is true).
  void Run(bool Close = true) {
    if (Close) Press(SDLK_ESCAPE);
    Box->Execute(Options, [this] { ++Changes; });
    ASSERT_FALSE(Watchdog.Fired) << "the window did not close";
  }
  // The index of the line of Kind for Action (its first line of that kind).
  int LineOf(TOptionLine::TKind Kind, TAction Action) const {
    const auto& L = Box->Lines();
    for (std::size_t I = 0; I < L.size(); ++I)
      if (L[I].Kind == Kind && L[I].Action == Action) return static_cast<int>(I);
    return -1;
  }
  int LineTitled(const std::string& Title) const {
    const auto& L = Box->Lines();
    for (std::size_t I = 0; I < L.size(); ++I)
      if (L[I].Title == Title) return static_cast<int>(I);
    return -1;
  }
  // Where line Index shows, in the window's pixels, at X within the list (the line
  // scrolled into sight first).
  TPoint PointOf(int Index, int X) {
    Box->List->Pick(Index);
    const TPoint O = Box->List->ClientOrigin();
    return {O.X + X, O.Y + (Index - Box->List->TopLine()) * TOptionsList::LineHeight + 8};
  }

  TBinList Items;
  std::unique_ptr<TForm> Main;
  TOptionsWindow* Box = nullptr;
  TOptions Options = TOptions::Defaults();
  int Changes = 0;
  dlgtest::TWatchdog Watchdog;
};

// ---------------------------------------------------------------------------------------
// The lines

// Every option of the model has a line: each action's keys and pad button once, and each
// value line changes a field of its own, so that none is missing or shown twice.
TEST(OptionLinesTest, EveryOptionHasOneLineThatChangesIt) {
  const std::vector<TOptionLine> Lines = OptionLines();
  std::set<int> KeyActions, PadActions;
  std::set<std::string> Changed;
  for (const TOptionLine& L : Lines) {
    SCOPED_TRACE(L.Title);
    if (L.Kind == TOptionLine::Key) {
      EXPECT_TRUE(KeyActions.insert(int(L.Action)).second);
    }
    if (L.Kind == TOptionLine::Pad) {
      EXPECT_TRUE(PadActions.insert(int(L.Action)).second);
    }
    if (L.Kind != TOptionLine::Value && L.Kind != TOptionLine::Switch) continue;
    // A repeat's pace counts once the repeat is the game's own: both its lines together.
    TOptions O = TOptions::Defaults();
    for (const TOptionLine& Other : Lines)
      if (Other.Title.find(": first repeat") != std::string::npos) Other.Change(O, 1);
    const TOptions Before = O;
    const std::string TextBefore = L.Text(O);
    ASSERT_TRUE(L.Change(O, 1) || L.Change(O, -1)) << "the line changes nothing";
    EXPECT_NE(L.Text(O), TextBefore) << "the line does not show its change";
    int Fields = 0;
    auto Note = [&](bool Differs, const char* Field) {
      if (!Differs) return;
      ++Fields;
      EXPECT_TRUE(Changed.insert(Field).second) << Field << " has two lines";
    };
    for (int G = 0; G < RepeatGroupCount; ++G) {
      const std::string K = "key repeat " + std::to_string(G), P = "pad repeat " + std::to_string(G);
      Note(O.KeyRepeat[G].Delay != Before.KeyRepeat[G].Delay || O.KeyRepeat[G].Own != Before.KeyRepeat[G].Own,
           (K + " delay").c_str());
      Note(O.KeyRepeat[G].Interval != Before.KeyRepeat[G].Interval, (K + " interval").c_str());
      Note(O.PadRepeat[G].Delay != Before.PadRepeat[G].Delay || O.PadRepeat[G].Own != Before.PadRepeat[G].Own,
           (P + " delay").c_str());
      Note(O.PadRepeat[G].Interval != Before.PadRepeat[G].Interval, (P + " interval").c_str());
    }
    Note(O.NewPieceIgnoresDown != Before.NewPieceIgnoresDown, "held down");
    Note(O.MusicVolume != Before.MusicVolume, "music");
    Note(O.EffectsVolume != Before.EffectsVolume, "effects");
    Note(O.Shadow != Before.Shadow, "shadow");
    Note(O.CalmFlashing != Before.CalmFlashing, "calm");
    EXPECT_EQ(Fields, 1);
  }
  EXPECT_EQ(KeyActions.size(), std::size_t(ActionCount));
  EXPECT_EQ(PadActions.size(), std::size_t(ActionCount));
  EXPECT_EQ(Changed.size(), 4u * RepeatGroupCount + 5u);
}

// ---------------------------------------------------------------------------------------
// Binding with the keyboard

TEST_F(OptionsWindow, EnterThenAKeyBindsItAndAKeyHeldElsewhereIsSwappedWithAWord) {
  // The first line is Move left's; Down twice is Move down's.
  Press(SDLK_DOWN);
  Press(SDLK_DOWN);
  Press(SDLK_RETURN);
  Then([this] { EXPECT_EQ(Box->Waiting(), TOptionsWindow::TWaiting::Key); });
  Press(SDLK_s);
  Then([this] {
    EXPECT_EQ(Box->Waiting(), TOptionsWindow::TWaiting::Nothing);
    EXPECT_EQ(Box->Said(), "Move down: S");
  });
  // Move left's key is Right, which Move right had: Move right gets Left.
  Press(SDLK_HOME);
  Press(SDLK_RETURN);
  Press(SDLK_RIGHT);
  std::string Swapped;
  Then([&] { Swapped = Box->Said(); });
  Run();
  EXPECT_EQ(Options.Key(TAction::Down, 0), (TKeyBinding{'S', {}}));
  EXPECT_EQ(Options.Key(TAction::Left, 0), (TKeyBinding{VK_RIGHT, {}}));
  EXPECT_EQ(Options.Key(TAction::Right, 0), (TKeyBinding{VK_LEFT, {}}));
  EXPECT_NE(Swapped.find("Move right"), std::string::npos) << Swapped;
  EXPECT_EQ(Changes, 2);
}

TEST_F(OptionsWindow, ModifiersBindWithTheirKeyAndReservedKeysAreRefused) {
  struct TCase {
    const char* What;
    std::function<void(OptionsWindow&)> Keys;
    TKeyBinding Kept;  // Move left's second key afterwards
    bool Refused;
  } Cases[] = {
      {"Ctrl+Shift with a key, the modifiers pressed first",
       [](OptionsWindow& T) {
         PushKey(T.Box, true, SDLK_LCTRL, KMOD_LCTRL);
         PushKey(T.Box, true, SDLK_LSHIFT, KMOD_LCTRL | KMOD_LSHIFT);
         T.Press(SDLK_j, KMOD_LCTRL | KMOD_LSHIFT);
       },
       {'J', {true, false, true}},
       false},
      {"F6 opens this window", [](OptionsWindow& T) { T.Press(SDLK_F6); }, {}, true},
      {"Enter plays the table's replay", [](OptionsWindow& T) { T.Press(SDLK_RETURN); }, {}, true},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.What);
    Options = TOptions::Defaults();
    Changes = 0;
    Press(SDLK_RIGHT);  // Move left's second key
    Press(SDLK_RETURN);
    C.Keys(*this);
    std::string Said;
    Then([&] { Said = Box->Said(); });
    Run();
    EXPECT_EQ(Options.Key(TAction::Left, 1), C.Kept);
    EXPECT_EQ(Changes, C.Refused ? 0 : 1);
    if (C.Refused) {
      EXPECT_FALSE(Said.empty());
    }
  }
}

TEST_F(OptionsWindow, AHeldEnterRepeatsIntoNothingAndTheKeyAfterItBinds) {
  PushKey(Box, true, SDLK_RETURN);
  PushKey(Box, true, SDLK_RETURN, KMOD_NONE, true);
  PushKey(Box, true, SDLK_RETURN, KMOD_NONE, true);
  Then([this] { EXPECT_EQ(Box->Waiting(), TOptionsWindow::TWaiting::Key) << Box->Said(); });
  PushKey(Box, false, SDLK_RETURN);
  Press(SDLK_q);
  Run();
  EXPECT_EQ(Options.Key(TAction::Left, 0), (TKeyBinding{'Q', {}}));
}

TEST_F(OptionsWindow, EscWhileWaitingKeepsTheKeyAndDeleteTakesItAway) {
  Press(SDLK_RETURN);
  Press(SDLK_ESCAPE);
  Then([this] {
    EXPECT_TRUE(Box->Visible()) << "the first Esc only ends the waiting";
    EXPECT_EQ(Box->Waiting(), TOptionsWindow::TWaiting::Nothing);
  });
  Press(SDLK_DOWN);
  Press(SDLK_DELETE);
  Run();
  EXPECT_EQ(Options.Key(TAction::Left, 0), TOptions::Defaults().Key(TAction::Left, 0));
  EXPECT_TRUE(Options.Key(TAction::Right, 0).Empty());
  EXPECT_EQ(Changes, 1);
}

// ---------------------------------------------------------------------------------------
// Values, the buttons and Defaults

TEST_F(OptionsWindow, ValuesStepWithinTheirRangeAndDefaultsPutsEverythingBack) {
  const int Music = LineTitled("Music volume");
  ASSERT_GE(Music, 0);
  Then([this, Music] { Box->List->Pick(Music); });
  Press(SDLK_RIGHT);  // at 100 already: nothing
  for (int I = 0; I < 12; ++I) Press(SDLK_LEFT);
  int AtBottom = -1;
  Then([&] { AtBottom = Options.MusicVolume; });
  Press(SDLK_RIGHT);
  Press(SDLK_RIGHT);
  Then([this] { EXPECT_EQ(Options.MusicVolume, 20); });
  // A repeat goes from the standard one to the game's own, and its pace counts only then.
  const int First = LineTitled("Keys, down: first repeat");
  Then([this, First] { Box->List->Pick(First + 1); });
  Press(SDLK_RIGHT);
  Then([this] {
    EXPECT_FALSE(Options.KeyRepeatOf(TRepeatGroup::Down).Own);
    EXPECT_EQ(Box->Said(), "This counts once the first repeat has a time of its own.");
  });
  Then([this, First] { Box->List->Pick(First); });
  Press(SDLK_RIGHT);
  Press(SDLK_RIGHT);
  Then([this] {
    const TRepeat& R = Options.KeyRepeatOf(TRepeatGroup::Down);
    EXPECT_TRUE(R.Own);
    EXPECT_EQ(R.Delay, MinRepeatDelay + 1);
  });
  // Tab reaches Defaults; Enter there puts everything back, and the window stays.
  Press(SDLK_TAB);
  Press(SDLK_RETURN);
  Then([this] {
    EXPECT_EQ(Box->Focus(), TOptionsWindow::TFocus::Defaults);
    EXPECT_TRUE(Box->Visible());
  });
  Run();
  EXPECT_EQ(AtBottom, 0);
  EXPECT_TRUE(Options == TOptions::Defaults());
  EXPECT_EQ(Changes, 10 + 2 + 2 + 1);
}

TEST_F(OptionsWindow, DownPastTheLastLineReachesTheButtonsAndOKCloses) {
  Press(SDLK_END);
  Press(SDLK_DOWN);
  Then([this] { EXPECT_EQ(Box->Focus(), TOptionsWindow::TFocus::Defaults); });
  Press(SDLK_RIGHT);
  Then([this] { EXPECT_EQ(Box->Focus(), TOptionsWindow::TFocus::OK); });
  Press(SDLK_RETURN);
  Run(false);
  EXPECT_FALSE(Box->Visible());
  EXPECT_EQ(Changes, 0);
}

// ---------------------------------------------------------------------------------------
// The mouse

TEST_F(OptionsWindow, AClickOnAKeyWaitsForItARightClickTakesItAwayAndAValueStepsBySide) {
  // Each step pushes its events once the step before has been handled, on the list as
  // that one left it.
  const int Reset = LineOf(TOptionLine::Key, TAction::Reset);
  const int Effects = LineTitled("Effects volume");
  Steps({[&] {
           const TPoint P = PointOf(Reset, TOptionsList::SecondSlotLeft + 10);
           PushClick(Box, P.X, P.Y);
           Press(SDLK_KP_4);
         },
         [&] {
           const TPoint P = PointOf(Reset, TOptionsList::FirstSlotLeft + 10);
           PushMotion(Box, P.X, P.Y);
           PushButton(Box, true, P.X, P.Y, SDL_BUTTON_RIGHT);
           PushButton(Box, false, P.X, P.Y, SDL_BUTTON_RIGHT);
         },
         [&] {
           const TPoint Low = PointOf(Effects, TOptionsList::FirstSlotLeft + 5);
           PushClick(Box, Low.X, Low.Y);
           PushClick(Box, Low.X, Low.Y);
           const TPoint High = PointOf(Effects, TOptionsList::SecondSlotLeft + TOptionsList::SlotWidth - 5);
           PushClick(Box, High.X, High.Y);
         },
         [&] {
           const TPoint P = Middle(Box->okbut);
           PushClick(Box, P.X, P.Y);
         }});
  Run(false);
  EXPECT_EQ(KeyBindingName(Options.Key(TAction::Reset, 1)), "Keypad 4");
  EXPECT_TRUE(Options.Key(TAction::Reset, 0).Empty());
  EXPECT_EQ(Options.EffectsVolume, 90);
  EXPECT_FALSE(Box->Visible());
}

TEST_F(OptionsWindow, TheWheelAndTheBarScrollTheList) {
  const int Most = static_cast<int>(Box->Lines().size()) - Box->List->VisibleLines();
  ASSERT_GT(Most, 0) << "the list is longer than the window";
  const bool Handled = Box->List->MouseWheel({}, -120, {});
  EXPECT_TRUE(Handled);
  EXPECT_EQ(Box->List->TopLine(), 3);
  // A press below the thumb pages down, as far as the list goes.
  for (int I = 0; I < 10; ++I)
    Box->List->MouseDown(mbLeft, {}, Box->List->Width() - 3, Box->List->Height() - 2);
  EXPECT_EQ(Box->List->TopLine(), Most);
  // Picking a line scrolls it into sight, its group's title with it.
  Box->List->Pick(1);
  EXPECT_EQ(Box->List->TopLine(), 0);
}

// ---------------------------------------------------------------------------------------
// The gamepad

TEST_F(OptionsWindow, ThePadPicksBindsItsOwnButtonsAndCloses) {
  // On a key's line A waits for nothing: no key can come from the pad.
  Pad(TPadButton::A);
  Then([this] { EXPECT_EQ(Box->Waiting(), TOptionsWindow::TWaiting::Nothing); });
  const int StartPad = LineOf(TOptionLine::Pad, TAction::StartPause);
  Then([this, StartPad] { Box->List->Pick(StartPad - 1); });
  Pad(TPadButton::Down);
  Pad(TPadButton::A);
  Then([this] { EXPECT_EQ(Box->Waiting(), TOptionsWindow::TWaiting::PadButton); });
  Pad(TPadButton::X);
  // The music volume a step down, with the d-pad.
  const int Music = LineTitled("Music volume");
  Then([this, Music] { Box->List->Pick(Music); });
  Pad(TPadButton::Left);
  Pad(TPadButton::B);
  Box->Execute(Options, [this] { ++Changes; });
  ASSERT_FALSE(Watchdog.Fired) << "B did not close the window";
  EXPECT_EQ(Options.PadButton(TAction::StartPause), TPadButton::X);
  EXPECT_EQ(Options.MusicVolume, 90);
  EXPECT_EQ(Changes, 2);
}

}  // namespace
