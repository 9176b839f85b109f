// The commands and the screens outside a game: scripts through kelporan-sim for game over
// and the pause on focus loss; the questions, the title's shots and the keys in process.
#include <SDL.h>

#include <sstream>

#include "config.h"
#include "fish.h"
#include "simtest.h"

namespace {

using namespace simtest;

bool HasSound(const std::string& Line, const std::string& Name, bool Restart) {
  return Field(Line, "sounds").find("[\"" + Name + "\"," + (Restart ? "true" : "false") + "]") !=
         std::string::npos;
}

TEST(ScreenScriptTest, DroppingEveryPieceAtOnceEndsInTheGameOverSequence) {
  fs::path Dir = MakeGameFolder();
  std::ostringstream Script;
  Script << "1 key f2\n";
  for (int F = 2; F <= 900; ++F) Script << F << " key down\n";
  TRun R = RunSimProgram(Dir, Script.str(), 42, 1200);
  ASSERT_EQ(R.ExitCode, 0) << R.Errors;
  ASSERT_EQ(R.Lines.size(), 1201u);
  std::size_t Over = 0;
  for (std::size_t F = 1; F < R.Lines.size() && !Over; ++F)
    if (Number(R.Lines[F], "mode") == gmGameOver) Over = F;
  ASSERT_NE(Over, 0u) << "the stack never overflowed";
  EXPECT_TRUE(HasSound(R.Lines[Over], "drown", false)) << R.Lines[Over];
  EXPECT_EQ(Number(R.Lines[Over], "sprites"), 0);
  // Two frames a row from the bottom up: 28 frames later every block is grey.
  const std::string Board = Field(R.Lines[Over + 28], "board");
  for (char C : Board) EXPECT_TRUE(C == '0' || C == '7' || C == '"') << Board;
  EXPECT_EQ(Number(R.Lines[Over + 28], "sprites"), 1);  // the game-over picture
  // The music starts once the picture has run; the score and level stay as they were.
  std::size_t Music = 0;
  for (std::size_t F = Over; F < R.Lines.size() && !Music; ++F)
    if (Field(R.Lines[F], "music") == "\"mgameover\"") Music = F;
  EXPECT_NE(Music, 0u);
  EXPECT_EQ(Number(R.Lines.back(), "mode"), gmGameOver);
  EXPECT_EQ(Field(R.Lines.back(), "score"), Field(R.Lines[Over], "score"));
  EXPECT_EQ(Field(R.Lines.back(), "music"), "\"mgameover\"");
  fs::remove_all(Dir);
}

// The first line lists what start-up asked for: the sea murmurs as the title begins.
TEST(ScreenScriptTest, TheFirstLineHasTheEffectsOfStartUp) {
  fs::path Dir = MakeGameFolder();
  TRun R = RunSimProgram(Dir, "", 7, 1);
  ASSERT_EQ(R.ExitCode, 0) << R.Errors;
  ASSERT_EQ(R.Lines.size(), 2u);
  EXPECT_EQ(Field(R.Lines[0], "sounds"), "[[\"sea\",false]]");
  EXPECT_EQ(Field(R.Lines[0], "music"), "\"mtitle\"");
  EXPECT_EQ(Field(R.Lines[1], "sounds"), "[]");
  fs::remove_all(Dir);
}

TEST(ScreenScriptTest, GamepadButtonsPlayAsTheirKeys) {
  fs::path Dir = MakeGameFolder();
  // Start begins a game, Left moves, Start pauses and resumes, B mirrors; a held Left
  // moves once per press here (the repeat belongs to the pad layer).
  TRun R = RunSimProgram(Dir,
                         "1 pad start\n140 pad left\n150 pad start\n160 pad START\n170 pad b\n"
                         "172 pad left down\n173 pad left up\n",
                         3, 175);
  ASSERT_EQ(R.ExitCode, 0) << R.Errors;
  ASSERT_EQ(R.Lines.size(), 176u);
  EXPECT_EQ(Number(R.Lines[1], "mode"), gmPlay);
  EXPECT_EQ(Number(R.Lines[140], "x"), Number(R.Lines[139], "x") - 1);
  EXPECT_EQ(Number(R.Lines[150], "mode"), gmPaused);
  EXPECT_EQ(Number(R.Lines[160], "mode"), gmPlay);
  EXPECT_NE(Field(R.Lines[170], "piece"), Field(R.Lines[169], "piece"));
  EXPECT_EQ(Number(R.Lines[172], "x"), Number(R.Lines[171], "x") - 1);
  EXPECT_EQ(Number(R.Lines[175], "x"), Number(R.Lines[172], "x"));
  fs::remove_all(Dir);
}

TEST(ScreenScriptTest, LosingTheFocusPausesAndComingBackDoesNotResume) {
  fs::path Dir = MakeGameFolder();
  TRun R = RunSimProgram(Dir, "1 key f2\n150 deactivate\n200 activate\n230 key f2\n", 3, 240);
  ASSERT_EQ(R.ExitCode, 0) << R.Errors;
  ASSERT_EQ(R.Lines.size(), 241u);
  EXPECT_EQ(Number(R.Lines[149], "mode"), gmPlay);
  EXPECT_EQ(Number(R.Lines[150], "mode"), gmPaused);
  EXPECT_EQ(Number(R.Lines[150], "sprites"), 1);  // the "paused" picture
  // Nothing of the game advances while paused, inactive or back again.
  for (std::size_t F = 151; F < 230; ++F) {
    EXPECT_EQ(Number(R.Lines[F], "mode"), gmPaused) << F;
    EXPECT_EQ(Field(R.Lines[F], "fall"), Field(R.Lines[150], "fall")) << F;
    EXPECT_EQ(Field(R.Lines[F], "y"), Field(R.Lines[150], "y")) << F;
  }
  EXPECT_EQ(Number(R.Lines[230], "mode"), gmPlay);
  EXPECT_EQ(Number(R.Lines[230], "sprites"), 0);
  fs::remove_all(Dir);
}

class CommandTest : public TSimGame {
 protected:
  void Answer(bool Yes) {
    TSimEvent E;
    E.Kind = TSimEventKind::Answer;
    E.Yes = Yes;
    Sim.Deliver(E);
  }
  void Falling() {
    Key(SDLK_F2);
    for (int I = 0; I < 200 && M().PlayState() != psFalling; ++I) Tick();
    ASSERT_EQ(M().PlayState(), psFalling);
  }
  std::string Sounds() {
    std::ostringstream Out;
    Sim.WriteState(Out);
    return Out.str();
  }
};

TEST_F(CommandTest, TheTitleSwitchesTheGameTypeAtOnceAndSavesIt) {
  EXPECT_EQ(M().GameMode(), gmTitle);
  Key(SDLK_F4);
  EXPECT_EQ(M().GameMode(), gmTitle);
  EXPECT_EQ(M().Config().GetGameType(), TGameType::GameB);
  EXPECT_EQ(TGameConfig((Dir / "vodrel.dat").string()).GetGameType(), TGameType::GameB);
}

TEST_F(CommandTest, SwitchingTypeOrResettingDuringAGameAsksFirst) {
  Falling();
  const TBlock Piece = M().Field().CurrentPiece;
  // No: the game goes on exactly where it was.
  Answer(false);
  Key(SDLK_F4);
  EXPECT_EQ(M().GameMode(), gmPlay);
  EXPECT_EQ(M().Config().GetGameType(), TGameType::GameA);
  EXPECT_EQ(M().Field().CurrentPiece, Piece);
  // F10 acts on release only.
  Send(TSimEventKind::Down, SDLK_F10);
  EXPECT_EQ(M().GameMode(), gmPlay);
  Answer(false);
  Send(TSimEventKind::Up, SDLK_F10);
  EXPECT_EQ(M().GameMode(), gmPlay);
  // Yes: Game B starts anew.
  Answer(true);
  Key(SDLK_F4);
  EXPECT_EQ(M().Config().GetGameType(), TGameType::GameB);
  EXPECT_EQ(M().GameMode(), gmPlay);
  EXPECT_EQ(M().PlayState(), psReadyGo);
  // Reset, yes: back to the title with new fish.
  Answer(true);
  Key(SDLK_F10);
  EXPECT_EQ(M().GameMode(), gmTitle);
  EXPECT_GE(M().Sprites().Count(), 5);
  // On the title, reset asks nothing and starts the title again.
  Key(SDLK_F10);
  EXPECT_EQ(M().GameMode(), gmTitle);
}

TEST_F(CommandTest, ModifiersSilenceTheKeysAndHelpAroundAPauseResumes) {
  Falling();
  const int X = M().Field().PieceX;
  for (std::uint16_t Mod : {KMOD_LSHIFT, KMOD_LCTRL, KMOD_LALT}) {
    Key(SDLK_LEFT, Mod);
    Key(SDLK_F2, Mod);
    EXPECT_EQ(M().Field().PieceX, X);
    EXPECT_EQ(M().GameMode(), gmPlay);
  }
  Key(SDLK_LEFT);
  EXPECT_EQ(M().Field().PieceX, X - 1);
  // Help and about during play: paused while shown, running again after.
  Key(SDLK_F1);
  EXPECT_EQ(M().GameMode(), gmPlay);
  Key(SDLK_SPACE, KMOD_LALT);
  EXPECT_EQ(M().GameMode(), gmPlay);
  // From the paused state they leave it paused.
  Key(SDLK_F2);
  EXPECT_EQ(M().GameMode(), gmPaused);
  Key(SDLK_F1);
  EXPECT_EQ(M().GameMode(), gmPaused);
  // Game keys do nothing while paused; F2 resumes.
  Key(SDLK_LEFT);
  EXPECT_EQ(M().Field().PieceX, X - 1);
  Key(SDLK_F2);
  EXPECT_EQ(M().GameMode(), gmPlay);
}

TEST_F(CommandTest, TheSoundSwitchGoesOffAndOnAndTheMusicStaysNamed) {
  ASSERT_EQ(M().Config().GetSound(), 1);
  Key(SDLK_F3);
  EXPECT_EQ(M().Config().GetSound(), 0);
  Key(SDLK_F3);
  EXPECT_EQ(M().Config().GetSound(), 1);
  EXPECT_EQ(M().MusicName(), "mtitle");
}

// A fish waiting out of sight, just beyond either edge, cannot be shot: nobody sees it.
// Partly in sight, it can.
TEST_F(CommandTest, AFishOutOfSightCannotBeShot) {
  TFish1* Fish = nullptr;
  for (int I = 0; I < M().Sprites().Count() && !Fish; ++I)
    Fish = dynamic_cast<TFish1*>(M().Sprites().Items(I));
  ASSERT_NE(Fish, nullptr);
  // Every other fish far below, out of the way.
  for (int I = 0; I < M().Sprites().Count(); ++I)
    if (auto* F = dynamic_cast<TFish1*>(M().Sprites().Items(I)); F && F != Fish) F->Y = 400;
  Fish->FWait = 50;
  Fish->Y = 200;
  auto ShootAtEdge = [&](int X) {
    Sounds();
    TSimEvent E;
    E.Kind = TSimEventKind::Click;
    E.X = X;
    E.Y = 210;
    Sim.Deliver(E);
    return Sounds();
  };
  Fish->X = -Fish->Width;  // waiting at the left edge: its right edge lies on column 0
  EXPECT_TRUE(HasSound(ShootAtEdge(0), "miss", false));
  EXPECT_FALSE(Fish->FDead);
  Fish->X = TFish1::FieldRight;  // waiting at the right edge
  EXPECT_TRUE(HasSound(ShootAtEdge(177), "miss", false));
  EXPECT_FALSE(Fish->FDead);
  Fish->X = 1 - Fish->Width;  // one column in sight
  EXPECT_TRUE(HasSound(ShootAtEdge(0), "fish", true));
  EXPECT_TRUE(Fish->FDead);
}

TEST_F(CommandTest, ShotsAtTheTitle) {
  Sounds();
  TFish1* Fish = nullptr;
  TSprite* Star = nullptr;
  for (int I = 0; I < M().Sprites().Count(); ++I) {
    TSprite* S = M().Sprites().Items(I);
    if (auto* F = dynamic_cast<TFish1*>(S); F && !Fish && F->X > 5 && F->X + F->Width < 173) Fish = F;
    if (dynamic_cast<TStarFish*>(S)) Star = S;
  }
  ASSERT_NE(Star, nullptr);
  auto Click = [&](double X, double Y) {
    TSimEvent E;
    E.Kind = TSimEventKind::Click;
    E.X = static_cast<int>(X);
    E.Y = static_cast<int>(Y);
    Sim.Deliver(E);
  };
  // A miss (the sky above every fish) plays "miss".
  Click(5, 20);
  EXPECT_TRUE(HasSound(Sounds(), "miss", false));
  Click(Star->X + Star->Width / 2.0, Star->Y + Star->Height / 2.0);
  std::string S = Sounds();
  if (M().Sprites().SpriteAt(Star->X + Star->Width / 2.0, Star->Y + Star->Height / 2.0) == Star) {
    EXPECT_TRUE(HasSound(S, "starfish", true)) << S;
  }
  if (Fish && M().Sprites().SpriteAt(Fish->X + Fish->Width / 2.0, Fish->Y + Fish->Height / 2.0) == Fish) {
    Click(Fish->X + Fish->Width / 2.0, Fish->Y + Fish->Height / 2.0);
    EXPECT_TRUE(Fish->FDead);
    EXPECT_TRUE(HasSound(Sounds(), "fish", true));
  }
  // Outside the title the playfield takes no shots.
  Key(SDLK_F2);
  Sounds();
  Click(5, 20);
  EXPECT_EQ(Field(Sounds(), "sounds"), "[]");
}

}  // namespace

