// The main window built headless on SDL's dummy drivers: start-up in its order, the frame
// timer driving ticks, and the error paths that end the program.
//
// Sections:
//   Start-up, the frame timer and the controls
//   Messages, errors and signals
//   A replay on the window
//   Dialogs made when first asked for
//   A main window that cannot be made
//   The question box outside the game
#include "main.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "aboutsh.h"
#include "binutil.h"
#include "config.h"
#include "confirm.h"
#include "dialogs.h"
#include "fish.h"
#include "help.h"
#include "highscores.h"
#include "message.h"
#include "nameentry.h"
#include "replay.h"
#include "soundplayer.h"
#include "testfolder.h"
#include "vcldialogs.h"
#include "vclkeys.h"
#include "vclsignals.h"

namespace fs = std::filesystem;

namespace {

class RecordingBoxes : public IMessageBoxProvider {
 public:
  int ShowMessageBox(const TMessageBoxRequest& R) override {
    Shown.push_back(R);
    return mrOk;
  }
  std::vector<TMessageBoxRequest> Shown;
};

class MainWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Folder = TestFolder("kelporan-shell-");
    fs::remove_all(Folder);
    fs::create_directories(Folder);
    PreviousBoxes = SetMessageBoxProvider(&Boxes);
    Now = 1000;
  }

  void TearDown() override {
    delete MainWindow;
    SetMessageBoxProvider(PreviousBoxes);
    fs::remove_all(Folder);
  }

  void CopyGamePack() {
    fs::copy_file(fs::path(KP_GAME_DIR) / "vodrelsh.gsl", Folder / "vodrelsh.gsl",
                  fs::copy_options::overwrite_existing);
  }

  void CreateMainWindow() {
    TProgramStart Start;
    Start.Folder = Folder.string() + "/";
    Application->CreateForm(MainWindow, Program, Start);
    ASSERT_NE(MainWindow, nullptr);
    MainWindow->FrameTimer.SetClock([this] { return Now; });
  }

  // The program outlives the main window and the dialogs, as in the game.
  TProgram Program;
  TMainWindow*& MainWindow = Program.MainWindow;
  TDialogs& Dialogs = Program.Dialogs;
  fs::path Folder;
  RecordingBoxes Boxes;
  IMessageBoxProvider* PreviousBoxes = nullptr;
  std::uint64_t Now = 0;
};

// ---------------------------------------------------------------------------------------
// Start-up, the frame timer and the controls

