// The gamepad in the headless main window: each button plays as its key does, in both game
// types and in every mode, and a real (virtual) controller plugged in during a game moves,
// repeats, is ignored while a modal window is up, and is pulled out without harm.
#include "gamepad.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "aboutsh.h"
#include "config.h"
#include "confirm.h"
#include "dialogs.h"
#include "help.h"
#include "highscores.h"
#include "htmlview.h"
#include "main.h"
#include "nameentry.h"
#include "options.h"
#include "soundplayer.h"
#include "testfolder.h"
#include "vclapplication.h"
#include "vcldialogs.h"
#include "virtualpad.h"

namespace fs = std::filesystem;

namespace {

class TRecordedAnswers : public IDialogAnswers {
 public:
  bool AnswerQuestion(const std::string& Text) override {
    Questions.push_back(Text);
    return Answer;
  }
  void DialogShown(const char*) override {}
  std::vector<std::string> Questions;
  bool Answer = false;
};

class TQuietBoxes : public IMessageBoxProvider {
 public:
  int ShowMessageBox(const TMessageBoxRequest& R) override {
    Shown.push_back(R.Text);
    return mrOk;
  }
  std::vector<std::string> Shown;
};

class GamepadPlayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Folder = TestFolder("kelporan-pad-");
    fs::remove_all(Folder);
    fs::create_directories(Folder);
    fs::copy_file(fs::path(KP_GAME_DIR) / "vodrelsh.gsl", Folder / "vodrelsh.gsl");
    PreviousBoxes = SetMessageBoxProvider(&Boxes);
    Program.Dialogs.SetAnswers(&Answers);
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_JOYSTICK), 0) << SDL_GetError();
    TProgramStart Start;
    Start.Folder = Folder.string() + "/";
    Start.Seed = 11;
    Start.OptionsPath = (Folder / "config" / "options.conf").string();
    Application->CreateForm(MainWindow, Program, Start);
    ASSERT_NE(MainWindow, nullptr);
    ASSERT_TRUE(CreateDialogs(Program.Dialogs, MainWindow, *MainWindow->ItemList, MainWindow->ExeFolder()));
    ASSERT_TRUE(Boxes.Shown.empty()) << Boxes.Shown.front();
    // The frame timer runs only when the test ticks; the game counts as the active program.
    MainWindow->FrameTimer.SetClock([] { return std::uint64_t{0}; });
    MainWindow->ApplicationActive = [] { return true; };
    Gamepads().Clock = [this] { return PadClock; };
  }

  void TearDown() override {
    // The dialogs are the window's here: they go with it.
    delete MainWindow;
    Gamepads().Clock = nullptr;
    SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
    SetMessageBoxProvider(PreviousBoxes);
    fs::remove_all(Folder);
  }

  void Tap(TPadButton B) {
    PadButton(*MainWindow, B, true);
    PadButton(*MainWindow, B, false);
  }

  // Frames until a piece falls under the player's control.
  void PlayUntilFalling() {
    for (int I = 0;
         I < 1000 && !(MainWindow->Game->GameMode() == gmPlay && MainWindow->Game->PlayState() == psFalling);
         ++I)
      MainWindow->FrameTimerTick(nullptr);
    ASSERT_EQ(MainWindow->Game->GameMode(), gmPlay);
    ASSERT_EQ(MainWindow->Game->PlayState(), psFalling);
  }

  // A game started under options O, its piece falling.
  void PlayWith(const TOptions& O) {
    MainWindow->SetOptions(O);
    Tap(TPadButton::Start);
    PlayUntilFalling();
  }
  void KeyDown(Word Key) { MainWindow->FormKeyDown(nullptr, Key, TShiftState{}); }
  void KeyUp(Word Key) { MainWindow->FormKeyUp(nullptr, Key, TShiftState{}); }

  // Shows a box modally, the answers set aside, giving it the pad buttons Presses (each
  // pressed and let go) once it shows; the box must close by them.
  template <typename TShow>
  void WithPad(const std::vector<TPadButton>& Presses, TShow Show) {
    IDialogAnswers* Before = Program.Dialogs.SetAnswers(nullptr);
    Application->Post([this, Presses] {
      for (TPadButton B : Presses) Tap(B);
    });
    Show();
    Program.Dialogs.SetAnswers(Before);
  }

  TRecordedAnswers Answers;
  // The program outlives the window; the answers it is given outlive it.
  TProgram Program;
  TMainWindow*& MainWindow = Program.MainWindow;
  fs::path Folder;
  TQuietBoxes Boxes;
  IMessageBoxProvider* PreviousBoxes = nullptr;
  std::uint64_t PadClock = 1000;
};