namespace {

// Random keys, key releases, clicks of every button with every modifier, answers and focus
// changes at any moment: nothing breaks, every value stays in its range, and the game can
// always be brought back to the title and into a new game.
TEST_F(CommandTest, RandomInputKeepsEveryValueInRangeAndTheModesReachable) {
  std::uint32_t Seed = 20261215;
  auto Next = [&Seed](int N) {
    Seed = Seed * 1664525u + 1013904223u;
    return static_cast<int>((static_cast<std::uint64_t>(Seed) * N) >> 32);
  };
  const int Keys[] = {SDLK_SPACE, SDLK_LEFT, SDLK_UP, SDLK_RIGHT, SDLK_DOWN, SDLK_ESCAPE,
                      SDLK_F1,    SDLK_F2,   SDLK_F3, SDLK_F4,    SDLK_F10};
  const std::uint16_t Mods[] = {0, 0, 0, 0, KMOD_LSHIFT, KMOD_LCTRL, KMOD_LALT, KMOD_LSHIFT | KMOD_LCTRL};
  std::vector<int> Seen(7, 0);
  for (int Frame = 0; Frame < 10000 && !HasFatalFailure(); ++Frame) {
    for (int Events = Next(3); Events > 0; --Events) {
      const int What = Next(10);
      const int Key = Keys[Next(11)];
      const std::uint16_t Mod = Mods[Next(8)];
      if (Key == SDLK_F4 && Mod == KMOD_LALT) continue;  // the window's close key
      if (What < 5) {
        Send(TSimEventKind::Key, Key, Mod);
      } else if (What == 5) {
        Send(TSimEventKind::Down, Key, Mod);
      } else if (What == 6) {
        Send(TSimEventKind::Up, Key, Mod);
      } else if (What == 7) {
        // A shot anywhere on the playfield.
        TSimEvent E;
        E.Kind = TSimEventKind::Click;
        E.X = Next(178);
        E.Y = Next(356);
        Sim.Deliver(E);
      } else if (What == 8) {
        Answer(Next(2) == 1);
      } else {
        Send(Next(2) ? TSimEventKind::Activate : TSimEventKind::Deactivate);
      }
      ASSERT_FALSE(Sim.Gone()) << "frame " << Frame;
    }
    Tick();
    ASSERT_FALSE(Sim.Gone()) << "frame " << Frame;
    ++Seen[M().GameMode()];
    const int Mode = M().GameMode();
    ASSERT_TRUE(Mode == gmTitle || Mode == gmPlay || Mode == gmPaused || Mode == gmGameOver || Mode == gmWin);
    ASSERT_LE(int(M().PlayState()), int(psClearing));
    ASSERT_GE(M().Score(), 0);
    ASSERT_LE(M().Score(), 999999999);
    ASSERT_GE(M().Level(), 1);
    ASSERT_LE(M().Level(), 3);
    ASSERT_GE(M().Temperature(), 0);
    ASSERT_LE(M().Temperature(), 100);
    for (int R = 0; R < BoardRows; ++R)
      for (int C = 0; C < BoardColumns; ++C) {
        ASSERT_LE(M().Field().Board.At(C, R).Colour, 7);
        ASSERT_LE(M().Field().Board.At(C, R).Mark, 1);
      }
  }
  EXPECT_GT(Seen[gmPlay], 0);
  EXPECT_GT(Seen[gmPaused], 0);
  // Whatever state it is in, reset leads to the title once a question is answered yes (the
  // answers still queued from the random run come first), and F2 to a game.
  Send(TSimEventKind::Activate);
  for (int Try = 0; Try < 10000 && M().GameMode() != gmTitle; ++Try) {
    Answer(true);
    Key(SDLK_F10);
  }
  EXPECT_EQ(M().GameMode(), gmTitle);
  Key(SDLK_F2);
  EXPECT_EQ(M().GameMode(), gmPlay);
}

}  // namespace

namespace {

TEST_F(CommandTest, APictureMissingFromThePackEndsTheGameThroughTheGeneralErrorHandler) {
  // The play background is gone: starting a game cannot draw its screen.
  Sim.Looks().Remove("pb");
  ::testing::internal::CaptureStderr();
  Key(SDLK_F2);
  const std::string Errors = ::testing::internal::GetCapturedStderr();
  EXPECT_TRUE(Sim.Failed());
  EXPECT_TRUE(Sim.Gone());
  EXPECT_NE(Errors.find("Image 'pb' not found"), std::string::npos) << Errors;
  EXPECT_NE(Errors.find(GeneralErrorMessage), std::string::npos) << Errors;
}

}  // namespace
