// Mouse and keyboard input: routing to the topmost control, the drag hit test of a form's own
// surface, pointer capture, enter and leave, key codes, key preview and key press.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "vcltestutil.h"

namespace {

std::vector<std::string> Log;

// A control that writes its mouse messages to Log, prefixed with its name.
template <class Base>
class TLogged : public Base {
 public:
  TLogged(TComponent* Owner, TWinControl* Parent, const std::string& Name, TRect Bounds) : Base(Owner) {
    this->Name = Name;
    this->SetParent(Parent);
    this->SetBounds(Bounds.Left, Bounds.Top, Bounds.Right - Bounds.Left, Bounds.Bottom - Bounds.Top);
  }
  void MouseDown(TMouseButton B, TShiftState S, int X, int Y) override {
    LastShift = S;
    Log.push_back(this->Name + " down " + std::to_string(B) + " " + std::to_string(X) + " " +
                  std::to_string(Y));
  }
  void MouseUp(TMouseButton, TShiftState, int X, int Y) override {
    Log.push_back(this->Name + " up " + std::to_string(X) + " " + std::to_string(Y));
  }
  void Click() override { Log.push_back(this->Name + " click"); }
  void CMMouseEnter() override { Log.push_back(this->Name + " enter"); }
  void CMMouseLeave() override { Log.push_back(this->Name + " leave"); }
  TShiftState LastShift;
};

// A form whose own surface is a caption: pressing on it drags the window.
class TDragForm : public TForm {
 public:
  using TForm::TForm;
  int WMNCHitTest(int X, int Y) override {
    int H = TForm::WMNCHitTest(X, Y);
    return H == HTCLIENT ? HTCAPTION : H;
  }
};

// Lower and upper windowed controls overlap; a plain picture lies under everything though
// it was made last; "shaped" keeps only its left half.
template <class FormClass>
struct TScene {
  std::unique_ptr<FormClass> Form{NewForm<FormClass>(nullptr)};
  TLogged<TCustomControl>* Lower =
      new TLogged<TCustomControl>(Form.get(), Form.get(), "lower", TRect{10, 10, 60, 40});
  TLogged<TCustomControl>* Upper =
      new TLogged<TCustomControl>(Form.get(), Form.get(), "upper", TRect{40, 20, 90, 50});
  TLogged<TCustomControl>* Shaped =
      new TLogged<TCustomControl>(Form.get(), Form.get(), "shaped", TRect{120, 10, 160, 50});
  TLogged<TGraphicControl>* Pic =
      new TLogged<TGraphicControl>(Form.get(), Form.get(), "pic", TRect{0, 0, 200, 100});

  TScene() {
    Form->SetClientSize(200, 100);
    Shaped->SetWindowRgn(TRegion::CreateRect(0, 0, 20, 40), true);
    Form->Show();
    Application->ProcessMessages();
    Log.clear();
  }
};

std::string FirstDown() {
  for (const std::string& S : Log)
    if (S.find(" down ") != std::string::npos) return S;
  return "none";
}

}  // namespace

TEST(MouseRouting, PressGoesToTopmostControlUnderThePoint) {
  TScene<TForm> S;
  struct Case {
    int X, Y;
    const char* Expected;
  } Cases[] = {
      {45, 25, "upper down 0 5 5"},    // both windowed controls: the later one is on top
      {15, 15, "lower down 0 5 5"},    //
      {125, 15, "shaped down 0 5 5"},  // inside the region
      {150, 15, "pic down 0 150 15"},  // a transparent pixel of the shaped control
      {5, 90, "pic down 0 5 90"},      // the picture gets presses on a plain form
  };
  for (const Case& C : Cases) {
    Log.clear();
    PushClick(S.Form.get(), C.X, C.Y);
    Application->ProcessMessages();
    EXPECT_EQ(FirstDown(), C.Expected) << C.X << "," << C.Y;
  }
  // A press and release on one control is a click.
  Log.clear();
  PushClick(S.Form.get(), 15, 15);
  Application->ProcessMessages();
  EXPECT_NE(std::find(Log.begin(), Log.end(), "lower click"), Log.end());
}