TEST_F(MainWindowTest, StartUpBuildsEveryObjectAndEndsOnTheTitle) {
  CopyGamePack();
  CreateMainWindow();
  ASSERT_TRUE(Boxes.Shown.empty()) << Boxes.Shown.front().Text;

  // The title: a starfish and 4 to 7 fish under the target cursor, its music playing.
  EXPECT_EQ(MainWindow->Game->GameMode(), gmTitle);
  EXPECT_GE(MainWindow->Game->Sprites().Count(), 5);
  EXPECT_LE(MainWindow->Game->Sprites().Count(), 8);
  EXPECT_EQ(MainWindow->PlayfieldView->Cursor(), TargetCursor);
  EXPECT_EQ(MainWindow->ExeFolder(), Folder.string() + "/");
  EXPECT_EQ(MainWindow->PackPath(), Folder.string() + "/vodrelsh.gsl");
  EXPECT_TRUE(MainWindow->FrameTimer.Enabled());
  EXPECT_TRUE(MainWindow->Playfield.CanDraw());
  EXPECT_GT(MainWindow->Pictures.Items.Count(), 0);
  ASSERT_NE(MainWindow->ItemList->FindStream("frframesh"), nullptr);
  EXPECT_NE(MainWindow->Panels.NextBox, nullptr);
  EXPECT_NE(MainWindow->Panels.TempBox, nullptr);

  // The settings file was written with its defaults on the first run.
  EXPECT_EQ(fs::file_size(Folder / "vodrel.dat"), 542u);

  // The skin gave the window its outline, whether or not the driver can shape windows.
  EXPECT_NE(MainWindow->WindowRgn(), nullptr);
  EXPECT_FALSE(MainWindow->WindowRgn()->Contains(0, 0));
  EXPECT_TRUE(MainWindow->WindowRgn()->Contains(108 + 89, 53 + 178));

  // Buttons follow the settings and the mode: Game A, sound as stored, the play button.
  EXPECT_EQ(MainWindow->gameabut->Visible(), MainWindow->Config->GetGameType() == TGameType::GameA);
  EXPECT_EQ(MainWindow->gamebbut->Visible(), MainWindow->Config->GetGameType() == TGameType::GameB);
  EXPECT_EQ(MainWindow->soundonbut->Visible(), MainWindow->Config->GetSound() == 1);
  EXPECT_EQ(MainWindow->soundoffbut->Visible(), MainWindow->Config->GetSound() == 0);
  EXPECT_TRUE(MainWindow->playbut->Visible());
  EXPECT_FALSE(MainWindow->pausebut->Visible());

  // Controls sit at their places.
  struct Place {
    TControl* Control;
    int L, T, W, H;
  };
  for (const Place& P : std::vector<Place>{{MainWindow->nextimg, 302, 67, 79, 78},
                                           {MainWindow->scoreimg, 298, 165, 94, 28},
                                           {MainWindow->levelimg, 320, 217, 49, 28},
                                           {MainWindow->tempimg, 397, 72, 17, 121},
                                           {MainWindow->PlayfieldView, 108, 53, 178, 356},
                                           {MainWindow->gameabut, 9, 67, 84, 36},
                                           {MainWindow->playbut, 9, 106, 84, 36},
                                           {MainWindow->soundoffbut, 9, 145, 84, 36},
                                           {MainWindow->aboutbut, 71, 26, 22, 23},
                                           {MainWindow->resetbut, 72, 239, 22, 23},
                                           {MainWindow->optionsbut, 295, 22, 13, 14},
                                           {MainWindow->helpbut, 314, 22, 13, 14},
                                           {MainWindow->minbut, 333, 22, 13, 14},
                                           {MainWindow->closebut, 352, 22, 13, 14}}) {
    SCOPED_TRACE(P.Control->Name);
    EXPECT_EQ(P.Control->Left(), P.L);
    EXPECT_EQ(P.Control->Top(), P.T);
    EXPECT_EQ(P.Control->Width(), P.W);
    EXPECT_EQ(P.Control->Height(), P.H);
  }
}

TEST_F(MainWindowTest, TicksComeFromTheIdleLoopAndPresentTheFrame) {
  CopyGamePack();
  CreateMainWindow();
  ASSERT_TRUE(Boxes.Shown.empty());
  MainWindow->FrameTimer.SetEnabled(true);  // restart the interval on the test's clock

  int Presented = 0;
  auto Show = MainWindow->Playfield.OnPresent;
  MainWindow->Playfield.OnPresent = [&](SDL_Surface* Back) {
    ++Presented;
    Show(Back);
  };
  EXPECT_GT(MainWindow->FrameTimer.DoIdle(), 0);  // not due yet
  EXPECT_EQ(Presented, 0);
  Now += 30;
  EXPECT_EQ(MainWindow->FrameTimer.DoIdle(), 30);
  EXPECT_EQ(Presented, 1);
  EXPECT_NE(MainWindow->PlayfieldView->Picture(), nullptr);

  // While the surface cannot draw, nothing is drawn or presented.
  MainWindow->Playfield.Finalize();
  Now += 30;
  MainWindow->FrameTimer.DoIdle();
  EXPECT_EQ(Presented, 1);
}

TEST_F(MainWindowTest, MissingPackShowsTheOneErrorBoxAndNeverStartsTheTimer) {
  CreateMainWindow();
  ASSERT_EQ(Boxes.Shown.size(), 1u);
  EXPECT_EQ(Boxes.Shown[0].Text,
            "An error has occured. Please make sure that your computer has the recommended system "
            "requirements.");
  EXPECT_EQ(Boxes.Shown[0].Type, mtError);
  EXPECT_TRUE(Boxes.Shown[0].Buttons == TMsgDlgButtons{mbOK});
  EXPECT_FALSE(MainWindow->FrameTimer.Enabled());
  EXPECT_TRUE(Application->Terminated());
  Application->Run();  // ends at once: the handler asked the loop to end
}