// What the player sees of the falling piece.
struct TPieceView {
  int X, Y, W, H;
  std::string Cells;
  bool operator==(const TPieceView&) const = default;
};
TPieceView View(const TGameField& F) {
  return {F.PieceX, F.PieceY, F.CurrentPiece.Width, F.CurrentPiece.Height, F.CurrentPiece.Cells};
}
std::ostream& operator<<(std::ostream& Out, const TPieceView& V) {
  return Out << V.X << "," << V.Y << " " << V.W << "x" << V.H << " '" << V.Cells << "'";
}

TEST_F(GamepadPlayTest, ButtonsPlayAsTheirKeysInBothGameTypes) {
  for (TGameType Type : {TGameType::GameA, TGameType::GameB}) {
    SCOPED_TRACE(Type == TGameType::GameA ? "Game A" : "Game B");
    ASSERT_EQ(MainWindow->Game->GameMode(), gmTitle);
    if (MainWindow->Config->GetGameType() != Type) MainWindow->Config->ToggleGameType();

    // Start starts a game as F2 does.
    Tap(TPadButton::Start);
    EXPECT_EQ(MainWindow->Game->GameMode(), gmPlay);
    PlayUntilFalling();

    // Down drops one row at once; the moves and the turns are those of the arrow keys and
    // Space in this game type: A rotates (Game B: cycles the colours), B mirrors (turns).
    const int Y0 = MainWindow->Game->Field().PieceY;
    Tap(TPadButton::Down);
    EXPECT_EQ(MainWindow->Game->Field().PieceY, Y0 + 1);
    struct Move {
      TPadButton Button;
      bool (TGameField::*Rule)();
    };
    for (const Move& M :
         {Move{TPadButton::Left, &TGameField::MoveLeft}, Move{TPadButton::Right, &TGameField::MoveRight},
          Move{TPadButton::A, &TGameField::Rotate}, Move{TPadButton::B, &TGameField::Flip},
          Move{TPadButton::A, &TGameField::Rotate}, Move{TPadButton::Right, &TGameField::MoveRight}}) {
      SCOPED_TRACE(PadButtonName(M.Button));
      TGameField Expected = MainWindow->Game->Field();
      Expected.Sound = nullptr;
      (Expected.*M.Rule)();
      Tap(M.Button);
      EXPECT_EQ(View(MainWindow->Game->Field()), View(Expected));
    }
    // Buttons without a key leave the game alone; so does the d-pad's up (A rotates).
    const TPieceView Before = View(MainWindow->Game->Field());
    for (TPadButton B : {TPadButton::Up, TPadButton::X, TPadButton::Guide, TPadButton::LeftShoulder,
                         TPadButton::RightShoulder, TPadButton::LeftStick, TPadButton::RightStick})
      Tap(B);
    EXPECT_EQ(View(MainWindow->Game->Field()), Before);
    EXPECT_EQ(MainWindow->Game->GameMode(), gmPlay);

    // Start pauses and resumes; the game buttons do nothing while paused.
    Tap(TPadButton::Start);
    EXPECT_EQ(MainWindow->Game->GameMode(), gmPaused);
    Tap(TPadButton::Left);
    Tap(TPadButton::A);
    EXPECT_EQ(View(MainWindow->Game->Field()), Before);
    Tap(TPadButton::Start);
    EXPECT_EQ(MainWindow->Game->GameMode(), gmPlay);

    // Y switches the sound as F3 does: when it is let go.
    const int Sound = MainWindow->Config->GetSound();
    PadButton(*MainWindow, TPadButton::Y, true);
    EXPECT_EQ(MainWindow->Config->GetSound(), Sound);
    PadButton(*MainWindow, TPadButton::Y, false);
    EXPECT_EQ(MainWindow->Config->GetSound(), 1 - Sound);

    // Back asks to reset as F10 does, when it is let go; no goes on with the game, yes
    // ends it on the title.
    Answers.Questions.clear();
    Answers.Answer = false;
    PadButton(*MainWindow, TPadButton::Back, true);
    EXPECT_TRUE(Answers.Questions.empty());
    PadButton(*MainWindow, TPadButton::Back, false);
    EXPECT_EQ(Answers.Questions, std::vector<std::string>{"Are you sure want to reset\r\nthe game?"});
    EXPECT_EQ(MainWindow->Game->GameMode(), gmPlay);
    Answers.Answer = true;
    Tap(TPadButton::Back);
    EXPECT_EQ(MainWindow->Game->GameMode(), gmTitle);
  }
}

