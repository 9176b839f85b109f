// The play turn on the game's core through the simulator: a Game A game planned piece by
// piece to its first cleared row and replayed through kelporan-sim, a Game B chain, level-up
// and the win.
#include <SDL.h>

#include <algorithm>
#include <sstream>

#include "../core/gameprobe.h"
#include "config.h"
#include "moves.h"
#include "scans.h"
#include "simtest.h"

namespace {

using namespace simtest;

class PlayTest : public ::testing::Test {
 protected:
  void SetUp() override { Dir = MakeGameFolder(); }
  void TearDown() override { fs::remove_all(Dir); }

  void Start(unsigned Seed) {
    TSimOptions O;
    O.Seed = Seed;
    O.Dir = Dir.string();
    ASSERT_TRUE(Sim.Start(O));
    Sim.WriteState(Lines);
  }
  // A key pressed and released now, recorded for the replay at the coming tick's frame.
  void Key(int SDLKey, std::uint16_t Mod = 0) {
    TSimEvent E;
    E.Kind = TSimEventKind::Key;
    E.Key = SDLKey;
    E.Mod = Mod;
    Sim.Deliver(E);
    static const std::pair<int, const char*> Names[] = {
        {SDLK_SPACE, "space"}, {SDLK_LEFT, "left"}, {SDLK_UP, "up"}, {SDLK_RIGHT, "right"},
        {SDLK_DOWN, "down"},   {SDLK_F2, "f2"},     {SDLK_F4, "f4"}};
    for (auto& [K, N] : Names)
      if (K == SDLKey) Script << Sim.Frame() + 1 << " key " << N << "\n";
  }
  // Runs N ticks, keeping each state line.
  void Tick(int N = 1) {
    for (int I = 0; I < N; ++I) {
      Sim.Tick();
      Sim.WriteState(Lines);
    }
  }
  void TickUntil(const std::function<bool()>& Done, int Limit = 2000) {
    for (int I = 0; I < Limit && !Done(); ++I) Tick();
    ASSERT_TRUE(Done()) << "not reached in " << Limit << " frames";
  }
  std::string LastLine() const {
    std::string S = Lines.str();
    S.pop_back();
    return S.substr(S.rfind('\n') + 1);
  }
  TGame& M() { return Sim.Game(); }