TEST_F(MainWindowTest, AnErrorInATickStopsTheTimerAndEndsTheProgram) {
  CopyGamePack();
  CreateMainWindow();
  ASSERT_TRUE(Boxes.Shown.empty());
  MainWindow->Playfield.OnPresent = [](SDL_Surface*) { throw Exception("Image 'pb' not found"); };
  MainWindow->FrameTimer.SetEnabled(true);
  Now += 31;
  Application->HandleMessage();
  ASSERT_EQ(Boxes.Shown.size(), 1u);
  EXPECT_EQ(Boxes.Shown[0].Text, GeneralErrorMessage);
  EXPECT_FALSE(MainWindow->FrameTimer.Enabled());
  EXPECT_TRUE(Application->Terminated());
  Application->Run();
}

TEST_F(MainWindowTest, WithoutASoundDeviceStartUpRunsSilentAndRecordsSoundOff) {
  CopyGamePack();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  CreateMainWindow();
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  ASSERT_TRUE(Boxes.Shown.empty()) << Boxes.Shown.front().Text;

  EXPECT_FALSE(MainWindow->Config->SoundAvailable());
  EXPECT_EQ(MainWindow->Config->GetSound(), 0);
  EXPECT_TRUE(MainWindow->soundoffbut->Visible());
  EXPECT_FALSE(MainWindow->soundonbut->Visible());
  // No wave was loaded, and the setting is on disk.
  EXPECT_EQ(MainWindow->Waves.Items.Count(), 0);
  TGameConfig Stored((Folder / "vodrel.dat").string());
  EXPECT_EQ(Stored.GetSound(), 0);
}

TEST_F(MainWindowTest, TheButtonsTheCursorAndTheMusicFollowTheGame) {
  CopyGamePack();
  CreateMainWindow();
  ASSERT_EQ(MainWindow->Game->GameMode(), gmTitle);
  // A shot counts with the left button alone: with Shift held the fish swims on.
  TFish1* Fish = nullptr;
  for (int I = 0; I < MainWindow->Game->Sprites().Count() && !Fish; ++I)
    if (auto* F = dynamic_cast<TFish1*>(MainWindow->Game->Sprites()[I]);
        F && F->X > 5 && F->X + F->Width < 173)
      Fish = F;
  if (Fish && MainWindow->Game->Sprites().SpriteAt(Fish->X + Fish->Width / 2.0,
                                                   Fish->Y + Fish->Height / 2.0) == Fish) {
    const int X = static_cast<int>(Fish->X + Fish->Width / 2.0),
              Y = static_cast<int>(Fish->Y + Fish->Height / 2.0);
    MainWindow->PlayfieldMouseDown(nullptr, mbLeft, TShiftState{ssLeft, ssShift}, X, Y);
    MainWindow->PlayfieldMouseDown(nullptr, mbRight, TShiftState{ssRight}, X, Y);
    EXPECT_FALSE(Fish->FDead);
    MainWindow->PlayfieldMouseDown(nullptr, mbLeft, TShiftState{ssLeft}, X, Y);
    EXPECT_TRUE(Fish->FDead);
  }
  // F4 on the title: the other game type's button.
  Word Key = VK_F4;
  MainWindow->FormKeyDown(nullptr, Key, {});
  EXPECT_TRUE(MainWindow->gamebbut->Visible());
  EXPECT_FALSE(MainWindow->gameabut->Visible());
  // F3 (on release): the music stops and the sound-off button shows; again, it plays anew.
  ASSERT_NE(MainWindow->Player, nullptr);
  Key = VK_F3;
  MainWindow->FormKeyUp(nullptr, Key, {});
  EXPECT_TRUE(MainWindow->soundoffbut->Visible());
  EXPECT_FALSE(MainWindow->Player->Playing());
  Key = VK_F3;
  MainWindow->FormKeyUp(nullptr, Key, {});
  EXPECT_TRUE(MainWindow->soundonbut->Visible());
  EXPECT_TRUE(MainWindow->Player->Playing());
  EXPECT_EQ(MainWindow->Player->MusicName(), "mtitle");
  // F2: a game, the pause button and the plain cursor; the panels show the game's values.
  Key = VK_F2;
  MainWindow->FormKeyDown(nullptr, Key, {});
  EXPECT_EQ(MainWindow->Game->GameMode(), gmPlay);
  EXPECT_TRUE(MainWindow->pausebut->Visible());
  EXPECT_FALSE(MainWindow->playbut->Visible());
  EXPECT_EQ(MainWindow->PlayfieldView->Cursor(), crDefault);
  EXPECT_EQ(MainWindow->Panels.NextBox->Piece(), MainWindow->Game->NextPiece());
  EXPECT_EQ(MainWindow->Panels.LevelBox->Level(), 1);
  EXPECT_EQ(MainWindow->Player->MusicName(), "mpb1");
}