TEST_F(GamepadPlayTest, APadPluggedInDuringAGameRepeatsIsIgnoredUnderAModalWindowAndIsPulledOutSafely) {
  MainWindow->Show();
  Application->ProcessMessages();
  ASSERT_TRUE(Application->Active());
  TVirtualPad Pad;
  ASSERT_TRUE(Pad.Plugged()) << SDL_GetError();
  Application->ProcessMessages();
  ASSERT_EQ(Gamepads().Count(), 1);

  Pad.Button(SDL_CONTROLLER_BUTTON_START, true);
  Application->ProcessMessages();
  Pad.Button(SDL_CONTROLLER_BUTTON_START, false);
  Application->ProcessMessages();
  ASSERT_EQ(MainWindow->Game->GameMode(), gmPlay);
  PlayUntilFalling();

  // Down held: one row at once, then a row at each repeat of the held direction.
  const int Y0 = MainWindow->Game->Field().PieceY;
  Pad.Button(SDL_CONTROLLER_BUTTON_DPAD_DOWN, true);
  Application->ProcessMessages();
  EXPECT_EQ(MainWindow->Game->Field().PieceY, Y0 + 1);
  PadClock += 249;
  RunGamepadRepeats();
  EXPECT_EQ(MainWindow->Game->Field().PieceY, Y0 + 1);
  PadClock += 1;
  RunGamepadRepeats();
  EXPECT_EQ(MainWindow->Game->Field().PieceY, Y0 + 2);
  PadClock += 33;
  RunGamepadRepeats();
  EXPECT_EQ(MainWindow->Game->Field().PieceY, Y0 + 3);

  // Pulled out while down is held: the direction is let go and nothing repeats any more.
  Pad.Unplug();
  Application->ProcessMessages();
  EXPECT_EQ(Gamepads().Count(), 0);
  EXPECT_FALSE(Gamepads().Held(TPadButton::Down));
  PadClock += 1000;
  EXPECT_EQ(RunGamepadRepeats(), -1);
  EXPECT_EQ(MainWindow->Game->Field().PieceY, Y0 + 3);
  EXPECT_EQ(MainWindow->Game->GameMode(), gmPlay);

  // Another pad, plugged in now: while a modal window is up its buttons go nowhere, as
  // the keys do.
  TVirtualPad Other;
  ASSERT_TRUE(Other.Plugged());
  Application->ProcessMessages();
  std::unique_ptr<TForm> Modal(NewForm<TForm>(nullptr));
  Application->Post([&] {
    Other.Button(SDL_CONTROLLER_BUTTON_START, true);
    Application->Post([&] { Modal->SetModalResult(mrOk); });
  });
  Modal->ShowModal();
  EXPECT_TRUE(Gamepads().Held(TPadButton::Start));
  EXPECT_EQ(MainWindow->Game->GameMode(), gmPlay);
  Other.Button(SDL_CONTROLLER_BUTTON_START, false);
  Other.Button(SDL_CONTROLLER_BUTTON_START, true);
  Application->ProcessMessages();
  EXPECT_EQ(MainWindow->Game->GameMode(), gmPaused);
}

