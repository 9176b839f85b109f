// The main window built headless on SDL's dummy drivers: start-up in its order, the frame
// timer driving ticks, and the error paths that end the program.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "binutil.h"
#include "config.h"
#include "main.h"
#include "vcldialogs.h"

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
    Folder = fs::temp_directory_path() /
             ("kelporan-shell-" + std::to_string(::getpid()) + "-" +
              ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(Folder);
    fs::create_directories(Folder);
    ProgramFolderOverride = Folder.string() + "/";
    PreviousBoxes = SetMessageBoxProvider(&Boxes);
    SoundAvailable = true;
    Now = 1000;
  }

  void TearDown() override {
    delete frmain;
    frmain = nullptr;
    SetMessageBoxProvider(PreviousBoxes);
    ProgramFolderOverride.clear();
    fs::remove_all(Folder);
  }

  void CopyGamePack() {
    fs::copy_file(fs::path(KP_GAME_DIR) / "vodrelsh.gsl", Folder / "vodrelsh.gsl",
                  fs::copy_options::overwrite_existing);
  }

  void CreateMainWindow() {
    Application->CreateForm(frmain);
    ASSERT_NE(frmain, nullptr);
    frmain->DXTimer1.SetClock([this] { return Now; });
  }

  fs::path Folder;
  RecordingBoxes Boxes;
  IMessageBoxProvider* PreviousBoxes = nullptr;
  std::uint64_t Now = 0;
};