// ---------------------------------------------------------------------------------------
// Messages, errors and signals

// The program's messages show in the game's own box, skinned while the pack gives its skin
// and plain once it does not; the box is modal in the game's loop.
TEST_F(MainWindowTest, MessagesShowInTheGamesBoxSkinnedFromThePackOrPlain) {
  CopyGamePack();
  CreateMainWindow();
  UseGameMessageBoxes(Program);
  for (bool FromPack : {true, false}) {
    SCOPED_TRACE(FromPack ? "with the pack's skin" : "without it");
    if (!FromPack) MainWindow->ItemList->Release("frmessage");
    int Seen = 0;
    bool Skinned = !FromPack;
    std::string Caption, Text;
    Application->Post([&] {
      auto* Box = dynamic_cast<TMessageForm*>(Application->ModalForm());
      if (!Box) return;
      ++Seen;
      Skinned = Box->Skinned();
      Caption = Box->Caption();
      Text = Box->TextLabel->Caption();
      Box->Close();
    });
    MainWindow->ReplayRefused("/tmp/a.kpreplay", "the replay file is empty");
    EXPECT_EQ(Seen, 1);
    EXPECT_EQ(Skinned, FromPack);
    EXPECT_EQ(Caption, Application->Title());
    EXPECT_EQ(Text, "The replay /tmp/a.kpreplay cannot be played:\nthe replay file is empty.");
    EXPECT_FALSE(Application->Terminated());
  }
}

// An error while the general error's box is up (its loop runs on) adds its line to stderr,
// not a second box; closing the box ends the program.
TEST_F(MainWindowTest, AnErrorUnderTheErrorBoxShowsNoSecondBox) {
  CopyGamePack();
  CreateMainWindow();
  UseGameMessageBoxes(Program);
  int Shown = -1;
  auto VisibleBoxes = [] {
    int N = 0;
    for (TForm* F : Application->Forms()) N += dynamic_cast<TMessageForm*>(F) && F->Visible();
    return N;
  };
  Application->Post([&] {
    // Looks, and closes every box, once the second error has been handled.
    Application->Post([&] {
      Shown = VisibleBoxes();
      for (TForm* F : Application->Forms())
        if (dynamic_cast<TMessageForm*>(F) && F->Visible()) F->Close();
    });
    try {
      throw Exception("Image 'pb' not found");
    } catch (...) {
      Application->HandleException(MainWindow);
    }
  });
  MainWindow->AppException(nullptr, Exception("Image 'title' not found"));
  EXPECT_EQ(Shown, 1);
  EXPECT_EQ(VisibleBoxes(), 0);
  EXPECT_TRUE(ProgramFailed(Program));
  EXPECT_TRUE(Application->Terminated());
  Application->Run();  // ends at once
}