TEST(MouseRouting, FormSurfaceDragsAndWindowedControlsDoNot) {
  TScene<TDragForm> S;
  TForm* F = S.Form.get();
  EXPECT_EQ(F->HitTest(5, 90), SDL_HITTEST_DRAGGABLE);    // the picture counts as the form
  EXPECT_EQ(F->HitTest(150, 15), SDL_HITTEST_DRAGGABLE);  // transparent pixel of a button
  EXPECT_EQ(F->HitTest(45, 25), SDL_HITTEST_NORMAL);
  EXPECT_EQ(F->HitTest(125, 15), SDL_HITTEST_NORMAL);
  // A press on the form's surface is a drag, never a click on the picture.
  PushClick(F, 5, 90);
  PushClick(F, 150, 15);
  Application->ProcessMessages();
  EXPECT_EQ(FirstDown(), "none");
  PushClick(F, 125, 15);
  Application->ProcessMessages();
  EXPECT_EQ(FirstDown(), "shaped down 0 5 5");
}

TEST(MouseRouting, CaptureKeepsThePointerUntilRelease) {
  TScene<TForm> S;
  TForm* F = S.Form.get();
  // Released outside: the control gets the release in its own coordinates, no click.
  PushMotion(F, 15, 15);
  PushButton(F, true, 15, 15);
  PushMotion(F, 150, 80);
  PushButton(F, false, 150, 80);
  Application->ProcessMessages();
  EXPECT_EQ(Log, (std::vector<std::string>{"lower enter", "lower down 0 5 5", "lower leave", "pic enter",
                                           "lower up 140 70"}));
  EXPECT_EQ(F->CaptureControl(), nullptr);

  // Out and back in while held, released inside: a click.
  Log.clear();
  PushMotion(F, 15, 15);
  PushButton(F, true, 15, 15);
  PushMotion(F, 150, 80);
  PushMotion(F, 20, 12);
  PushButton(F, false, 20, 12);
  Application->ProcessMessages();
  EXPECT_NE(std::find(Log.begin(), Log.end(), "lower click"), Log.end());
  EXPECT_EQ(Log.back(), "lower up 10 2");
}

TEST(MouseRouting, ShiftStateHoldsButtonsModifiersAndDoubleClick) {
  TScene<TForm> S;
  TForm* F = S.Form.get();
  SDL_SetModState(KMOD_LSHIFT);
  PushButton(F, true, 15, 15, SDL_BUTTON_RIGHT);
  Application->ProcessMessages();
  SDL_SetModState(KMOD_NONE);
  EXPECT_EQ(S.Lower->LastShift, (TShiftState{ssShift, ssRight}));
  EXPECT_EQ(FirstDown(), "lower down 1 5 5");
  PushButton(F, false, 15, 15, SDL_BUTTON_RIGHT);
  PushButton(F, true, 15, 15, SDL_BUTTON_LEFT, 2);
  PushButton(F, false, 15, 15, SDL_BUTTON_LEFT, 2);
  Application->ProcessMessages();
  EXPECT_EQ(S.Lower->LastShift, (TShiftState{ssLeft, ssDouble}));
}

TEST(MouseRouting, HiddenAndDisabledControlsTakeNoInput) {
  TScene<TForm> S;
  TForm* F = S.Form.get();
  S.Upper->Hide();
  S.Lower->SetEnabled(false);
  PushClick(F, 45, 25);  // upper hidden: lower is there, but disabled and windowed
  PushClick(F, 5, 90);
  Application->ProcessMessages();
  EXPECT_EQ(FirstDown(), "pic down 0 5 90");
  // A disabled form takes neither presses nor close requests.
  Log.clear();
  F->SetEnabled(false);
  PushClick(F, 5, 90);
  PushWindowEvent(F, SDL_WINDOWEVENT_CLOSE);
  Application->ProcessMessages();
  EXPECT_EQ(FirstDown(), "none");
  EXPECT_TRUE(F->Visible());
}