  fs::path Dir;
  TSimulator Sim;
  std::ostringstream Lines;
  std::ostringstream Script;
};

TEST(TemperatureTest, RoundsHalvesToEven) {
  struct Case {
    int Heat, Limit, Expected;
  };
  for (const Case& C : std::vector<Case>{{1, 15, 7},
                                         {2, 15, 13},
                                         {3, 15, 20},
                                         {4, 15, 27},
                                         {3, 40, 8},
                                         {5, 40, 12},
                                         {0, 30, 0},
                                         {15, 30, 50},
                                         {1, 8, 12},
                                         {3, 8, 38},
                                         {15, 15, 100},
                                         {16, 15, 107}}) {
    SCOPED_TRACE(std::to_string(C.Heat) + "/" + std::to_string(C.Limit));
    EXPECT_EQ(TemperatureOf(C.Heat, C.Limit), C.Expected);
  }
}

// A placement of a Game A piece: mirror or not, quarter turns, columns to shift.
struct TPlacement {
  bool Mirror = false;
  int Turns = 0;
  int Shift = 0;
  TBoard Result;
  int Score = -1000000;
};

// The best place for the falling piece on the way to full rows: most full rows, then the
// fewest holes, then the lowest stack. The moves are tried as the game makes them, each one
// only when the piece fits after it.
TPlacement PlanGameA(const TBoard& Board, const TBlock& Piece, int X, int Y) {
  TPlacement Best;
  for (int Mirror = 0; Mirror < 2; ++Mirror)
    for (int Turns = 0; Turns < 4; ++Turns)
      for (int Shift = -6; Shift <= 6; ++Shift) {
        TBlock P = Piece;
        bool Ok = true;
        if (Mirror) {
          TBlock Q = FlipPiece(P, TGameType::GameA);
          if (!PieceFits(Board, Q, X, Y)) continue;
          P = Q;
        }
        for (int T = 0; T < Turns && Ok; ++T) {
          TBlock Q = RotatePiece(P, TGameType::GameA);
          Ok = PieceFits(Board, Q, X, Y);
          if (Ok) P = Q;
        }
        int PX = X;
        for (int S = 0; S < std::abs(Shift) && Ok; ++S) {
          Ok = PieceFits(Board, P, PX + (Shift > 0 ? 1 : -1), Y);
          if (Ok) PX += Shift > 0 ? 1 : -1;
        }
        if (!Ok) continue;
        int PY = Y;
        while (PieceFits(Board, P, PX, PY + 1)) ++PY;
        TBoard B = Board;
        SettlePiece(B, P, PX, PY);
        int Full = 0, Holes = 0, Height = 0;
        for (int R = 0; R < BoardRows; ++R) Full += RowFull(B, R);
        for (int C = 0; C < BoardColumns; ++C) {
          bool Seen = false;
          for (int R = 0; R < BoardRows; ++R) {
            if (B.At(C, R).Colour) {
              if (!Seen) Height += BoardRows - R;
              Seen = true;
            } else if (Seen) {
              ++Holes;
            }
          }
        }
        int Score = Full * 1000 - Holes * 50 - Height;
        if (Score > Best.Score) Best = {Mirror != 0, Turns, Shift, B, Score};
      }
  return Best;
}

TEST_F(PlayTest, GameAToTheFirstClearedRowAndItsReplay) {
  const unsigned Seed = 20261215;
  Start(Seed);
  ASSERT_EQ(M().GameMode(), gmTitle);
  Key(SDLK_F2);
  Tick();
  EXPECT_EQ(M().GameMode(), gmPlay);
  EXPECT_EQ(M().PlayState(), psReadyGo);
  EXPECT_EQ(M().Score(), 0);
  EXPECT_EQ(M().HeatLimit(), 15);
  EXPECT_EQ(M().FallDelay(), 30);
  EXPECT_EQ(M().MusicName(), "mpb1");
  // The first piece waits for the ready/go overlay; the panel already holds the second.
  TickUntil([&] { return M().PlayState() == psFalling; });

  long long Landing = 0;
  int ScoreBefore = 0;
  for (int Piece = 0; Piece < 40 && !Landing; ++Piece) {
    TickUntil([&] { return M().PlayState() == psFalling && TGameProbe::Field(M()).PieceY == 0; });
    ASSERT_EQ(M().GameMode(), gmPlay);
    TPlacement P = PlanGameA(TGameProbe::Field(M()).Board, TGameProbe::Field(M()).CurrentPiece,
                             TGameProbe::Field(M()).PieceX, TGameProbe::Field(M()).PieceY);
    ASSERT_GT(P.Score, -1000000);
    if (P.Mirror) Key(SDLK_SPACE);
    for (int T = 0; T < P.Turns; ++T) Key(SDLK_UP);
    for (int S = 0; S < std::abs(P.Shift); ++S) Key(P.Shift > 0 ? SDLK_RIGHT : SDLK_LEFT);
    ScoreBefore = M().Score();
    // Down moves one row at once, and lands the piece once it rests.
    while (M().PlayState() == psFalling) Key(SDLK_DOWN);
    TBoard Colours = TGameProbe::Field(M()).Board;
    for (auto& Row : Colours.Cells)
      for (TBoardCell& C : Row) C.Mark = 0;
    ASSERT_EQ(Colours, P.Result) << "the planned place";
    EXPECT_EQ(M().Score(), ScoreBefore + 400);
    if (M().PlayState() == psClearing) Landing = Sim.Frame() + 1;
    Tick();
  }
  ASSERT_NE(Landing, 0) << "no row was cleared";
  const TBoard Marked = TGameProbe::Field(M()).Board;
  int Rows = 0;
  for (int R = 0; R < BoardRows; ++R) Rows += RowFull(Marked, R);
  ASSERT_GE(Rows, 1);
  const std::string LandingLine = LastLine();
  EXPECT_NE(Field(LandingLine, "sounds").find("[\"mark\",true]"), std::string::npos) << LandingLine;
  EXPECT_EQ(Number(LandingLine, "flash"), 19);

  // Twenty frames of blinking, the landing's own included; the removal in the 21st.
  Tick(19);
  EXPECT_EQ(M().FlashCounter(), 0);
  EXPECT_EQ(M().PlayState(), psClearing);
  EXPECT_EQ(TGameProbe::Field(M()).Board, Marked);
  Tick();
  EXPECT_EQ(M().PlayState(), psFalling);
  EXPECT_EQ(M().Heat(), Rows);
  EXPECT_EQ(M().Score(), ScoreBefore + 400 + Rows * 1000);
  EXPECT_EQ(M().Temperature(), TemperatureOf(Rows, 15));
  for (int R = 0; R < BoardRows; ++R)
    for (int C = 0; C < BoardColumns; ++C) EXPECT_EQ(TGameProbe::Field(M()).Board.At(C, R).Mark, 0);
  const long long Last = Sim.Frame();

  // The same script through kelporan-sim gives the same frames, line for line.
  fs::path Replay = Dir / "replay";
  fs::create_directories(Replay);
  fs::copy_file(Dir / "vodrelsh.gsl", Replay / "vodrelsh.gsl");
  TRun R = RunSimProgram(Replay, Script.str(), Seed, Last);
  ASSERT_EQ(R.ExitCode, 0) << R.Errors;
  std::istringstream Mine(Lines.str());
  std::vector<std::string> Expected;
  for (std::string L; std::getline(Mine, L);) Expected.push_back(L);
  ASSERT_EQ(R.Lines.size(), Expected.size());
  for (long long F : {0LL, 1LL, Landing - 1, Landing, Landing + 19, Last})
    EXPECT_EQ(R.Lines[F], Expected[F]) << "frame " << F;
}

class PreparedGameB : public PlayTest {
 protected:
  // A Game B game with its first piece falling, the piece's colours given top to bottom.
  void StartGameB(const std::string& Colours) {
    Start(5);
    Key(SDLK_F4);  // on the title: the game type switches at once
    ASSERT_EQ(M().Config().GetGameType(), TGameType::GameB);
    Key(SDLK_F2);
    TickUntil([&] { return M().PlayState() == psFalling; });
    ASSERT_EQ(TGameProbe::Field(M()).PieceX, 3);
    TGameProbe::Field(M()).CurrentPiece.Cells = Colours;
  }
  void Put(int Column, int Row, int Colour) { TGameProbe::Field(M()).Board.At(Column, Row).Colour = Colour; }
  void Drop() {
    while (M().PlayState() == psFalling) Key(SDLK_DOWN);
  }
};

TEST_F(PreparedGameB, AChainBlinksAgainAndScoresEveryRoundBeforeTheHeatCounts) {
  StartGameB("321");
  // Bottom row: 1 1 _ 2 2. The piece's 1 completes the run of ones; when they are gone its 2
  // falls in beside the twos.
  Put(1, 13, 1);
  Put(2, 13, 1);
  Put(4, 13, 2);
  Put(5, 13, 2);
  Drop();
  EXPECT_EQ(M().PlayState(), psClearing);
  EXPECT_EQ(M().Score(), 400);
  Tick(21);  // twenty frames of blinking, then the first removal
  EXPECT_EQ(M().Score(), 400 + 900);
  EXPECT_EQ(M().Heat(), 3);
  EXPECT_EQ(M().PlayState(), psClearing);  // the blocks fell into a new run
  EXPECT_EQ(M().FlashCounter(), 20);
  EXPECT_EQ(M().Temperature(), 0);  // not yet: the board has not settled
  Tick(21);
  EXPECT_EQ(M().Score(), 400 + 900 + 900);
  EXPECT_EQ(M().Heat(), 6);
  EXPECT_EQ(M().PlayState(), psClearing);  // the last block still fell
  Tick();
  EXPECT_EQ(M().PlayState(), psFalling);
  EXPECT_EQ(M().Temperature(), 20);
  EXPECT_EQ(TGameProbe::Field(M()).Board.At(3, 13).Colour, 3);
}

// The paused screen shows the falling piece, and only it: paused during a level-up (or a
// landing, a blink, the ready/go) the piece has landed already and the board may have been
// cleared under it.
TEST_F(PreparedGameB, ThePausedScreenShowsOnlyAFallingPiece) {
  StartGameB("331");
  Key(SDLK_F2);
  Tick();
  EXPECT_TRUE(M().Scene().ShowPiece);
  Key(SDLK_F2);
  Put(1, 13, 1);
  Put(2, 13, 1);
  TGameProbe::SetHeat(M(), M().HeatLimit() - 1);
  Drop();
  Tick(22);
  ASSERT_EQ(M().PlayState(), psLevelUp);
  Key(SDLK_F2);
  ASSERT_EQ(M().GameMode(), gmPaused);
  Tick();
  EXPECT_FALSE(M().Scene().ShowPiece);
  EXPECT_TRUE(M().Scene().ShowBoard);
  EXPECT_FALSE(M().Scene().Sprites.empty());  // the paused picture
}

TEST_F(PreparedGameB, LevelUpThenTheWinAfterLevelThree) {
  StartGameB("331");
  Put(1, 13, 1);
  Put(2, 13, 1);
  TGameProbe::SetHeat(M(), M().HeatLimit() - 1);
  Drop();
  Tick(22);  // blinking, the removal (the twos fall), then the settled board
  // The level is complete: the gauge is full, the level-up picture flies.
  EXPECT_EQ(M().Temperature(), 100);
  EXPECT_EQ(M().PlayState(), psLevelUp);
  EXPECT_EQ(M().Sprites().Count(), 1);
  EXPECT_NE(Field(LastLine(), "sounds").find("[\"levelup\",false]"), std::string::npos);
  const int Score = M().Score();
  TickUntil([&] { return M().PlayState() != psLevelUp; });
  EXPECT_EQ(M().Level(), 2);
  EXPECT_EQ(M().Score(), Score + 5000);
  EXPECT_EQ(M().Heat(), 0);  // heat beyond the limit is not carried over
  EXPECT_EQ(M().HeatLimit(), 40);
  EXPECT_EQ(M().Temperature(), 0);
  EXPECT_EQ(M().MusicName(), "mpb1");

  // Level 3, one run short of its limit.
  M().SetLevel(3);
  TGameProbe::StartLevel(M());
  EXPECT_EQ(M().HeatLimit(), 50);
  EXPECT_EQ(M().FallDelay(), 25);
  TGameProbe::SetHeat(M(), 49);
  ClearBoard(TGameProbe::Field(M()).Board);
  TGameProbe::Field(M()).CurrentPiece.Cells = "331";
  Put(1, 13, 1);
  Put(2, 13, 1);
  const int Before = M().Score();
  Drop();
  Tick(22);
  EXPECT_EQ(M().GameMode(), gmWin);
  EXPECT_EQ(M().Score(), Before + 400 + 900 + 10000);  // no 5000 for the last level
  EXPECT_EQ(M().Level(), 3);
  EXPECT_EQ(M().Temperature(), 100);
  EXPECT_EQ(M().Sprites().Count(), 0);
  EXPECT_EQ(M().MusicName(), "mwinsh");
  // F2 starts a new game from the win screen, once the score's name has been given: the
  // key brings the name box at once, which the message loop runs within 32 frames.
  Key(SDLK_F2);
  EXPECT_EQ(M().GameMode(), gmWin);
  TickUntil([&] { return M().GameMode() == gmPlay; }, 32);
  EXPECT_EQ(M().Score(), 0);
  EXPECT_EQ(M().Level(), 1);
}

TEST_F(PreparedGameB, APieceSpawnedOverTheStackEndsTheGameWhateverTheKeys) {
  StartGameB("123");
  // The stack reaches the top: the falling piece overlaps it.
  for (int R = 0; R < BoardRows; ++R) Put(3, R, 1 + R % 2 * 3);
  const TBoard Stack = TGameProbe::Field(M()).Board;
  for (int Key : {SDLK_DOWN, SDLK_LEFT, SDLK_RIGHT, SDLK_UP, SDLK_SPACE}) this->Key(Key);
  EXPECT_EQ(TGameProbe::Field(M()).Board, Stack);
  EXPECT_EQ(M().Score(), 0);
  Tick();
  EXPECT_EQ(M().GameMode(), gmGameOver);
}

}  // namespace
