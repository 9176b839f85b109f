// kelporan-plan: the landings it finds are where the game's keys take a piece, it takes a
// cleared row when one is there, and the script it writes plays the planned game again in
// kelporan-sim, frame for frame.
#include <algorithm>
#include <cstdlib>

#include "moves.h"
#include "planner.h"
#include "scans.h"
#include "simtest.h"

namespace {

using namespace simtest;

// A board with a few uneven stacks, made from a fixed pattern: every kind of landing (on the
// floor, on a stack, beside a wall, under an overhang) comes up.
TBoard StackedBoard(int Salt) {
  TBoard B;
  const int Heights[BoardColumns] = {3, 1, 0, 4, 2, 5, 1};
  for (int C = 0; C < BoardColumns; ++C)
    for (int H = 0; H < Heights[(C + Salt) % BoardColumns]; ++H)
      B.At(C, BoardRows - 1 - H).Colour = static_cast<std::uint8_t>(1 + (C + H + Salt) % 6);
  // A hole under one stack.
  B.At(3, BoardRows - 1).Colour = EmptyColour;
  return B;
}

// A shaft two columns wide under the place where pieces appear, the rest filled up to the
// second row: some transforms do not fit there, some pieces do not fit at all.
TBoard ShaftBoard() {
  TBoard B;
  for (int R = 1; R < BoardRows; ++R)
    for (int C : {0, 1, 4, 5, 6}) B.At(C, R).Colour = static_cast<std::uint8_t>(1 + (R + C) % 6);
  return B;
}

// Plays Keys on a field as the game does; returns false at the first key the game refuses
// (a key that changed nothing would make the script and the plan differ).
bool PlayKeys(TGameField& F, const std::vector<TPlanKey>& Keys, bool& Landed) {
  Landed = false;
  for (TPlanKey K : Keys) {
    if (Landed) return false;  // nothing may follow the landing
    bool Moved = true;
    switch (K) {
      case TPlanKey::Up:
        Moved = F.Rotate();
        break;
      case TPlanKey::Space:
        Moved = F.Flip();
        break;
      case TPlanKey::Left:
        Moved = F.MoveLeft();
        break;
      case TPlanKey::Right:
        Moved = F.MoveRight();
        break;
      case TPlanKey::Down:
        if (F.Fits(F.CurrentPiece, F.PieceX, F.PieceY + 1))
          ++F.PieceY;
        else
          Landed = true;
        break;
    }
    if (!Moved) return false;
  }
  return true;
}

TEST(PlacementTest, EveryLandingIsWhereItsKeysTakeThePiece) {
  struct Case {
    TGameType GameType;
    TBlock Piece;
    int X0;
  };
  std::vector<Case> Cases;
  for (const TBlock& Shape : GameAShapes) Cases.push_back({TGameType::GameA, Shape, 2});
  Cases.push_back({TGameType::GameB, GameBPiece, 3});
  for (int Salt = 0; Salt < 4; ++Salt)
    for (const Case& C : Cases) {
      SCOPED_TRACE("game type " + std::to_string(GameTypeIndex(C.GameType)) + ", piece '" + C.Piece.Cells +
                   "', board " + std::to_string(Salt));
      const TBoard Board = Salt == 0 ? TBoard{} : Salt == 3 ? ShaftBoard() : StackedBoard(Salt);
      const std::vector<TPlacement> All = Placements(Board, C.Piece, C.X0, 0, C.GameType);
      if (!PieceFits(Board, C.Piece, C.X0, 0)) {
        EXPECT_TRUE(All.empty());
        continue;
      }
      ASSERT_FALSE(All.empty());
      std::vector<int> Columns;
      for (std::size_t I = 0; I < All.size(); ++I) {
        const TPlacement& P = All[I];
        TGameField F;
        F.Board = Board;
        F.CurrentPiece = C.Piece;
        F.PieceX = C.X0;
        F.GameType = C.GameType;
        bool Landed = false;
        ASSERT_TRUE(PlayKeys(F, P.Keys, Landed)) << "placement " << I << ": a key the game refuses";
        EXPECT_TRUE(Landed) << "placement " << I;
        EXPECT_EQ(F.CurrentPiece, P.Piece) << "placement " << I;
        EXPECT_EQ(F.PieceX, P.X) << "placement " << I;
        EXPECT_EQ(F.PieceY, P.Y) << "placement " << I;
        for (std::size_t J = 0; J < I; ++J)
          EXPECT_FALSE(All[J].Piece == P.Piece && All[J].X == P.X) << "placements " << J << " and " << I;
        Columns.push_back(P.X);
      }
      // On the empty board the piece reaches both walls.
      if (Salt == 0) {
        for (const TPlacement& P : All) EXPECT_TRUE(PieceFits(Board, P.Piece, P.X, P.Y));
        bool Left = false, Right = false;
        for (const TPlacement& P : All) {
          Left |= !PieceFits(Board, P.Piece, P.X - 1, P.Y);
          Right |= !PieceFits(Board, P.Piece, P.X + 1, P.Y);
        }
        EXPECT_TRUE(Left && Right);
      }
    }
}

TEST(PlacementTest, PieceOverTheStackGetsNoKeys) {
  TBoard Board;
  for (int R = 0; R < BoardRows; ++R) Board.At(2, R).Colour = 1;
  const TBlock& Single = GameAShapes[6];
  EXPECT_TRUE(Placements(Board, Single, 2, 0, TGameType::GameA).empty());
  EXPECT_TRUE(BestPlacement(Board, Single, 2, 0, TGameType::GameA).Keys.empty());
  EXPECT_TRUE(StraightDown(Board, Single, 2, 0).Keys.empty());
  // Beside it, the drop is thirteen steps and the landing.
  EXPECT_EQ(StraightDown(Board, Single, 3, 0).Keys, std::vector<TPlanKey>(14, TPlanKey::Down));
}

TEST(PlacementTest, GameATakesTheRowThatIsThere) {
  // The bottom row lacks its last cell, the row above its last two: the single cell
  // completes the bottom row (a hole would weigh less than a low landing beside it), and
  // the board is left with one row of five.
  TBoard Board;
  for (int C = 0; C < BoardColumns - 1; ++C) Board.At(C, BoardRows - 1).Colour = 2;
  for (int C = 0; C < BoardColumns - 2; ++C) Board.At(C, BoardRows - 2).Colour = 3;
  const TPlacement P = BestPlacement(Board, GameAShapes[6], 2, 0, TGameType::GameA);
  EXPECT_EQ(P.X, BoardColumns - 1);
  EXPECT_EQ(P.Y, BoardRows - 1);
  int Cleared = 0;
  const TBoard After = Landed(Board, P, TGameType::GameA, true, &Cleared);
  EXPECT_EQ(Cleared, 1);
  EXPECT_TRUE(RowEmpty(After, BoardRows - 2));
  EXPECT_FALSE(RowUsed(After, BoardRows - 2));
  int Blocks = 0;
  for (int C = 0; C < BoardColumns; ++C) Blocks += After.At(C, BoardRows - 1).Colour != 0;
  EXPECT_EQ(Blocks, 5);
}

// Runs kelporan-plan with Args; its script, its state lines and its messages.
struct TPlanRun {
  int ExitCode = -1;
  std::string Script;
  std::vector<std::string> States;
  std::string Errors;
};

TPlanRun RunPlanProgram(const fs::path& Dir, const std::string& Args) {
  const fs::path Script = Dir / "plan.txt", States = Dir / "states.txt", Err = Dir / "plan-err.txt";
  const std::string Command = std::string(KELPORAN_PLAN_EXE) + " " + Args + " --dir '" + Dir.string() +
                              "' --states '" + States.string() + "' >'" + Script.string() + "' 2>'" +
                              Err.string() + "'";
  TPlanRun R;
  const int Status = std::system(Command.c_str());
  R.ExitCode = WIFEXITED(Status) ? WEXITSTATUS(Status) : -1;
  auto Read = [](const fs::path& P) {
    std::ifstream In(P);
    std::stringstream S;
    S << In.rdbuf();
    return S.str();
  };
  R.Script = Read(Script);
  R.Errors = Read(Err);
  std::istringstream In(Read(States));
  for (std::string L; std::getline(In, L);) R.States.push_back(L);
  return R;
}

class PlanReplayTest : public ::testing::Test {
 protected:
  void SetUp() override { Dir = MakeGameFolder(); }
  void TearDown() override { fs::remove_all(Dir); }
  fs::path Dir;
};

TEST_F(PlanReplayTest, EachPlanPlaysAgainInKelporanSim) {
  struct Case {
    const char* Args;
    int EndMode;
    const char* Report;
  };
  const Case Cases[] = {
      {"--plan win --seed 1", gmWin, "won at frame"},
      {"--plan lose-after 12 --seed 4", gmGameOver, "lost at frame"},
      {"--plan game-b 14 --seed 2 --in-flight 13", gmPlay, "piece 13 in mid-water"},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Args);
    const TPlanRun Plan = RunPlanProgram(Dir, C.Args);
    ASSERT_EQ(Plan.ExitCode, 0) << Plan.Errors;
    EXPECT_NE(Plan.Errors.find(C.Report), std::string::npos) << Plan.Errors;
    ASSERT_FALSE(Plan.States.empty());
    // The first line names the seed and the frames, as the pinned scripts do.
    unsigned Seed = 0;
    long long Frames = 0;
    ASSERT_EQ(std::sscanf(Plan.Script.c_str(), "# seed %u frames %lld", &Seed, &Frames), 2) << Plan.Script;
    ASSERT_EQ(static_cast<long long>(Plan.States.size()), Frames + 1);

    // The plan's settings were its own: the game folder it was given is as it was.
    EXPECT_FALSE(fs::exists(Dir / "vodrel.dat"));
    const TRun Replay = RunSimProgram(Dir, Plan.Script, Seed, Frames);
    fs::remove(Dir / "vodrel.dat");
    ASSERT_EQ(Replay.ExitCode, 0) << Replay.Errors;
    ASSERT_EQ(Replay.Lines.size(), Plan.States.size());
    for (std::size_t I = 0; I < Plan.States.size(); ++I)
      ASSERT_EQ(Replay.Lines[I], Plan.States[I]) << "frame " << I;
    EXPECT_EQ(Number(Replay.Lines.back(), "mode"), C.EndMode);
  }
}