TEST(MouseRouting, WheelGoesToTheControlUnderThePointerOrItsParent) {
  TScene<TForm> S;
  TForm* F = S.Form.get();
  std::vector<std::string> Seen;
  S.Lower->OnMouseWheel = [&](TObject*, TShiftState, int Delta, TPoint, bool& Handled) {
    Seen.push_back("lower " + std::to_string(Delta));
    Handled = true;
  };
  F->OnMouseWheel = [&](TObject*, TShiftState, int Delta, TPoint, bool& Handled) {
    Seen.push_back("form " + std::to_string(Delta));
    Handled = true;
  };
  auto Wheel = [F](int Y) {
    SDL_Event E{};
    E.wheel.type = SDL_MOUSEWHEEL;
    E.wheel.windowID = F->WindowID();
    E.wheel.y = Y;
    SDL_PushEvent(&E);
  };
  PushMotion(F, 15, 15);
  Wheel(-1);
  PushMotion(F, 45, 25);  // upper does not handle the wheel: its parent does
  Wheel(2);
  Application->ProcessMessages();
  EXPECT_EQ(Seen, (std::vector<std::string>{"lower -120", "form 240"}));
}

TEST(Keys, VirtualKeyCodesFromSDLKeys) {
  struct Case {
    SDL_Keycode Key;
    SDL_Scancode Scan;
    Word Expected;
  } Cases[] = {
      {SDLK_LEFT, SDL_SCANCODE_LEFT, VK_LEFT}, {SDLK_UP, SDL_SCANCODE_UP, 38},
      {SDLK_RIGHT, SDL_SCANCODE_RIGHT, 39},    {SDLK_DOWN, SDL_SCANCODE_DOWN, 40},
      {SDLK_SPACE, SDL_SCANCODE_SPACE, 32},    {SDLK_ESCAPE, SDL_SCANCODE_ESCAPE, 27},
      {SDLK_RETURN, SDL_SCANCODE_RETURN, 13},  {SDLK_KP_ENTER, SDL_SCANCODE_KP_ENTER, 13},
      {SDLK_F1, SDL_SCANCODE_F1, 112},         {SDLK_F4, SDL_SCANCODE_F4, 115},
      {SDLK_F10, SDL_SCANCODE_F10, 121},       {SDLK_a, SDL_SCANCODE_A, 'A'},
      {SDLK_y, SDL_SCANCODE_Z, 'Y'},           {SDLK_0, SDL_SCANCODE_0, '0'},
      {SDLK_9, SDL_SCANCODE_9, '9'},           {SDLK_LALT, SDL_SCANCODE_LALT, VK_MENU},
      {0x0444, SDL_SCANCODE_A, 'A'},  // a Cyrillic letter on the A key
      {SDLK_UNKNOWN, SDL_SCANCODE_UNKNOWN, 0},
  };
  for (const Case& C : Cases) EXPECT_EQ(VirtualKeyFromSDL(C.Key, C.Scan), C.Expected) << C.Key;
  EXPECT_EQ(ShiftStateFromSDL(KMOD_RSHIFT | KMOD_LCTRL), (TShiftState{ssShift, ssCtrl}));
  EXPECT_EQ(ShiftStateFromSDL(KMOD_LALT), (TShiftState{ssAlt}));
}

namespace {

struct TKeyScene {
  std::unique_ptr<TForm> Form{NewForm<TForm>(nullptr)};
  TCustomControl* Ctl = new TCustomControl(Form.get());
  std::vector<std::string> Seen;
  bool FormSwallows = false;

  TKeyScene() {
    Ctl->SetParent(Form.get());
    Form->OnKeyDown = [this](TObject*, Word& Key, TShiftState S) {
      Seen.push_back("form " + std::to_string(Key) + (S.Contains(ssShift) ? " shift" : ""));
      if (FormSwallows) Key = 0;
    };
    Ctl->OnKeyDown = [this](TObject*, Word& Key, TShiftState) {
      Seen.push_back("ctl " + std::to_string(Key));
    };
    Form->OnKeyPress = [this](TObject*, char32_t& Ch) {
      Seen.push_back("form press " + std::to_string(static_cast<int>(Ch)));
      if (FormSwallows) Ch = 0;
    };
    Ctl->OnKeyPress = [this](TObject*, char32_t& Ch) {
      Seen.push_back("ctl press " + std::to_string(static_cast<int>(Ch)));
    };
    Form->Show();
  }
};

}  // namespace