// A signal to end while the name box of a new high score is open: the box closes, and the
// score goes into the table under the name the box offered, with its replay, before the
// program ends.
TEST_F(MainWindowTest, ASignalWhileTheNameBoxIsOpenKeepsTheScore) {
  ASSERT_FALSE(ProgramFailed(Program)) << "an error before ended the program";
  CopyGamePack();
  CreateMainWindow();
  TGame& G = *MainWindow->Game;
  RunCommand(G, TGameCommand::Of(TCommand::StartOrPause), *MainWindow);
  TNameRequest Request;
  for (int Frame = 0; Frame < 20000 && !G.NextNameRequest(Request); ++Frame) {
    if (G.PlayState() == psFalling) RunCommand(G, TGameCommand::Down(TGameKey::Down, {}), *MainWindow);
    G.Tick();
  }
  ASSERT_TRUE(G.NextNameRequest(Request)) << "the game did not end with a high score";
  ASSERT_GT(Request.Score, 0);
  // The ending shows before the name box is wanted.
  for (int Frame = 0; Frame < 1000 && G.NameHeld(); ++Frame) G.Tick();
  ASSERT_FALSE(G.NameHeld());
  // The name box opens from the loop; the signal comes while it is open.
  bool BoxOpen = false;
  Application->Post([&] {
    BoxOpen = Dialogs.NameBox && Dialogs.NameBox->Visible();
    std::raise(SIGTERM);
  });
  const Uint32 Start = SDL_GetTicks();
  Application->ProcessMessages();
  EXPECT_LT(SDL_GetTicks() - Start, 2000u);
  EXPECT_TRUE(BoxOpen);
  EXPECT_TRUE(Application->Terminated());
  EXPECT_FALSE(G.NextNameRequest(Request));

  TGameConfig Stored((Folder / "vodrel.dat").string());
  const TScoreEntry First = ReadScoreEntry(Stored.GetScoreTable(TGameType::GameA), 0);
  EXPECT_EQ(First.Name, "GAME A");
  EXPECT_EQ(static_cast<int>(First.Score), Request.Score);
  bool ReplayKept = false;
  std::error_code Ec;
  for (const auto& F : fs::directory_iterator(Folder / "replays", Ec))
    ReplayKept = ReplayKept || F.path().extension() == ".kpreplay";
  EXPECT_TRUE(ReplayKept);

  // The loop's end as the program has it: the main window closes.
  vclsignals::Clear();
  if (Application->Terminated()) Application->Run();
}

// ---------------------------------------------------------------------------------------
// A replay on the window

TEST_F(MainWindowTest, AReplayLightsItsOwnGameTypeAndShowsItsWordOffTheBoard) {
  CopyGamePack();
  CreateMainWindow();
  ASSERT_EQ(MainWindow->Game->Config().GetGameType(), TGameType::GameA);
  // A Game B game reset after its first frames, watched while the setting is Game A.
  TReplay GameB;
  GameB.GameType = TGameType::GameB;
  GameB.Seed = 7;
  GameB.Ending = TReplayEnding::Reset;
  GameB.FrameCount = 60;
  std::string Why;
  ASSERT_TRUE(MainWindow->Game->Watch(GameB, TGame::FileReplay, Why)) << Why;
  MainWindow->FrameTimerTick(nullptr);
  EXPECT_TRUE(MainWindow->gamebbut->Visible());
  EXPECT_FALSE(MainWindow->gameabut->Visible());
  // The word stands on the hull below the playfield's well, clear of the board.
  TImage* Word = MainWindow->labelimg;
  ASSERT_TRUE(Word->Visible());
  EXPECT_GE(Word->Top(), MainWindow->PlayfieldView->Top() + MainWindow->PlayfieldView->Height());
  EXPECT_LE(Word->Top() + Word->Height(), MainWindow->ClientHeight());
  // At its end the setting's own type is lit again, and the word goes.
  for (int I = 0; I < 200 && MainWindow->Game->PlaybackRunning(); ++I) MainWindow->FrameTimerTick(nullptr);
  ASSERT_FALSE(MainWindow->Game->PlaybackRunning());
  MainWindow->FrameTimerTick(nullptr);
  EXPECT_TRUE(MainWindow->gameabut->Visible());
  EXPECT_FALSE(MainWindow->gamebbut->Visible());
  EXPECT_FALSE(Word->Visible());
}

}  // namespace