TEST_F(PlanReplayTest, GameBInFlightPieceIsInMidWater) {
  // The same plan without the piece in mid-water: the same script up to that piece.
  const TPlanRun Whole = RunPlanProgram(Dir, "--plan game-b 14 --seed 2");
  ASSERT_EQ(Whole.ExitCode, 0) << Whole.Errors;
  const TPlanRun Flight = RunPlanProgram(Dir, "--plan game-b 14 --seed 2 --in-flight 13");
  ASSERT_EQ(Flight.ExitCode, 0) << Flight.Errors;
  const std::string& Last = Flight.States.back();
  EXPECT_EQ(Number(Last, "ps"), psFalling);
  EXPECT_EQ(Number(Last, "gametype"), GameTypeIndex(TGameType::GameB));
  EXPECT_GT(Number(Last, "y"), 0);
  // Every line of the shorter script but its header is in the longer one, in order, and the
  // board of the piece's frame is the same in both runs.
  auto Body = [](const std::string& S) { return S.substr(S.find('\n', S.find('\n') + 1) + 1); };
  const std::string WholeBody = Body(Whole.Script), FlightBody = Body(Flight.Script);
  const std::size_t Frames = Flight.States.size() - 1;
  ASSERT_LT(Frames, Whole.States.size());
  EXPECT_EQ(Field(Whole.States[Frames - 1], "board"), Field(Flight.States[Frames - 1], "board"));
  // The piece's keys: all in the last frame; fewer Down keys than the whole placement.
  const std::string Key = std::to_string(Frames) + " key ";
  const std::size_t Start = FlightBody.find(Key);
  ASSERT_NE(Start, std::string::npos);
  EXPECT_EQ(WholeBody.substr(0, Start), FlightBody.substr(0, Start));
  auto Downs = [&](const std::string& S) {
    std::size_t N = 0;
    for (std::size_t P = S.find(Key + "down", Start); P != std::string::npos; P = S.find(Key + "down", P + 1))
      ++N;
    return N;
  };
  EXPECT_GT(Downs(FlightBody), 0u);
  EXPECT_LT(Downs(FlightBody), Downs(WholeBody));
}

TEST_F(PlanReplayTest, BadCommandLines) {
  for (const char* Args :
       {"--seed 1", "--plan win", "--plan lose --seed 1", "--plan game-b --seed 1", "--plan win --seed -3",
        "--plan win --seed 1 --frames 0", "--plan win --seed 1 extra"}) {
    SCOPED_TRACE(Args);
    const TPlanRun R = RunPlanProgram(Dir, Args);
    EXPECT_EQ(R.ExitCode, 2);
    EXPECT_NE(R.Errors.find("kelporan-plan"), std::string::npos) << R.Errors;
  }
  // A folder without the pack, and a plan that cannot be done in time.
  fs::remove(Dir / "vodrelsh.gsl");
  EXPECT_EQ(RunPlanProgram(Dir, "--plan win --seed 1").ExitCode, 2);
  fs::copy_file(fs::path(KP_GAME_DIR) / "vodrelsh.gsl", Dir / "vodrelsh.gsl");
  const TPlanRun Short = RunPlanProgram(Dir, "--plan win --seed 1 --frames 300");
  EXPECT_EQ(Short.ExitCode, 1);
  EXPECT_NE(Short.Errors.find("not done in 300 frames"), std::string::npos) << Short.Errors;
}

}  // namespace