TEST_F(MainWindowTest, StartUpBuildsEveryObjectAndEndsOnTheTitle) {
  CopyGamePack();
  CreateMainWindow();
  ASSERT_TRUE(Boxes.Shown.empty()) << Boxes.Shown.front().Text;

  // The title: a starfish and 4 to 7 fish under the target cursor, its music playing.
  EXPECT_EQ(frmain->GameMode, gmTitle);
  EXPECT_GE(frmain->DXSpriteEngine1.Engine.Count(), 5);
  EXPECT_LE(frmain->DXSpriteEngine1.Engine.Count(), 8);
  EXPECT_EQ(frmain->DXDraw1View->Cursor(), TargetCursor);
  EXPECT_EQ(ExeFolder, Folder.string() + "/");
  EXPECT_EQ(PackPath, Folder.string() + "/vodrelsh.gsl");
  EXPECT_TRUE(frmain->DXTimer1.Enabled());
  EXPECT_TRUE(frmain->DXDraw1.CanDraw());
  EXPECT_GT(frmain->DXImageList1.Items.Count(), 0);
  ASSERT_NE(frmain->ItemList->FindStream("frframesh"), nullptr);
  EXPECT_NE(frmain->Panels.NextBox, nullptr);
  EXPECT_NE(frmain->Panels.TempBox, nullptr);
  EXPECT_EQ(GameConfig, frmain->Config.get());

  // The settings file was written with its defaults on the first run.
  EXPECT_EQ(fs::file_size(Folder / "vodrel.dat"), 542u);

  // The skin gave the window its outline, whether or not the driver can shape windows.
  EXPECT_NE(frmain->WindowRgn(), nullptr);
  EXPECT_FALSE(frmain->WindowRgn()->Contains(0, 0));
  EXPECT_TRUE(frmain->WindowRgn()->Contains(108 + 89, 53 + 178));

  // Buttons follow the settings and the mode: Game A, sound as stored, the play button.
  EXPECT_EQ(frmain->gameabut->Visible(), frmain->Config->GetGameType() == 0);
  EXPECT_EQ(frmain->gamebbut->Visible(), frmain->Config->GetGameType() == 1);
  EXPECT_EQ(frmain->soundonbut->Visible(), frmain->Config->GetSound() == 1);
  EXPECT_EQ(frmain->soundoffbut->Visible(), frmain->Config->GetSound() == 0);
  EXPECT_TRUE(frmain->playbut->Visible());
  EXPECT_FALSE(frmain->pausebut->Visible());

  // Controls sit at their places.
  struct Place {
    TControl* Control;
    int L, T, W, H;
  };
  for (const Place& P : std::vector<Place>{{frmain->nextimg, 302, 67, 79, 78},
                                           {frmain->scoreimg, 298, 165, 94, 28},
                                           {frmain->levelimg, 320, 217, 49, 28},
                                           {frmain->tempimg, 397, 72, 17, 121},
                                           {frmain->DXDraw1View, 108, 53, 178, 356},
                                           {frmain->gameabut, 9, 67, 84, 36},
                                           {frmain->playbut, 9, 106, 84, 36},
                                           {frmain->soundoffbut, 9, 145, 84, 36},
                                           {frmain->homebut, 71, 26, 22, 23},
                                           {frmain->resetbut, 72, 239, 22, 23},
                                           {frmain->helpbut, 314, 22, 13, 14},
                                           {frmain->minbut, 333, 22, 13, 14},
                                           {frmain->closebut, 352, 22, 13, 14}}) {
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
  frmain->DXTimer1.SetEnabled(true);  // restart the interval on the test's clock

  int Presented = 0;
  auto Show = frmain->DXDraw1.OnPresent;
  frmain->DXDraw1.OnPresent = [&](SDL_Surface* Back) {
    ++Presented;
    Show(Back);
  };
  EXPECT_GT(frmain->DXTimer1.DoIdle(), 0);  // not due yet
  EXPECT_EQ(Presented, 0);
  Now += 30;
  EXPECT_EQ(frmain->DXTimer1.DoIdle(), 30);
  EXPECT_EQ(Presented, 1);
  EXPECT_NE(frmain->DXDraw1View->Picture(), nullptr);

  // While the surface cannot draw, nothing is drawn or presented.
  frmain->DXDraw1.Finalize();
  Now += 30;
  frmain->DXTimer1.DoIdle();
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
  EXPECT_FALSE(frmain->DXTimer1.Enabled());
  EXPECT_TRUE(Application->Terminated());
  Application->Run();  // ends at once: the handler asked the loop to end
}

TEST_F(MainWindowTest, AnErrorInATickStopsTheTimerAndEndsTheProgram) {
  CopyGamePack();
  CreateMainWindow();
  ASSERT_TRUE(Boxes.Shown.empty());
  frmain->DXDraw1.OnPresent = [](SDL_Surface*) { throw Exception("Image 'pb' not found"); };
  frmain->DXTimer1.SetEnabled(true);
  Now += 31;
  Application->HandleMessage();
  ASSERT_EQ(Boxes.Shown.size(), 1u);
  EXPECT_EQ(Boxes.Shown[0].Text, GeneralErrorMessage);
  EXPECT_FALSE(frmain->DXTimer1.Enabled());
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

  EXPECT_FALSE(SoundAvailable);
  EXPECT_EQ(frmain->Config->GetSound(), 0);
  EXPECT_TRUE(frmain->soundoffbut->Visible());
  EXPECT_FALSE(frmain->soundonbut->Visible());
  // No wave was loaded, and the setting is on disk.
  EXPECT_EQ(frmain->DXWaveList1.Items.Count(), 0);
  TGameConfig Stored((Folder / "vodrel.dat").string());
  EXPECT_EQ(Stored.GetSound(), 0);
}

}  // namespace

namespace {

// A main window whose window cannot be made: its constructor fails before the main window's
// own error handler exists.
class TUnmakeableWindow : public TForm {
 public:
  explicit TUnmakeableWindow(TComponent* AOwner) : TForm(AOwner) { throw Exception("Cannot create a window"); }
};

TEST_F(MainWindowTest, AMainWindowThatCannotBeMadeEndsWithTheGeneralMessageAndFailure) {
  InstallStartUpErrorHandler();
  TUnmakeableWindow* Window = nullptr;
  Application->CreateForm(Window);
  EXPECT_EQ(Window, nullptr);
  EXPECT_TRUE(ProgramFailed());
  ASSERT_EQ(Boxes.Shown.size(), 1u);
  EXPECT_EQ(Boxes.Shown[0].Text, GeneralErrorMessage);
  EXPECT_EQ(Boxes.Shown[0].Type, mtError);
  EXPECT_TRUE(Application->Terminated());
  Application->OnException = nullptr;
  Application->Run();  // ends at once
}

}  // namespace