TEST(Keys, KeyPreviewGivesTheFormTheKeyFirst) {
  struct Case {
    bool Preview, Focused, Swallow;
    std::vector<std::string> Expected;
  } Cases[] = {
      {true, true, false, {"form 37", "ctl 37"}},
      {true, true, true, {"form 37"}},
      {false, true, false, {"ctl 37"}},
      {true, false, false, {"form 37"}},  // nothing focused: the form once
  };
  for (const Case& C : Cases) {
    TKeyScene S;
    S.Form->KeyPreview = C.Preview;
    S.FormSwallows = C.Swallow;
    if (C.Focused) S.Ctl->SetFocus();
    PushKey(S.Form.get(), true, SDLK_LEFT);
    Application->ProcessMessages();
    EXPECT_EQ(S.Seen, C.Expected) << C.Preview << C.Focused << C.Swallow;
  }
}

TEST(Keys, RepeatsShiftStateAndKeyUp) {
  TKeyScene S;
  std::vector<std::string> Ups;
  S.Form->OnKeyUp = [&](TObject*, Word& Key, TShiftState) { Ups.push_back(std::to_string(Key)); };
  PushKey(S.Form.get(), true, SDLK_DOWN, KMOD_LSHIFT);
  PushKey(S.Form.get(), true, SDLK_DOWN, KMOD_LSHIFT, true);
  PushKey(S.Form.get(), false, SDLK_F3);
  Application->ProcessMessages();
  EXPECT_EQ(S.Seen, (std::vector<std::string>{"form 40 shift", "form 40 shift"}));
  EXPECT_EQ(Ups, (std::vector<std::string>{"114"}));
}

// When a window of the program gets the focus, SDL presses every modifier that the window
// system holds but SDL saw no press of. The window system can hold one that the program saw
// released (a release sent to the main window as a message after a dialog took the focus):
// the focus moving between the program's own windows then leaves it up, until the key
// itself is pressed again. Coming from another program, the window system's word stands.
TEST(Keys, AModifierSeenReleasedStaysUpWhenTheFocusMovesBetweenTheProgramsWindows) {
  std::unique_ptr<TForm> Main(NewForm<TForm>(nullptr)), Box(NewForm<TForm>(nullptr));
  std::vector<std::string> Seen;
  auto Record = [&](const char* Who) {
    return [&Seen, Who](TObject*, Word& Key, TShiftState S) {
      Seen.push_back(std::string(Who) + " " + std::to_string(Key) + (S.Contains(ssAlt) ? " alt" : ""));
    };
  };
  Main->OnKeyDown = Record("main");
  Box->OnKeyDown = Record("box");
  Main->Show();
  Box->Show();
  auto Settle = [] {
    Application->ProcessMessages();
    SDL_Delay(TApplication::DeactivationGrace + 20);
    Application->ProcessMessages();
  };
  // What SDL sends for a window that gets the focus, with the window system holding Alt.
  auto FocusWithAltHeld = [](TForm* From, TForm* To) {
    if (From) PushWindowEvent(From, SDL_WINDOWEVENT_FOCUS_LOST);
    PushWindowEvent(To, SDL_WINDOWEVENT_FOCUS_GAINED);
    SDL_SetModState(KMOD_LALT);
    PushKey(To, true, SDLK_LALT, KMOD_LALT);
  };
  PushWindowEvent(Main.get(), SDL_WINDOWEVENT_FOCUS_LOST);
  PushWindowEvent(Box.get(), SDL_WINDOWEVENT_FOCUS_LOST);
  Settle();
  ASSERT_FALSE(Application->Active());
  PushWindowEvent(Main.get(), SDL_WINDOWEVENT_FOCUS_GAINED);
  PushKey(Main.get(), true, SDLK_LALT, KMOD_LALT);
  PushKey(Main.get(), true, SDLK_SPACE, KMOD_LALT);
  PushKey(Main.get(), false, SDLK_LALT, KMOD_NONE);
  FocusWithAltHeld(Main.get(), Box.get());
  PushKey(Box.get(), true, SDLK_RETURN, KMOD_LALT);
  FocusWithAltHeld(Box.get(), Main.get());
  PushKey(Main.get(), true, SDLK_F2, KMOD_LALT);
  Settle();
  EXPECT_EQ(Seen, (std::vector<std::string>{"main 18 alt", "main 32 alt", "box 13", "main 113"}));
  EXPECT_EQ(Application->ModState() & KMOD_ALT, 0);
  // Alt pressed again (SDL, taking it for down already, calls it a repeat) counts.
  Seen.clear();
  PushKey(Main.get(), true, SDLK_LALT, KMOD_LALT, true);
  PushKey(Main.get(), true, SDLK_F2, KMOD_LALT);
  Application->ProcessMessages();
  EXPECT_EQ(Seen, (std::vector<std::string>{"main 18 alt", "main 113 alt"}));
  EXPECT_EQ(Application->ModState(), KMOD_LALT);
  // Back from another program, a held Alt is held.
  PushKey(Main.get(), false, SDLK_LALT, KMOD_NONE);
  SDL_SetModState(KMOD_NONE);
  PushWindowEvent(Main.get(), SDL_WINDOWEVENT_FOCUS_LOST);
  Settle();
  Seen.clear();
  FocusWithAltHeld(nullptr, Main.get());
  PushKey(Main.get(), true, SDLK_F2, KMOD_LALT);
  Application->ProcessMessages();
  EXPECT_EQ(Seen, (std::vector<std::string>{"main 18 alt", "main 113 alt"}));
  // Alt pressed by the player a moment after the focus moved to the box is the player's.
  PushKey(Main.get(), false, SDLK_LALT, KMOD_NONE);
  SDL_SetModState(KMOD_NONE);
  PushWindowEvent(Main.get(), SDL_WINDOWEVENT_FOCUS_LOST);
  PushWindowEvent(Box.get(), SDL_WINDOWEVENT_FOCUS_GAINED);
  Application->ProcessMessages();
  SDL_Delay(TModifierTracker::MadeUpWithin + 20);
  Seen.clear();
  SDL_SetModState(KMOD_LALT);
  PushKey(Box.get(), true, SDLK_LALT, KMOD_LALT);
  PushKey(Box.get(), true, SDLK_RETURN, KMOD_LALT);
  Application->ProcessMessages();
  EXPECT_EQ(Seen, (std::vector<std::string>{"box 18 alt", "box 13 alt"}));
  SDL_SetModState(KMOD_NONE);
}

