// The running game alone, without a window: a game of each type played through its commands
// and frames, with hand-made looks, a fake output that records what the game asks for and
// answers its questions, and a scratch settings file.
//
// Sections:
//   A whole game of each type
//   Pause and focus
//   Questions
//   Keys with modifiers
//   Shots on the title
//   The game's random generator
//   A pack without a picture
//   The title
//   The name box after the ending
#include "game.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <deque>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "config.h"
#include "coretestutil.h"
#include "fish.h"
#include "gameprobe.h"
#include "highscores.h"
#include "overlays.h"
#include "piecegen.h"
#include "random.h"
#include "vclclasses.h"

namespace {

using namespace coretest;

constexpr TKeyModifiers NoModifiers{};

class GameTest : public ::testing::Test {
 protected:
  GameTest() { Out.Game = &Game; }

  // Start-up: the generator seeded, the first piece dealt, the title entered.
  void Begin(std::uint32_t Seed = 20261215) { Game.Start(Seed); }
  void Press(TGameKey Key, TKeyModifiers Modifiers = NoModifiers) {
    RunCommand(Game, TGameCommand::Down(Key, Modifiers), Out);
    RunCommand(Game, TGameCommand::Up(Key, Modifiers), Out);
  }
  // Ticks until Done holds (at most Limit frames); false when it never did.
  bool TickUntil(const std::function<bool()>& Done, int Limit = 2000) {
    for (int Frame = 0; Frame < Limit && !Done(); ++Frame) Game.Tick();
    return Done();
  }
  // F2 on the title, then the frames of ready/go: a piece falls under the player's control.
  void StartPlaying() {
    Press(TGameKey::F2);
    ASSERT_EQ(Game.GameMode(), gmPlay);
    ASSERT_TRUE(TickUntil([&] { return Game.PlayState() == psFalling; }));
  }
  const TPictureLook* Look(const char* Name) const { return &Looks.Find(Name); }
  // The mode, the falling piece and everything the output was asked for, in one line.
  std::string Fingerprint() const {
    return std::to_string(Game.GameMode()) + " " + std::to_string(Game.Field().PieceX) + "," +
           std::to_string(Game.Field().PieceY) + " " + Game.Field().CurrentPiece.Cells + " type " +
           std::to_string(GameTypeIndex(Config.GetGameType())) + " sound " +
           std::to_string(Config.GetSound()) + " effects " + std::to_string(Out.Effects.size()) +
           " questions " + std::to_string(Out.Questions.size()) + " switched " +
           std::to_string(Out.Switched.size()) + " help " + std::to_string(Out.Helps) + " about " +
           std::to_string(Out.Abouts) + " minimised " + std::to_string(Out.Minimised);
  }