namespace {

// ---------------------------------------------------------------------------------------
// Dialogs made when first asked for

// Records what the dialogs would have shown; every question is answered yes.
class RecordingAnswers : public IDialogAnswers {
 public:
  bool AnswerQuestion(const std::string& Text) override {
    Shown.push_back("question: " + Text);
    return true;
  }
  void DialogShown(const char* Which) override { Shown.emplace_back(Which); }
  std::vector<std::string> Shown;
};

// The dialogs belong to the application, so they outlive a test's main window: the test's
// program frees them when it goes, and a test that makes them anew frees them between.
void FreeDialogs(TDialogs& Dialogs) {
  Dialogs.Free();
  ASSERT_EQ(Dialogs.ConfirmBox, nullptr);
  ASSERT_EQ(Dialogs.AboutBox, nullptr);
  ASSERT_EQ(Dialogs.HelpWindow, nullptr);
}

bool ItemReleased(TMainWindow* MainWindow, const char* Name) {
  try {
    return MainWindow->ItemList->FindStream(Name) == nullptr;
  } catch (const EItemReleased&) {
    return true;
  }
}

// No dialog is made with the window: each waits, with its skin's item, until it is first
// asked for, before or after the first frame; then it alone is made and its item released.
TEST_F(MainWindowTest, EachDialogIsMadeWhenFirstAskedFor) {
  CopyGamePack();
  RecordingAnswers Answers;
  IDialogAnswers* Before = Dialogs.SetAnswers(&Answers);
  auto Made = [this] {
    return std::vector<bool>{Dialogs.ConfirmBox != nullptr, Dialogs.AboutBox != nullptr,
                             Dialogs.HelpWindow != nullptr, Dialogs.OptionsWindow != nullptr};
  };
  const struct {
    const char* Way;
    std::function<void()> Ask;
    const char* Shown;
    std::vector<bool> Made;
    const char* Skin;
  } Cases[] = {
      {"help", [this] { MainWindow->ShowHelp(); }, "help", {false, false, true, false}, "frhelp"},
      {"about", [this] { MainWindow->ShowAbout(); }, "about", {false, true, false, false}, "fraboutsh"},
      {"question",
       [this] { EXPECT_TRUE(MainWindow->AskQuestion("Quit?")); },
       "question: Quit?",
       {true, false, false, false},
       "frconfirm"},
      // The options button asks the game, which waits on the window as a state.
      {"options",
       [this] { MainWindow->optionsbutClick(nullptr); },
       "options",
       {false, false, false, true},
       "froptions"},
  };
  for (bool AfterFrames : {false, true}) {
    for (const auto& Case : Cases) {
      SCOPED_TRACE(std::string(Case.Way) + (AfterFrames ? " after frames" : " before the first frame"));
      CreateMainWindow();
      if (AfterFrames) {
        MainWindow->FrameTimer.SetEnabled(true);
        for (int Frame = 0; Frame < 3; ++Frame) {
          Now += 30;
          MainWindow->FrameTimer.DoIdle();
          Application->ProcessMessages();
        }
        MainWindow->FrameTimer.SetEnabled(false);
      }
      EXPECT_EQ(Made(), (std::vector<bool>{false, false, false, false}));
      for (const char* Skin : {"frconfirm", "fraboutsh", "frhelp", "froptions"})
        EXPECT_FALSE(ItemReleased(MainWindow, Skin)) << Skin;

      Answers.Shown.clear();
      Case.Ask();
      EXPECT_EQ(Answers.Shown, std::vector<std::string>{Case.Shown});
      EXPECT_EQ(Made(), Case.Made);
      for (const char* Skin : {"frconfirm", "fraboutsh", "frhelp", "froptions"})
        EXPECT_EQ(ItemReleased(MainWindow, Skin), std::string(Skin) == Case.Skin) << Skin;
      EXPECT_TRUE(Boxes.Shown.empty());
      FreeDialogs(Dialogs);
      delete MainWindow;
      MainWindow = nullptr;
    }
  }
  // All three made: every window of the program exists.
  CreateMainWindow();
  ASSERT_TRUE(EnsureDialogs(Program));
  EXPECT_EQ(Made(), (std::vector<bool>{true, true, true, false}));
  for (const char* Skin : {"frconfirm", "fraboutsh", "frhelp"})
    EXPECT_TRUE(ItemReleased(MainWindow, Skin)) << Skin;
  FreeDialogs(Dialogs);
  Dialogs.SetAnswers(Before);
}

// The name box waits with its skin's item until a high score asks for a name; without its
// skin it cannot be made, and that ends the program with the one message.
TEST_F(MainWindowTest, TheNameBoxIsMadeWhenAScoreFirstAsksForAName) {
  CopyGamePack();
  CreateMainWindow();
  EXPECT_EQ(Dialogs.NameBox, nullptr);
  EXPECT_FALSE(ItemReleased(MainWindow, "frname"));
  ASSERT_TRUE(MainWindow->EnsureNameBox());
  TNameBox* Made = Dialogs.NameBox;
  ASSERT_NE(Made, nullptr);
  EXPECT_FALSE(Made->Visible());
  EXPECT_TRUE(ItemReleased(MainWindow, "frname"));
  EXPECT_TRUE(MainWindow->EnsureNameBox());
  EXPECT_EQ(Dialogs.NameBox, Made);
  // A character the box refuses knocks as a move that does not fit.
  ASSERT_TRUE(MainWindow->Config->GetSound() == 1);
  ASSERT_TRUE(Made->OnRefused);
  Made->OnRefused();
  EXPECT_TRUE(MainWindow->Waves.Items.Find("force").LatestInstanceSounding());
  delete MainWindow;  // the name box goes with it
  MainWindow = nullptr;
  EXPECT_EQ(Dialogs.NameBox, nullptr);

  CreateMainWindow();
  MainWindow->ItemList->Release("frname");
  EXPECT_FALSE(MainWindow->EnsureNameBox());
  EXPECT_EQ(Dialogs.NameBox, nullptr);
  EXPECT_TRUE(ProgramFailed(Program));
  ASSERT_EQ(Boxes.Shown.size(), 1u);
  EXPECT_EQ(Boxes.Shown[0].Text, GeneralErrorMessage);
}

TEST_F(MainWindowTest, DialogsThatCannotBeMadeEndTheProgramAndAskNothing) {
  CopyGamePack();
  CreateMainWindow();
  // Without the question box's skin the question box cannot be made.
  MainWindow->ItemList->Release("frconfirm");
  RecordingAnswers Answers;
  IDialogAnswers* Before = Dialogs.SetAnswers(&Answers);
  EXPECT_FALSE(MainWindow->AskQuestion("Quit?"));
  EXPECT_TRUE(ProgramFailed(Program));
  ASSERT_EQ(Boxes.Shown.size(), 1u);
  EXPECT_EQ(Boxes.Shown[0].Text, GeneralErrorMessage);
  MainWindow->ShowHelp();
  EXPECT_TRUE(Answers.Shown.empty());
  EXPECT_EQ(Boxes.Shown.size(), 1u) << "one message only";
  EXPECT_EQ(Dialogs.HelpWindow, nullptr);
  Dialogs.SetAnswers(Before);
  delete Dialogs.ConfirmBox;
}

// The program outlives its window and its dialogs: going, it frees the window (the name box
// with it), then the dialogs the application holds, and gives back the error handler and the
// message boxes it installed.
TEST_F(MainWindowTest, AProgramThatGoesFreesItsWindowThenItsDialogs) {
  CopyGamePack();
  const std::size_t Forms = Application->Forms().size();
  auto Own = std::make_unique<TProgram>();
  UseGameMessageBoxes(*Own);
  InstallStartUpErrorHandler(*Own);
  TProgramStart Start;
  Start.Folder = Folder.string() + "/";
  Application->CreateForm(Own->MainWindow, *Own, Start);
  ASSERT_NE(Own->MainWindow, nullptr);
  EXPECT_EQ(&Own->MainWindow->Program(), Own.get());
  ASSERT_TRUE(EnsureDialogs(*Own));
  ASSERT_TRUE(Own->MainWindow->EnsureNameBox());
  EXPECT_EQ(Own->Dialogs.ConfirmBox->Owner(), Application) << "the dialogs are the application's";
  EXPECT_EQ(Application->Forms().size(), Forms + 5);
  Own.reset();
  EXPECT_EQ(Application->Forms().size(), Forms) << "nothing of the program is left behind";
  EXPECT_FALSE(Application->OnException);
  EXPECT_EQ(SetMessageBoxProvider(&Boxes), &Boxes) << "the test's message boxes are back";
}

// ---------------------------------------------------------------------------------------
// A main window that cannot be made

// A main window whose window cannot be made: its constructor fails before the main window's
// own error handler exists.
class TUnmakeableWindow : public TForm {
 public:
  explicit TUnmakeableWindow(TComponent* AOwner) : TForm(AOwner) {
    throw Exception("Cannot create a window");
  }
};

TEST_F(MainWindowTest, AMainWindowThatCannotBeMadeEndsWithTheGeneralMessageAndFailure) {
  InstallStartUpErrorHandler(Program);
  TUnmakeableWindow* Window = nullptr;
  Application->CreateForm(Window);
  EXPECT_EQ(Window, nullptr);
  EXPECT_TRUE(ProgramFailed(Program));
  ASSERT_EQ(Boxes.Shown.size(), 1u);
  EXPECT_EQ(Boxes.Shown[0].Text, GeneralErrorMessage);
  EXPECT_EQ(Boxes.Shown[0].Type, mtError);
  EXPECT_TRUE(Application->Terminated());
  Application->OnException = nullptr;
  Application->Run();  // ends at once
}

}  // namespace