// ---------------------------------------------------------------------------------------
// The player's bindings, and the pad in every box

TEST_F(GamepadPlayTest, TheBindingsInForceMoveThePieceAndAreKeptInTheOptionsFile) {
  TOptions O = MainWindow->Options();
  ASSERT_EQ(BindKey(O, TAction::Left, 0, *KeyBindingFromName("A")).Kind, TBindResult::Bound);
  ASSERT_EQ(BindPad(O, TAction::Rotate, TPadButton::X).Kind, TBindResult::Bound);
  ASSERT_EQ(BindKey(O, TAction::Help, 0, *KeyBindingFromName("H")).Kind, TBindResult::Bound);
  O.Shadow = true;
  O.CalmFlashing = true;
  O.MusicVolume = 40;
  O.EffectsVolume = 70;
  MainWindow->SetOptions(O);
  EXPECT_EQ(TOptionsFile((Folder / "config" / "options.conf").string()).Load(), O);
  // The drawing and the sound follow at once.
  EXPECT_TRUE(MainWindow->Painter->Shadow());
  EXPECT_TRUE(MainWindow->Painter->CalmFlashing());
  ASSERT_NE(MainWindow->Player, nullptr);
  EXPECT_EQ(MainWindow->Player->MusicVolume(), 40);
  EXPECT_EQ(MainWindow->Player->EffectsVolume(), 70);
  // The next start reads them back.
  {
    TProgram Next;
    TProgramStart Start;
    Start.Folder = Folder.string() + "/";
    Start.OptionsPath = (Folder / "config" / "options.conf").string();
    Application->CreateForm(Next.MainWindow, Next, Start);
    ASSERT_NE(Next.MainWindow, nullptr);
    EXPECT_EQ(Next.MainWindow->Options(), O);
    EXPECT_TRUE(Next.MainWindow->Painter->Shadow());
  }
  // Only a changed key changes its button's hint.
  EXPECT_EQ(MainWindow->helpbut->Hint(), "Help (H)");
  EXPECT_EQ(MainWindow->aboutbut->Hint(), "About (Alt+Space)");

  Tap(TPadButton::Start);
  PlayUntilFalling();
  TGameField Expected = MainWindow->Game->Field();
  Expected.Sound = nullptr;
  KeyDown('A');
  KeyUp('A');
  Expected.MoveLeft();
  EXPECT_EQ(View(MainWindow->Game->Field()), View(Expected));
  // The left arrow is nobody's now; X rotates, A no longer does.
  KeyDown(VK_LEFT);
  KeyUp(VK_LEFT);
  Tap(TPadButton::A);
  EXPECT_EQ(View(MainWindow->Game->Field()), View(Expected));
  Tap(TPadButton::X);
  Expected.Rotate();
  EXPECT_EQ(View(MainWindow->Game->Field()), View(Expected));
}