TEST(Keys, KeyPressCanBeSwallowed) {
  TKeyScene S;
  S.Form->KeyPreview = true;
  S.Ctl->SetFocus();
  PushText(S.Form.get(), "y\xC3\xA9");  // y, e acute
  PushKey(S.Form.get(), true, SDLK_ESCAPE);
  Application->ProcessMessages();
  EXPECT_EQ(S.Seen,
            (std::vector<std::string>{"form press 121", "ctl press 121", "form press 233", "ctl press 233",
                                      "form 27", "ctl 27", "form press 27", "ctl press 27"}));
  S.Seen.clear();
  S.FormSwallows = true;
  PushText(S.Form.get(), "n");
  PushKey(S.Form.get(), true, SDLK_RETURN);
  Application->ProcessMessages();
  EXPECT_EQ(S.Seen, (std::vector<std::string>{"form press 110", "form 13", "form press 13"}));
  // Alt with a letter is a command, not typing.
  S.Seen.clear();
  SDL_SetModState(KMOD_LALT);
  PushText(S.Form.get(), "y");
  Application->ProcessMessages();
  SDL_SetModState(KMOD_NONE);
  EXPECT_TRUE(S.Seen.empty());
}

TEST(Keys, AltF4ClosesTheWindowUnlessAHandlerTookTheKey) {
  TKeyScene S;
  bool Closed = false;
  S.Form->OnClose = [&](TObject*, TCloseAction&) { Closed = true; };
  S.FormSwallows = true;
  PushKey(S.Form.get(), true, SDLK_F4, KMOD_LALT);
  Application->ProcessMessages();
  EXPECT_TRUE(S.Form->Visible());
  S.FormSwallows = false;
  PushKey(S.Form.get(), true, SDLK_F4, KMOD_LCTRL);  // not the close key
  Application->ProcessMessages();
  EXPECT_TRUE(S.Form->Visible());
  PushKey(S.Form.get(), true, SDLK_F4, KMOD_LALT);
  Application->ProcessMessages();
  EXPECT_TRUE(Closed);
  EXPECT_FALSE(S.Form->Visible());
}