namespace {

// ---------------------------------------------------------------------------------------
// The question box outside the game

// The question box of the real window is opened by the window once F4's command has
// returned: while it is up the game is in no call of its own, the frame timer's frames go
// on behind it (the game paused), and the answer goes back to the game when it closes.
TEST_F(MainWindowTest, TheQuestionBoxOpensOutsideTheGameAndItsFramesGoOnBehindIt) {
  ASSERT_FALSE(ProgramFailed(Program)) << "an error before ended the program";
  CopyGamePack();
  CreateMainWindow();
  ASSERT_TRUE(EnsureDialog(Program, TDialog::Question));
  MainWindow->ApplicationActive = [] { return true; };
  TGame& G = *MainWindow->Game;
  MainWindow->playbutClick(nullptr);
  for (int Frame = 0; Frame < 200 && G.PlayState() != psFalling; ++Frame) MainWindow->FrameTimerTick(nullptr);
  ASSERT_EQ(G.GameMode(), gmPlay);
  bool BusyBehind = true;
  TGameMode ModeBehind = gmStart;
  std::uint32_t FramesBehind = 0;
  Application->Post([&] {
    BusyBehind = G.Busy();
    const std::uint32_t Before = G.GameFrame();
    for (int Frame = 0; Frame < 5; ++Frame) MainWindow->FrameTimerTick(nullptr);
    FramesBehind = G.GameFrame() - Before;
    ModeBehind = G.GameMode();
    Dialogs.ConfirmBox->Close();  // no
  });
  Word F4 = VK_F4;
  MainWindow->FormKeyDown(nullptr, F4, TShiftState{});
  EXPECT_FALSE(BusyBehind);
  EXPECT_EQ(ModeBehind, gmPaused);
  EXPECT_EQ(FramesBehind, 5u);
  EXPECT_EQ(G.Modal().Kind, TModalKind::None);
  EXPECT_EQ(G.GameMode(), gmPlay) << "no: the game goes on";
  EXPECT_FALSE(ProgramFailed(Program));
}

}  // namespace

TEST(ProgramStart, KelporanSeedSetsTheSeedOnlyWhenItIsOne) {
  const struct {
    const char* Value;
    std::optional<std::uint32_t> Seed;
  } Cases[] = {{"7", 7u},
               {"0", 0u},
               {"4294967295", 4294967295u},
               {"4294967296", std::nullopt},
               {"-1", std::nullopt},
               {"+3", std::nullopt},
               {" 5", std::nullopt},
               {"12x", std::nullopt},
               {"", std::nullopt}};
  char Program[] = "vodrelsh";
  char* Argv[] = {Program, nullptr};
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Value);
    setenv("KELPORAN_SEED", C.Value, 1);
    TProgramStart Start;
    EXPECT_TRUE(ReadCommandLine(1, Argv, Start));
    EXPECT_EQ(Start.Seed, C.Seed);
  }
  unsetenv("KELPORAN_SEED");
}