TEST_F(GamepadPlayTest, TheTablesEntriesArePickedWithTheDpadAndAReplayEndsWithB) {
  MainWindow->Command(TGameCommand::Down(TGameKey::F5));
  ASSERT_TRUE(MainWindow->Game->TitleShowsScores());
  ASSERT_EQ(MainWindow->Game->ScoreCursor(), -1);
  // A on the table lights its first entry (as Enter does), the d-pad moves over the entries.
  Tap(TPadButton::A);
  EXPECT_EQ(MainWindow->Game->ScoreCursor(), 0);
  Tap(TPadButton::Down);
  EXPECT_EQ(MainWindow->Game->ScoreCursor(), 0) << "the table holds no second entry";

  TReplay Replay;
  Replay.Seed = 7;
  Replay.Ending = TReplayEnding::Reset;
  Replay.FrameCount = 60;
  std::string Why;
  ASSERT_TRUE(MainWindow->Game->Watch(Replay, TGame::FileReplay, Why)) << Why;
  MainWindow->FrameTimerTick(nullptr);
  ASSERT_TRUE(MainWindow->Game->PlaybackRunning());
  Tap(TPadButton::B);
  EXPECT_FALSE(MainWindow->Game->PlaybackRunning());
  EXPECT_EQ(MainWindow->Game->GameMode(), gmTitle);
}

TEST_F(GamepadPlayTest, APadAnswersQuestionsAndClosesAboutAndHelp) {
  TDialogs& D = Program.Dialogs;
  bool Yes = false;
  WithPad({TPadButton::X, TPadButton::A}, [&] { Yes = D.ConfirmBox->Ask("Really?"); });
  EXPECT_TRUE(Yes);
  WithPad({TPadButton::Y, TPadButton::B}, [&] { Yes = D.ConfirmBox->Ask("Really?"); });
  EXPECT_FALSE(Yes);
  for (TPadButton Close : {TPadButton::A, TPadButton::B}) {
    WithPad({Close}, [&] { D.AboutBox->Execute(); });
    EXPECT_FALSE(D.AboutBox->Visible());
    WithPad({Close}, [&] { D.HelpWindow->Execute(); });
    EXPECT_FALSE(D.HelpWindow->Visible());
  }
  // The d-pad scrolls help: down a line, right a page, up a line.
  fs::copy(fs::path(KP_GAME_DIR) / "help", Folder / "help", fs::copy_options::recursive);
  int Scrolled = -1, Paged = -1, Back = -1;
  IDialogAnswers* Before = D.SetAnswers(nullptr);
  Application->Post([&] {
    THtmlView& View = *D.HelpWindow->HtmlView;
    PadButton(*MainWindow, TPadButton::Down, true);
    Scrolled = View.ScrollTop();
    PadButton(*MainWindow, TPadButton::Right, true);
    Paged = View.ScrollTop();
    PadButton(*MainWindow, TPadButton::Up, true);
    Back = View.ScrollTop();
    PadButton(*MainWindow, TPadButton::B, true);
  });
  D.HelpWindow->Execute();
  D.SetAnswers(Before);
  EXPECT_GT(Scrolled, 0);
  EXPECT_GT(Paged, Scrolled);
  EXPECT_LT(Back, Paged);
  // Under the boxes the game heard nothing.
  EXPECT_EQ(MainWindow->Game->GameMode(), gmTitle);
}

// The options window takes the pad as the other boxes do; what it changes is in force and
// saved at once.
TEST_F(GamepadPlayTest, ThePadWorksTheOptionsWindowAndItsChangeIsKept) {
  using P = TPadButton;
  // Down twice picks Move down's line; X takes its key away; B closes.
  WithPad({P::Down, P::Down, P::X, P::B}, [this] { MainWindow->ShowOptions(); });
  EXPECT_TRUE(MainWindow->Options().Key(TAction::Down, 0).Empty());
  EXPECT_EQ(TOptionsFile((Folder / "config" / "options.conf").string()).Load().Key(TAction::Down, 0),
            MainWindow->Options().Key(TAction::Down, 0));
  EXPECT_EQ(MainWindow->Game->GameMode(), gmTitle) << "the game heard nothing";
}