  TScratchFolder Folder;
  TGameConfig Config{Folder.Settings()};
  const TPictureLooks Looks = HandMadeLooks();
  TFakeOutput Out;
  TGame Game{Config, Looks, Out};
};

// ---------------------------------------------------------------------------------------
// A whole game of each type

// What a game went through.
struct TPlayLog {
  std::vector<TGameMode> Modes;
  int Landings = 0;
  int Cleared = 0;  // rows (Game A) or cells (Game B) over every level
  int LevelUps = 0;
};

struct GameCase {
  const char* Name;
  bool SwitchToB;  // F4 on the title first
  int PointsPerCleared;
  int LevelUps;       // on this seed's game
  const char* Typed;  // the name typed for the high score
  const char* Kept;
};

class WholeGame : public GameTest, public ::testing::WithParamInterface<GameCase> {
 protected:
  // Each piece is steered to a column of its own (the next of every third column, so the
  // board fills across and rows and colours can match), then dropped with Down, until the
  // game is lost. One key a frame.
  TPlayLog PlayToGameOver() {
    TPlayLog Log;
    Log.Modes.push_back(Game.GameMode());
    TPlayState State = Game.PlayState();
    int Heat = Game.Heat(), Target = 0;
    auto Note = [&] {
      if (Game.GameMode() != Log.Modes.back()) Log.Modes.push_back(Game.GameMode());
      if (State == psFalling && (Game.PlayState() == psLanded || Game.PlayState() == psClearing)) {
        ++Log.Landings;
        Target = Log.Landings * 3 % BoardColumns;
      }
      if (State != psLevelUp && Game.PlayState() == psLevelUp) ++Log.LevelUps;
      if (Game.Heat() > Heat) Log.Cleared += Game.Heat() - Heat;
      State = Game.PlayState();
      Heat = Game.Heat();
    };
    for (int Step = 0; Step < 20000 && Game.GameMode() == gmPlay; ++Step) {
      if (Game.PlayState() == psFalling) {
        const int X = Game.Field().PieceX;
        const TGameKey Key = X < Target ? TGameKey::Right : X > Target ? TGameKey::Left : TGameKey::Down;
        RunCommand(Game, TGameCommand::Down(Key, NoModifiers), Out);
        if (Key != TGameKey::Down && Game.Field().PieceX == X) Target = X;  // blocked: drop it here
        Note();
      }
      Game.Tick();
      Note();
    }
    return Log;
  }
};

TEST_P(WholeGame, DropsPiecesUntilLostThenTakesAPlaceInTheTable) {
  const GameCase& C = GetParam();
  const TGameType Type = C.SwitchToB ? TGameType::GameB : TGameType::GameA;
  const TGameType Other = C.SwitchToB ? TGameType::GameA : TGameType::GameB;
  Begin(13);
  EXPECT_EQ(Game.GameMode(), gmTitle);
  EXPECT_EQ(Out.Music, (std::vector<std::string>{"mtitle"}));
  EXPECT_EQ(Out.Effects, (std::vector<TEffect>{{"sea", false}}));
  Game.Tick();
  EXPECT_EQ(Game.Scene().Background, Look("title"));
  EXPECT_FALSE(Game.Scene().Scores);
  if (C.SwitchToB) Press(TGameKey::F4);  // outside a game: switched at once, no question
  EXPECT_EQ(Game.GameMode(), gmTitle);
  EXPECT_EQ(Config.GetGameType(), Type);
  EXPECT_TRUE(Out.Questions.empty());

  Press(TGameKey::F2);
  EXPECT_EQ(Game.GameMode(), gmPlay);
  EXPECT_EQ(Game.PlayState(), psReadyGo);
  EXPECT_EQ(Game.Field().GameType, Type);
  // Pieces of the game's type: the Game B column is the only one of one by three. The piece
  // held on the title was dealt for Game A.
  auto IsColumn = [](const TBlock& Piece) { return Piece.Width == 1 && Piece.Height == 3; };
  EXPECT_EQ(IsColumn(Game.Field().CurrentPiece), C.SwitchToB);
  EXPECT_EQ(IsColumn(Game.NextPiece()), C.SwitchToB);
  EXPECT_EQ(Out.Effects.back(), TEffect("ready", false));
  EXPECT_EQ(Out.Music.back(), "mpb1");
  ASSERT_TRUE(TickUntil([&] { return Game.PlayState() == psFalling; }));
  EXPECT_TRUE(Out.Played("go"));
  EXPECT_FALSE(Out.Played("drown"));

  const TPlayLog Log = PlayToGameOver();
  ASSERT_EQ(Game.GameMode(), gmGameOver);
  EXPECT_EQ(Log.Modes, (std::vector<TGameMode>{gmPlay, gmGameOver}));
  EXPECT_GT(Log.Landings, 10);
  EXPECT_GT(Log.Cleared, 0);
  EXPECT_EQ(Log.LevelUps, C.LevelUps);
  EXPECT_EQ(Game.Level(), 1 + Log.LevelUps);
  EXPECT_EQ(Out.Played("levelup"), C.LevelUps > 0);
  EXPECT_EQ(Game.Score(),
            Log.Landings * LandingPoints + Log.Cleared * C.PointsPerCleared + Log.LevelUps * LevelPoints)
      << Log.Landings << " landings, " << Log.Cleared << " cleared, " << Log.LevelUps << " level-ups";
  EXPECT_EQ(std::count(Out.Effects.begin(), Out.Effects.end(), TEffect("drown", false)), 1);
  // The place in the table is kept at once; the name box waits until the ending has shown.
  TNameRequest Waiting;
  EXPECT_TRUE(Game.NextNameRequest(Waiting));
  EXPECT_FALSE(Waiting.Won);
  EXPECT_TRUE(Game.NameHeld());
  EXPECT_EQ(Out.NamesWanted, 0);

  // The stack turns grey row by row, then the picture plays and the music follows once.
  ASSERT_TRUE(TickUntil([&] { return Out.Music.back() == "mgameover"; }, 200));
  for (int Row = 0; Row < BoardRows; ++Row)
    for (int Column = 0; Column < BoardColumns; ++Column) {
      const std::uint8_t Colour = Game.Field().Board.At(Column, Row).Colour;
      EXPECT_TRUE(Colour == EmptyColour || Colour == GreyColour) << Column << "," << Row;
    }
  for (int Frame = 0; Frame < 70; ++Frame) Game.Tick();
  EXPECT_EQ(Out.NamesWanted, 1);
  EXPECT_EQ(Out.Music, (std::vector<std::string>{"mtitle", "mpb1", "mgameover"}));
  EXPECT_EQ(Game.MusicName(), "mgameover");
  const TFrameScene& Over = Game.Scene();
  EXPECT_EQ(Over.Background, Look("pb"));
  EXPECT_TRUE(Over.ShowBoard);
  EXPECT_FALSE(Over.ShowPiece);
  ASSERT_EQ(Over.Sprites.size(), 1u);
  EXPECT_EQ(Over.Sprites[0].Look, Look("gameover"));
  EXPECT_EQ(Over.Sprites[0].Pattern, 3);

  // The name box: the game that earned the place, the type's own name offered.
  TNameRequest Request;
  ASSERT_TRUE(Game.NextNameRequest(Request));
  EXPECT_EQ(Request.Score, Game.Score());
  EXPECT_EQ(Request.Level, Game.Level());
  EXPECT_EQ(Request.GameType, Type);
  EXPECT_EQ(Game.DefaultName(Request), DefaultScoreName(Type));
  EXPECT_EQ(Game.PlaceFor(Request), 0);
  EXPECT_EQ(EnterName(Game, C.Typed), 0);
  EXPECT_FALSE(Game.NextNameRequest(Request));
  EXPECT_EQ(EnterName(Game, "again"), -1);
  EXPECT_EQ(Game.DefaultName(Request), C.Kept);

  // In the table of its type, saved at once; the other type's table is untouched.
  const TScoreEntry Entry = ReadScoreEntry(Config.GetScoreTable(Type), 0);
  EXPECT_EQ(Entry.Name, C.Kept);
  EXPECT_EQ(Entry.Score, Game.Score());
  EXPECT_EQ(Entry.Level, Game.Level());
  EXPECT_TRUE(IsEmptyPlace(ReadScoreEntry(Config.GetScoreTable(Type), 1), Type));
  EXPECT_TRUE(IsEmptyPlace(ReadScoreEntry(Config.GetScoreTable(Other), 0), Other));
  const TGameConfig Saved(Folder.Settings());
  EXPECT_EQ(Saved.GetScoreTable(Type), Config.GetScoreTable(Type));
  EXPECT_EQ(Saved.GetGameType(), Type);

  // F5: the title with the table, the new entry highlighted.
  Press(TGameKey::F5);
  EXPECT_EQ(Game.GameMode(), gmTitle);
  Game.Tick();
  const TFrameScene& Table = Game.Scene();
  EXPECT_TRUE(Table.Scores);
  EXPECT_EQ(Table.ScoreType, Type);
  EXPECT_EQ(Table.ScoreHighlight, 0);
  EXPECT_EQ(Table.ScoreTable, Config.GetScoreTable(Type));
  EXPECT_EQ(Out.Music.back(), "mtitle");
}

INSTANTIATE_TEST_SUITE_P(Types, WholeGame,
                         ::testing::Values(GameCase{"GameA", false, RowPoints, 0, "  Nemo  ", "Nemo"},
                                           GameCase{"GameB", true, CellPoints, 2, "   ", "GAME B"}),
                         [](const ::testing::TestParamInfo<GameCase>& Info) { return Info.param.Name; });

// ---------------------------------------------------------------------------------------
// Pause and focus

TEST_F(GameTest, F2PausesAndResumesAndNothingFallsMeanwhile) {
  Begin();
  StartPlaying();
  Game.Tick();
  const int Y = Game.Field().PieceY, Score = Game.Score();
  Press(TGameKey::F2);
  ASSERT_EQ(Game.GameMode(), gmPaused);
  ASSERT_NE(Game.PausedSprite(), nullptr);
  for (int Frame = 0; Frame < 3 * Game.FallDelay(); ++Frame) Game.Tick();
  EXPECT_EQ(Game.GameMode(), gmPaused);
  EXPECT_EQ(Game.Field().PieceY, Y);
  EXPECT_EQ(Game.Score(), Score);
  // The frame shows the game beneath the animated paused picture, centred.
  const TFrameScene& Scene = Game.Scene();
  EXPECT_EQ(Scene.Background, Look("pb"));
  EXPECT_TRUE(Scene.ShowBoard);
  EXPECT_TRUE(Scene.ShowPiece);
  EXPECT_EQ(Scene.PieceY, Y);
  ASSERT_EQ(Scene.Sprites.size(), 1u);
  EXPECT_EQ(Scene.Sprites[0].Look, Look("paused"));
  EXPECT_EQ(Scene.Sprites[0].Y, (PlayfieldHeight - 60) / 2);
  EXPECT_EQ(Scene.Sprites[0].Pattern, 1);  // a fifteenth of a pattern a frame, looping

  Press(TGameKey::F2);
  EXPECT_EQ(Game.GameMode(), gmPlay);
  EXPECT_EQ(Game.PausedSprite(), nullptr);
  EXPECT_EQ(Game.Sprites().Count(), 0);
  EXPECT_TRUE(TickUntil([&] { return Game.Field().PieceY == Y + 1; }, Game.FallDelay() + 1));
}

TEST_F(GameTest, LosingFocusPausesARunningGameAtTheNextFrame) {
  Begin();
  Game.Input(TGameCommand::FocusIs(false));
  Game.Tick();
  EXPECT_EQ(Game.GameMode(), gmTitle) << "the title runs on without focus";
  Game.Input(TGameCommand::FocusIs(true));
  StartPlaying();

  Game.Input(TGameCommand::FocusIs(false));
  EXPECT_EQ(Game.GameMode(), gmPlay) << "nothing happens before the frame";
  Game.Tick();
  EXPECT_EQ(Game.GameMode(), gmPaused);
  Game.Input(TGameCommand::FocusIs(true));
  Game.Tick();
  EXPECT_EQ(Game.GameMode(), gmPaused) << "focus back does not resume";
  Press(TGameKey::F2);
  EXPECT_EQ(Game.GameMode(), gmPlay);

  // A frame the window cannot draw still looks at the focus.
  Game.Input(TGameCommand::FocusIs(false));
  Game.CheckFocus();
  EXPECT_EQ(Game.GameMode(), gmPaused);
  EXPECT_TRUE(Out.Questions.empty());
}

// ---------------------------------------------------------------------------------------
// Questions

struct QuestionCase {
  const char* Name;
  TGameKey Key;  // F4 acts when pressed, F10 when released
  bool PausedFirst;
  bool Yes;
  TGameMode After;
  bool NewGameB;  // a new game of the other type has started
};

class Question : public GameTest, public ::testing::WithParamInterface<QuestionCase> {};

TEST_P(Question, IsAskedWithTheGamePausedAndAnsweredEitherWay) {
  const QuestionCase& C = GetParam();
  Begin();
  StartPlaying();
  // A landing first, so that a new game shows in the score.
  ASSERT_TRUE(TickUntil([&] {
    if (Game.PlayState() == psFalling) RunCommand(Game, TGameCommand::Down(TGameKey::Down, NoModifiers), Out);
    return Game.Score() > 0;
  }));
  if (C.PausedFirst) Press(TGameKey::F2);
  const int Score = Game.Score();
  Out.Answers.push_back(C.Yes);
  Press(C.Key);

  ASSERT_EQ(Out.Questions.size(), 1u);
  EXPECT_EQ(Out.Questions[0], C.Key == TGameKey::F4
                                  ? "Are you sure want to switch into\r\nGame B and restart the game?"
                                  : "Are you sure want to reset\r\nthe game?");
  EXPECT_EQ(Out.ModesWhileOpen, (std::vector<TGameMode>{gmPaused}));
  EXPECT_EQ(Game.GameMode(), C.After);
  EXPECT_EQ(Config.GetGameType(), C.NewGameB ? TGameType::GameB : TGameType::GameA);
  if (C.NewGameB) {
    EXPECT_EQ(Game.Field().GameType, TGameType::GameB);
    EXPECT_EQ(Game.PlayState(), psReadyGo);
    EXPECT_EQ(Game.Score(), 0);
  } else if (C.After != gmTitle) {
    EXPECT_EQ(Game.Score(), Score);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Answers, Question,
    ::testing::Values(QuestionCase{"SwitchNo", TGameKey::F4, false, false, gmPlay, false},
                      QuestionCase{"SwitchYes", TGameKey::F4, false, true, gmPlay, true},
                      QuestionCase{"SwitchNoWhilePaused", TGameKey::F4, true, false, gmPaused, false},
                      QuestionCase{"SwitchYesWhilePaused", TGameKey::F4, true, true, gmPlay, true},
                      QuestionCase{"ResetNo", TGameKey::F10, false, false, gmPlay, false},
                      QuestionCase{"ResetYes", TGameKey::F10, false, true, gmTitle, false},
                      QuestionCase{"ResetNoWhilePaused", TGameKey::F10, true, false, gmPaused, false}),
    [](const ::testing::TestParamInfo<QuestionCase>& Info) { return Info.param.Name; });

// The question is a state of the game: the front end opens its box once the command is
// done, the frames run behind it with no call into the game under way, the player's other
// commands go to the box, and the answer comes back through the door.
TEST_F(GameTest, AnOpenQuestionWaitsForItsAnswerWhileTheFramesRun) {
  Begin();
  StartPlaying();
  Game.Input(TGameCommand::Down(TGameKey::F4));
  EXPECT_EQ(Game.Modal().Kind, TModalKind::Question);
  EXPECT_EQ(Game.Modal().Text, "Are you sure want to switch into\r\nGame B and restart the game?");
  EXPECT_EQ(Game.GameMode(), gmPaused);
  EXPECT_TRUE(Out.Questions.empty()) << "the game opens no window itself";
  EXPECT_FALSE(Game.Busy());
  for (int Frame = 0; Frame < 5; ++Frame) Game.Tick();
  for (TGameKey Key : {TGameKey::F2, TGameKey::F10, TGameKey::F1, TGameKey::F4})
    Game.Input(TGameCommand::Down(Key));
  Game.Input(TGameCommand::Up(TGameKey::F3));
  EXPECT_EQ(Game.GameMode(), gmPaused);
  EXPECT_EQ(Game.Modal().Kind, TModalKind::Question);
  EXPECT_EQ(Config.GetSound(), 1) << "F3 went to the box";
  // The focus still counts, and an answer nobody asked for changes nothing.
  Game.Input(TGameCommand::FocusIs(false));
  EXPECT_FALSE(Game.Active());
  Game.Input(TGameCommand::FocusIs(true));
  Game.Input(TGameCommand::Of(TCommand::Closed));
  EXPECT_EQ(Game.Modal().Kind, TModalKind::Question);
  Game.Input(TGameCommand::Answered(false));
  EXPECT_EQ(Game.Modal().Kind, TModalKind::None);
  EXPECT_EQ(Game.GameMode(), gmPlay);
  Game.Input(TGameCommand::Answered(true));
  EXPECT_EQ(Config.GetGameType(), TGameType::GameA) << "an answer with no question open";
}

// Help, the about box and the options window pause a running game and give it back when
// they close, taking the keys meanwhile; minimising leaves it paused.
TEST_F(GameTest, WindowsOpenAsStatesAndCloseThroughTheDoor) {
  struct TCase {
    TGameKey Key;
    TKeyModifiers Modifiers;
    TModalKind Kind;
    TGameMode After;
  } Cases[] = {{TGameKey::F1, {}, TModalKind::Help, gmPlay},
               {TGameKey::Space, {false, true, false}, TModalKind::About, gmPlay},
               {TGameKey::F6, {}, TModalKind::Options, gmPlay},
               {TGameKey::Escape, {}, TModalKind::Minimise, gmPaused}};
  Begin();
  for (const TCase& C : Cases) {
    SCOPED_TRACE(int(C.Kind));
    if (Game.GameMode() != gmPlay) StartPlaying();
    Game.Input(TGameCommand::Down(C.Key, C.Modifiers));
    EXPECT_EQ(Game.Modal().Kind, C.Kind);
    EXPECT_EQ(Game.GameMode(), gmPaused);
    Game.Tick();
    if (C.Kind != TModalKind::Minimise) {
      for (TGameKey Other : {TGameKey::F1, TGameKey::F6, TGameKey::F2}) Game.Input(TGameCommand::Down(Other));
      EXPECT_EQ(Game.Modal().Kind, C.Kind) << "the open window takes the keys";
      EXPECT_EQ(Game.GameMode(), gmPaused);
    }
    Game.Input(TGameCommand::Of(TCommand::Closed));
    EXPECT_EQ(Game.Modal().Kind, TModalKind::None);
    EXPECT_EQ(Game.GameMode(), C.After);
    if (Game.GameMode() == gmPaused) Press(TGameKey::F2);
  }
}

// An output that calls back into the game from inside it: a frame run from a command (a
// modal loop inside the game's call), or a command given from inside a frame.
class TReenteringOutput : public TFakeOutput {
 public:
  TGame* Into = nullptr;
  bool Frame = true;
  void PlaySound(const std::string& Name, bool Restart) override {
    TFakeOutput::PlaySound(Name, Restart);
    if (!Into) return;
    if (Frame)
      Into->Tick();
    else
      Into->Input(TGameCommand::Of(TCommand::StartOrPause));
  }
};

TEST_F(GameTest, AFrameOrACommandInsideACallIntoTheGameIsRefused) {
  for (bool Frame : {true, false}) {
    SCOPED_TRACE(Frame ? "a frame inside a command" : "a command inside a frame");
    TReenteringOutput Inner;
    TGame Other(Config, Looks, Inner);
    Other.Start(3);
    Inner.Into = &Other;
    Inner.Frame = Frame;
    // F2 on the title starts a game, whose ready/go sounds at once or in its first frames.
    if (Frame) {
      EXPECT_THROW(Other.Input(TGameCommand::Down(TGameKey::F2)), std::logic_error);
    } else {
      Inner.Into = nullptr;
      Other.Input(TGameCommand::Down(TGameKey::F2));
      Inner.Into = &Other;
      bool Thrown = false;
      for (int I = 0; I < 200 && !Thrown; ++I) {
        try {
          Other.Tick();
        } catch (const std::logic_error&) {
          Thrown = true;
        }
      }
      EXPECT_TRUE(Thrown);
    }
    EXPECT_FALSE(Other.Busy()) << "the refused call leaves the game free";
    Inner.Into = nullptr;
  }
}

// ---------------------------------------------------------------------------------------
// Keys with modifiers

struct KeyCase {
  const char* Name;
  TGameKey Key;
};

class ModifiedKey : public GameTest, public ::testing::WithParamInterface<KeyCase> {};

// With Shift, Alt or Ctrl held a key does nothing; alone it acts (it plays, moves, pauses,
// asks or opens something).
TEST_P(ModifiedKey, IsIgnoredAndActsAlone) {
  const TGameKey Key = GetParam().Key;
  Begin();
  StartPlaying();
  for (int I = 0; I < 3; ++I)
    RunCommand(Game, TGameCommand::Down(TGameKey::Down, NoModifiers), Out);  // room to turn
  const std::string Before = Fingerprint();
  const TKeyModifiers Held[] = {
      {true, false, false}, {false, true, false}, {false, false, true}, {true, false, true}};
  for (const TKeyModifiers& Modifiers : Held) {
    if (Key == TGameKey::Space && Modifiers.Alt && !Modifiers.Shift && !Modifiers.Ctrl) continue;  // About
    Press(Key, Modifiers);
    EXPECT_EQ(Fingerprint(), Before) << Modifiers.Shift << Modifiers.Alt << Modifiers.Ctrl;
  }
  Press(Key);
  EXPECT_NE(Fingerprint(), Before);
}

INSTANTIATE_TEST_SUITE_P(Keys, ModifiedKey,
                         ::testing::Values(KeyCase{"Left", TGameKey::Left}, KeyCase{"Right", TGameKey::Right},
                                           KeyCase{"Up", TGameKey::Up}, KeyCase{"Down", TGameKey::Down},
                                           KeyCase{"Space", TGameKey::Space},
                                           KeyCase{"Escape", TGameKey::Escape}, KeyCase{"F1", TGameKey::F1},
                                           KeyCase{"F2", TGameKey::F2}, KeyCase{"F3", TGameKey::F3},
                                           KeyCase{"F4", TGameKey::F4}, KeyCase{"F10", TGameKey::F10}),
                         [](const ::testing::TestParamInfo<KeyCase>& Info) { return Info.param.Name; });

TEST_F(GameTest, AltSpaceAloneOpensTheAboutBoxAroundAPause) {
  Begin();
  StartPlaying();
  RunCommand(Game, TGameCommand::Down(TGameKey::Space, {true, true, false}), Out);
  RunCommand(Game, TGameCommand::Down(TGameKey::Space, {false, true, true}), Out);
  EXPECT_EQ(Out.Abouts, 0);
  RunCommand(Game, TGameCommand::Down(TGameKey::Space, {false, true, false}), Out);
  EXPECT_EQ(Out.Abouts, 1);
  EXPECT_EQ(Out.ModesWhileOpen, (std::vector<TGameMode>{gmPaused}));
  EXPECT_EQ(Game.GameMode(), gmPlay);
  // F1: the help, the same way.
  Press(TGameKey::F1);
  EXPECT_EQ(Out.Helps, 1);
  EXPECT_EQ(Out.ModesWhileOpen, (std::vector<TGameMode>{gmPaused, gmPaused}));
  EXPECT_EQ(Game.GameMode(), gmPlay);
}

TEST_F(GameTest, F3SwitchesTheSoundWhenReleased) {
  Begin();
  ASSERT_EQ(Config.GetSound(), 1);
  RunCommand(Game, TGameCommand::Down(TGameKey::F3, NoModifiers), Out);
  EXPECT_TRUE(Out.Switched.empty());
  RunCommand(Game, TGameCommand::Up(TGameKey::F3, NoModifiers), Out);
  EXPECT_EQ(Out.Switched, (std::vector<bool>{false}));
  EXPECT_EQ(Config.GetSound(), 0);
  EXPECT_EQ(TGameConfig(Folder.Settings()).GetSound(), 0) << "saved at once";
  Press(TGameKey::F3);
  EXPECT_EQ(Out.Switched, (std::vector<bool>{false, true}));
  EXPECT_EQ(Config.GetSound(), 1);
}

// ---------------------------------------------------------------------------------------
// Shots on the title

TEST_F(GameTest, ShotsOnTheTitleHitFishAndStarfish) {
  Begin();
  std::vector<TFish1*> Fish;
  TStarFish* Star = nullptr;
  for (int I = 0; I < Game.Sprites().Count(); ++I) {
    if (auto* F = dynamic_cast<TFish1*>(Game.Sprites()[I])) Fish.push_back(F);
    if (auto* S = dynamic_cast<TStarFish*>(Game.Sprites()[I])) Star = S;
  }
  ASSERT_GE(Fish.size(), 4u);
  ASSERT_LE(Fish.size(), 7u);
  ASSERT_NE(Star, nullptr);

  // One fish alone near the top, where no other swims.
  TFish1* Target = Fish[0];
  Target->X = 10;
  Target->Y = 20;
  Out.Effects.clear();
  RunCommand(Game, TGameCommand::ShotAt(15, 25), Out);
  EXPECT_EQ(Out.Effects, (std::vector<TEffect>{{"fish", true}}));
  EXPECT_TRUE(Target->FDead);
  Game.Tick();
  const auto Shown = std::find_if(Game.Scene().Sprites.begin(), Game.Scene().Sprites.end(),
                                  [](const TSceneSprite& S) { return S.X == 10 && S.Y == 20; });
  ASSERT_NE(Shown, Game.Scene().Sprites.end());
  EXPECT_GE(Shown->Pattern, 2) << "turned over";
  RunCommand(Game, TGameCommand::ShotAt(15, 25), Out);
  EXPECT_EQ(Out.Effects.back(), TEffect("dead", true));
  RunCommand(Game, TGameCommand::ShotAt(100, 5), Out);
  EXPECT_EQ(Out.Effects.back(), TEffect("miss", false));
  RunCommand(Game, TGameCommand::ShotAt(Star->X + 5, Star->Y + 5), Out);
  EXPECT_EQ(Out.Effects.back(), TEffect("starfish", true));
  EXPECT_EQ(Out.Effects.size(), 4u);

  // Outside the title a shot does nothing.
  Press(TGameKey::F2);
  const std::size_t Effects = Out.Effects.size();
  RunCommand(Game, TGameCommand::ShotAt(15, 25), Out);
  RunCommand(Game, TGameCommand::ShotAt(100, 5), Out);
  EXPECT_EQ(Out.Effects.size(), Effects);
}

// ---------------------------------------------------------------------------------------
// The game's random generator

// Start-up deals the first piece and then makes the title's fish; a new game deals afresh
// (the held piece may be of the other type) and hands its piece on; every spawn hands out
// the held piece and deals the following one. All from the game's own generator, in that order.
TEST_F(GameTest, PiecesAndFishDrawFromTheGeneratorInStartUpOrder) {
  constexpr std::uint32_t Seed = 987654321;
  TRandom Dice(Seed);
  const TBlock First = GeneratePiece(TGameType::GameA, Dice);
  const int FishCount = Dice.Random(4) + 4;
  struct TFishDraw {
    int X, Right, Look, Speed, Y, Wavy;
  };
  std::vector<TFishDraw> Draws;
  for (int I = 0; I < FishCount; ++I) {
    TFishDraw D{};
    D.X = Dice.Random(130);
    D.Right = Dice.Random(2);
    D.Look = Dice.Random(2);
    D.Speed = Dice.Random(15);
    D.Y = Dice.Random(100);
    D.Wavy = Dice.Random(2);
    Draws.push_back(D);
  }
  const std::uint32_t AfterTitle = Dice.Seed();
  const TBlock Current = GeneratePiece(TGameType::GameA, Dice), Held = GeneratePiece(TGameType::GameA, Dice);
  const std::uint32_t AfterStart = Dice.Seed();
  const TBlock Following = GeneratePiece(TGameType::GameA, Dice);

  Begin(Seed);
  EXPECT_EQ(Game.NextPiece(), First);
  EXPECT_EQ(Game.Rng().Seed(), AfterTitle);
  ASSERT_EQ(Game.Sprites().Count(), 1 + FishCount);
  ASSERT_NE(dynamic_cast<TStarFish*>(Game.Sprites()[0]), nullptr);
  for (int I = 0; I < FishCount; ++I) {
    const auto* Fish = dynamic_cast<const TFish1*>(Game.Sprites()[I + 1]);
    ASSERT_NE(Fish, nullptr);
    const TFishDraw& D = Draws[static_cast<std::size_t>(I)];
    EXPECT_EQ(Fish->X, D.X + 30) << I;
    EXPECT_EQ(Fish->FSwimSpeed > 0, D.Right == 1) << I;
    EXPECT_EQ(Fish->Look, Look(D.Look == 1 ? "fish2" : "fish1")) << I;
    EXPECT_FLOAT_EQ(std::abs(Fish->FSwimSpeed), static_cast<float>(D.Speed / 10.0 + 0.4)) << I;
    EXPECT_EQ(Fish->Y, D.Y + 170) << I;
    EXPECT_EQ(Fish->FWavy, D.Wavy == 1) << I;
  }

  Press(TGameKey::F2);
  EXPECT_EQ(Game.Field().CurrentPiece, Current);
  EXPECT_EQ(Game.NextPiece(), Held);
  EXPECT_EQ(Game.Rng().Seed(), AfterStart);

  // The play turn draws nothing else: the next spawn hands out the held piece.
  ASSERT_TRUE(TickUntil([&] { return Game.PlayState() == psFalling; }));
  ASSERT_TRUE(TickUntil([&] {
    if (Game.PlayState() == psFalling) RunCommand(Game, TGameCommand::Down(TGameKey::Down, NoModifiers), Out);
    return Game.PlayState() == psLanded;
  }));
  ASSERT_TRUE(TickUntil([&] { return Game.PlayState() == psFalling; }));
  EXPECT_EQ(Game.Field().CurrentPiece, Held);
  EXPECT_EQ(Game.NextPiece(), Following);
}

// Pieces pinned by their seed: the draw order of a piece (shape, colours, mirror) is part of
// every recorded game.
TEST_F(GameTest, TheFirstPieceIsDealtForTheSettingsGameType) {
  struct Case {
    TGameType Type;
    std::uint32_t Seed;
    const char* Cells;
    int Width;
  };
  for (const Case& C : {Case{TGameType::GameB, 2024, "421", 1}, Case{TGameType::GameA, 14, nullptr, 4}}) {
    TScratchFolder Scratch;
    TGameConfig Settings(Scratch.Settings());
    if (Settings.GetGameType() != C.Type) Settings.ToggleGameType();
    TFakeOutput Output;
    TGame Fresh(Settings, Looks, Output);
    Fresh.Start(C.Seed);
    EXPECT_EQ(Fresh.NextPiece().Width, C.Width) << int(C.Type);
    if (C.Cells) {
      EXPECT_EQ(Fresh.NextPiece().Cells, C.Cells);
    }
  }
}

// ---------------------------------------------------------------------------------------
// A pack without a picture

struct MissingCase {
  const char* Name;
  int Stage;  // 0 start-up, 1 a new game, 2 its "go", 3 a pause
};

class MissingPicture : public GameTest, public ::testing::WithParamInterface<MissingCase> {};

TEST_P(MissingPicture, RaisesTheListsMessageWhenTheGameFirstNeedsIt) {
  const MissingCase& C = GetParam();
  TPictureLooks Pack = HandMadeLooks();
  Pack.Remove(C.Name);
  TFakeOutput Output;
  TGame Short(Config, Pack, Output);
  int Reached = -1;
  try {
    Short.Start(1);
    Reached = 0;
    if (C.Stage >= 1) RunCommand(Short, TGameCommand::Down(TGameKey::F2, NoModifiers), Output);
    Reached = 1;
    for (int Frame = 0; C.Stage >= 2 && Frame < 20; ++Frame) Short.Tick();
    Reached = 2;
    if (C.Stage == 3) RunCommand(Short, TGameCommand::Down(TGameKey::F2, NoModifiers), Output);
    Reached = 3;
    FAIL() << "no error";
  } catch (const Exception& E) {
    EXPECT_EQ(E.Message(), "Image '" + std::string(C.Name) + "' not found");
    EXPECT_EQ(Reached, C.Stage - 1);
  }
}

INSTANTIATE_TEST_SUITE_P(Pictures, MissingPicture,
                         ::testing::Values(MissingCase{"title", 0}, MissingCase{"fish1", 0},
                                           MissingCase{"fish2", 0}, MissingCase{"pb", 0},
                                           MissingCase{"starfish", 0}, MissingCase{"block", 1},
                                           MissingCase{"ready", 1}, MissingCase{"go", 2},
                                           MissingCase{"paused", 3}),
                         [](const ::testing::TestParamInfo<MissingCase>& Info) { return Info.param.Name; });

// ---------------------------------------------------------------------------------------
// The title

TEST_F(GameTest, TheTitleTakesTurnsWithTheTableAndTheFishSwimInFront) {
  Begin();
  for (int Frame = 1; Frame <= 300; ++Frame) {
    Game.Tick();
    ASSERT_FALSE(Game.Scene().Scores) << Frame;
    ASSERT_EQ(Game.Scene().Background, Look("title"));
  }
  // Fish waiting out of sight are not in the frame; the starfish always is, beneath them.
  const TFrameScene& Scene = Game.Scene();
  ASSERT_FALSE(Scene.Sprites.empty());
  EXPECT_LE(Scene.Sprites.size(), static_cast<std::size_t>(Game.Sprites().Count()));
  EXPECT_EQ(Scene.Sprites.front().Look, Look("starfish"));
  for (int Frame = 1; Frame <= 200; ++Frame) {
    Game.Tick();
    ASSERT_TRUE(Game.Scene().Scores) << Frame;
    ASSERT_EQ(Game.Scene().Background, Look("pb"));
  }
  EXPECT_EQ(Game.Scene().ScoreHighlight, -1);
  EXPECT_FALSE(Game.Scene().Sprites.empty());
  Game.Tick();
  EXPECT_FALSE(Game.Scene().Scores);
}

// ---------------------------------------------------------------------------------------
// The name box after the ending

// A game of its own, with a score for the table, at the end it is given: lost (the
// game-over sequence) or won (the win screen).
struct TEnded {
  TEnded(TGameConfig& Config, const TPictureLooks& Looks, bool Won) : Game(Config, Looks, Out) {
    Out.Game = &Game;
    Game.Start(7);
    RunCommand(Game, TGameCommand::Of(TCommand::StartOrPause), Out);
    Game.SetScore(4000);
    if (Won) {
      Game.SetLevel(3);
      TGameProbe::EnterWin(Game);
    } else {
      TGameProbe::EnterGameOver(Game);
    }
  }
  // Frames until the name box is asked for (at most Limit), counting only those on which
  // the "GAME OVER" picture or the win screen shows.
  int FramesShownUntilNameWanted(int Limit = 300) {
    int Shown = 0;
    for (int Frame = 0; Frame < Limit && Out.NamesWanted == 0; ++Frame) {
      Game.Tick();
      if (Game.GameMode() == gmWin || (Game.GameOver() && Game.GameOver()->OverSprite())) ++Shown;
    }
    return Shown;
  }
  TFakeOutput Out;
  TGame Game;
};

// The player sees how the game ended before the name box covers the playfield: about 2 s
// of the "GAME OVER" picture (after the stack has turned grey) or of the win screen.
TEST_F(GameTest, TheNameBoxOpensOnceTheEndingHasShownForAbout2Seconds) {
  for (bool Won : {false, true}) {
    SCOPED_TRACE(Won ? "won" : "lost");
    TEnded E(Config, Looks, Won);
    TNameRequest Request;
    ASSERT_TRUE(E.Game.NextNameRequest(Request)) << "the place is kept from the end on";
    EXPECT_EQ(Request.Won, Won);
    EXPECT_EQ(Request.Score, 4000);
    EXPECT_EQ(E.Out.NamesWanted, 0);
    const int Shown = E.FramesShownUntilNameWanted();
    EXPECT_EQ(E.Out.NamesWanted, 1);
    // The lost game's music cue runs one frame more inside a tick.
    EXPECT_GE(Shown, TGame::NameBoxDelayFrames - 1);
    EXPECT_LE(Shown, TGame::NameBoxDelayFrames);
    EXPECT_FALSE(E.Game.NameHeld());
    for (int Frame = 0; Frame < 100; ++Frame) E.Game.Tick();
    EXPECT_EQ(E.Out.NamesWanted, 1) << "asked once";
    EXPECT_GE(EnterName(E.Game, "Ann"), 0);
  }
}

// A command that leaves the ending before the name box is due brings the box at once; the
// command is carried out once the name is given, with the entry in the table.
TEST_F(GameTest, ACommandThatLeavesTheEndingEarlyBringsTheNameBoxFirst) {
  struct TCase {
    const char* What;
    TGameKey Key;
    TGameMode After;
    bool Table;
  } Cases[] = {{"F2 starts the next game", TGameKey::F2, gmPlay, false},
               {"F10 goes to the title", TGameKey::F10, gmTitle, false},
               {"F5 shows the table", TGameKey::F5, gmTitle, true}};
  for (bool Won : {false, true})
    for (const TCase& C : Cases) {
      SCOPED_TRACE(std::string(C.What) + (Won ? ", won" : ", lost"));
      TEnded E(Config, Looks, Won);
      const TGameMode Ending = E.Game.GameMode();
      for (int Frame = 0; Frame < 10; ++Frame) E.Game.Tick();
      RunCommand(E.Game, TGameCommand::Down(C.Key, NoModifiers), E.Out);
      RunCommand(E.Game, TGameCommand::Up(C.Key, NoModifiers), E.Out);
      EXPECT_EQ(E.Out.NamesWanted, 1);
      EXPECT_EQ(E.Game.GameMode(), Ending) << "the ending stays while the name is asked";
      E.Game.Tick();
      EXPECT_EQ(E.Game.GameMode(), Ending);
      const int At = EnterName(E.Game, "Ann");
      ASSERT_GE(At, 0);
      EXPECT_EQ(E.Game.GameMode(), C.After);
      EXPECT_EQ(E.Game.TitleShowsScores(), C.Table);
      EXPECT_EQ(ReadScoreEntry(Config.GetScoreTable(TGameType::GameA), std::size_t(At)).Name, "Ann");
      EXPECT_EQ(E.Out.NamesWanted, 1);
    }
}

// A window open over the ending when the name box is due (help, about) keeps it back until
// it closes; the frames behind it go on. A box that cannot be shown still lets a waiting
// command through, unless the program is ending.
TEST_F(GameTest, TheNameBoxWaitsForHelpToCloseAndADroppedNameLetsTheCommandThrough) {
  TEnded E(Config, Looks, true);
  int WantedInside = -1;
  E.Out.WhileOpen = [&] {
    for (int Frame = 0; Frame < 100; ++Frame) E.Game.Tick();
    WantedInside = E.Out.NamesWanted;
  };
  RunCommand(E.Game, TGameCommand::Down(TGameKey::F1, NoModifiers), E.Out);
  EXPECT_EQ(E.Out.Helps, 1);
  EXPECT_EQ(WantedInside, 0);
  EXPECT_EQ(E.Out.NamesWanted, 1);

  E.Out.WhileOpen = nullptr;
  RunCommand(E.Game, TGameCommand::Up(TGameKey::F10, NoModifiers), E.Out);
  EXPECT_EQ(E.Game.GameMode(), gmWin);
  E.Game.Input(TGameCommand::Of(TCommand::NoName));
  EXPECT_EQ(E.Game.GameMode(), gmTitle);

  // The program ends while the box is open: the command waiting for it is not carried out.
  TEnded Ending(Config, Looks, false);
  RunCommand(Ending.Game, TGameCommand::Of(TCommand::StartOrPause), Ending.Out);
  Ending.Out.Going = false;
  Ending.Game.Input(TGameCommand::Of(TCommand::NoName));
  EXPECT_EQ(Ending.Game.GameMode(), gmGameOver);
}

}  // namespace
