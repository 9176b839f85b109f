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
#include "main.h"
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
    Folder = fs::temp_directory_path() / ("kelporan-pad-" + std::to_string(::getpid()) + "-" +
                                          ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(Folder);
    fs::create_directories(Folder);
    fs::copy_file(fs::path(KP_GAME_DIR) / "vodrelsh.gsl", Folder / "vodrelsh.gsl");
    PreviousBoxes = SetMessageBoxProvider(&Boxes);
    Program.Dialogs.SetAnswers(&Answers);
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_JOYSTICK), 0) << SDL_GetError();
    TProgramStart Start;
    Start.Folder = Folder.string() + "/";
    Start.Seed = 11;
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

}  // namespace