TEST_F(GamepadPlayTest, TheNameBoxsLettersArePickedWithTheDpad) {
  ASSERT_TRUE(MainWindow->EnsureNameBox());
  struct Row {
    std::vector<TPadButton> Presses;
    const char* Name;
  };
  using P = TPadButton;
  for (const Row& R : {
           // Up adds the first letter and steps on through the list; Right moves on.
           Row{{P::Up, P::Up, P::Right, P::Up, P::A}, "BA"},
           // Down steps back, round past the first letter to the last character.
           Row{{P::Up, P::Down, P::Start}, "~"},
           Row{{P::Up, P::Down, P::Down, P::A}, "}"},
           // B takes back a letter; Left goes back to change an earlier one.
           Row{{P::Up, P::Right, P::Up, P::Up, P::B, P::Left, P::Up, P::A}, "B"},
           // Nothing picked keeps the default name.
           Row{{P::A}, "GAME A"},
       }) {
    std::string Name;
    WithPad(R.Presses, [&] { Name = Program.Dialogs.NameBox->Execute(100, 0, "GAME A"); });
    EXPECT_EQ(Name, R.Name);
  }
  // A thirteenth letter is refused.
  std::vector<TPadButton> Long;
  for (int I = 0; I < 13; ++I) Long.insert(Long.end(), {P::Up, P::Right});
  Long.push_back(P::A);
  std::string Name;
  WithPad(Long, [&] { Name = Program.Dialogs.NameBox->Execute(100, 0, "GAME A"); });
  EXPECT_EQ(Name, std::string(MaxScoreNameLength, 'A'));
}

TEST_F(GamepadPlayTest, AHeldDownStopsAtItsOwnPieceWhenChosen) {
  for (bool Ignore : {false, true}) {
    SCOPED_TRACE(Ignore ? "a new piece ignores a held Down" : "a held Down runs on");
    TOptions O = TOptions::Defaults();
    O.NewPieceIgnoresDown = Ignore;
    O.KeyRepeatOf(TRepeatGroup::Down) = TRepeat{true, 1, 1};
    PlayWith(O);
    KeyDown(VK_DOWN);
    // Down held: the piece sinks a row a frame until it lands and the next one comes.
    int Y = MainWindow->Game->Field().PieceY;
    bool Next = false;
    for (int I = 0; I < 200 && !Next; ++I) {
      MainWindow->FrameTimerTick(nullptr);
      const TGame& G = *MainWindow->Game;
      Next = G.PlayState() == psFalling && G.Field().PieceY < Y;
      Y = G.Field().PieceY;
    }
    ASSERT_TRUE(Next);
    for (int I = 0; I < 10; ++I) MainWindow->FrameTimerTick(nullptr);
    const int Sunk = MainWindow->Game->Field().PieceY - Y;
    if (Ignore)
      EXPECT_LE(Sunk, 1) << "no more than its own fall";
    else
      EXPECT_GE(Sunk, 5);
    KeyUp(VK_DOWN);
    Answers.Answer = true;
    Tap(TPadButton::Back);
    ASSERT_EQ(MainWindow->Game->GameMode(), gmTitle);
  }
}

TEST_F(GamepadPlayTest, AKeyLetGoUnderABoxRepeatsNoMore) {
  TOptions O = TOptions::Defaults();
  O.KeyRepeatOf(TRepeatGroup::Sideways) = TRepeat{true, 1, 1};
  PlayWith(O);
  KeyDown(VK_RIGHT);
  const int X = MainWindow->Game->Field().PieceX;
  // A box comes up while Right is held; its release goes to the box.
  std::unique_ptr<TForm> Modal(NewForm<TForm>(nullptr));
  Application->Post([&] {
    MainWindow->FrameTimerTick(nullptr);
    Modal->SetModalResult(mrOk);
  });
  Modal->ShowModal();
  for (int I = 0; I < 3; ++I) MainWindow->FrameTimerTick(nullptr);
  EXPECT_EQ(MainWindow->Game->Field().PieceX, X);
}

}  // namespace
