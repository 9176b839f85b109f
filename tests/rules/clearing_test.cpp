// The clearing round, step by step, on small boards of both game types.
#include "clearing.h"

#include <gtest/gtest.h>

#include "moves.h"
#include "rules_fixtures.h"

namespace {

using Rows = std::vector<std::string>;
using S = TClearStep;

// What one step of a round reported. The defaulted == compares all the fields, so a whole recorded
// round can be checked against its expected list in one go.
struct TStepSeen {
  TClearStep Step;
  int Marked, Removed;
  long long Points;
  bool Fell;
  bool operator==(const TStepSeen&) const = default;
};

// Lets gtest print a failed list of steps as readable text instead of raw bytes.
std::ostream& operator<<(std::ostream& Out, const TStepSeen& R) {
  return Out << "{step " << int(R.Step) << ", marked " << R.Marked << ", removed " << R.Removed << ", points "
             << R.Points << ", fell " << R.Fell << "}";
}

struct TRoundCase {
  const char* Name;
  TGameType GameType;
  Rows Before;
  TBlock Piece;
  int X, Y;
  std::vector<TStepSeen> Steps;
  Rows After;  // the bottom rows once the round is over
};

TEST(ClearingRound, RunsEachStepOnceAndSaysWhatItDid) {
  const TBlock Single = GameAShapes[6];
  const TBlock Lying{3, 1, {}, "123"};
  const TBlock Column{1, 3, {}, "213"};
  // In the third case column 0 reads 2 1 3 3 3 from row 9 down. The 3s go, 2 and 1 fall three
  // rows, and row 12 becomes 2 2 2, which the next scan reports as Chain, not Mark. A scan that
  // finds nothing ends the round, and so does a Fall with Fell false. Removed counts rows in Game
  // A (1 for 7 marked cells) and cells in Game B.
  const std::vector<TRoundCase> Cases = {
      {"Game A: a full row goes, the row above falls as a whole",
       TGameType::GameA,
       {"1.....1", "111111."},
       Single,
       6,
       13,
       {{S::Land, 0, 0, 400, false},
        {S::Settle, 0, 0, 0, false},
        {S::Mark, 7, 0, 0, false},
        {S::Remove, 0, 1, 1000, false},
        {S::Fall, 0, 0, 0, false}},
       {".......", "1.....1"}},
      {"Game B: the middle of a lying piece drops into the gap, nothing matches",
       TGameType::GameB,
       {".......", "1.1...."},
       Lying,
       0,
       12,
       {{S::Land, 0, 0, 400, false}, {S::Settle, 0, 0, 0, true}, {S::Mark, 0, 0, 0, false}},
       {"1.3....", "121...."}},
      {"Game B: a column run goes, the fall makes a row run, a chain",
       TGameType::GameB,
       {"322....", "345...."},
       Column,
       0,
       9,
       {{S::Land, 0, 0, 400, false},
        {S::Settle, 0, 0, 0, false},
        {S::Mark, 3, 0, 0, false},
        {S::Remove, 0, 3, 900, false},
        {S::Fall, 0, 0, 0, true},
        {S::Chain, 3, 0, 0, false},
        {S::Remove, 0, 3, 900, false},
        {S::Fall, 0, 0, 0, false}},
       {".......", "145...."}},
  };
  for (const TRoundCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    TBoard Board = BoardFromRows(C.Before);
    TRecordingSound Sound;
    TClearingRound Round;
    EXPECT_TRUE(Round.Done()) << "a round not begun has nothing to do";
    Round.Begin(C.Piece, C.X, C.Y, C.GameType, &Sound);
    std::vector<TStepSeen> Seen;
    // The limit of 20 keeps a round that does not finish from hanging the test; its long list then
    // fails the comparison below.
    while (!Round.Done() && Seen.size() < 20) {
      // Next must be read before Step, because Step moves the round on.
      const TClearStep Next = Round.Next();
      const TClearReport R = Round.Step(Board);
      EXPECT_EQ(R.Step, Next);
      Seen.push_back({R.Step, R.Marked, R.Removed, R.Points, R.Fell});
    }
    EXPECT_EQ(Seen, C.Steps);
    // With marks shown, a mark left behind would appear as '*' and fail here.
    EXPECT_EQ(BottomRows(Board, int(C.After.size()), true), C.After);
    std::size_t Scans = 0;
    // Mark and Chain steps both count when they found something: two in the third case, none in
    // the second, where the expected list of sounds is empty.
    for (const TStepSeen& R : Seen) Scans += R.Marked != 0;
    EXPECT_EQ(Sound.Calls, std::vector<TSoundCall>(Scans, {"mark", true}))
        << "one forced \"mark\" per scan that found";
    // Once over, a step changes nothing.
    const TBoard Over = Board;
    EXPECT_EQ(Round.Step(Board).Step, S::Done);
    EXPECT_EQ(Board, Over);
  }
}

// Column 0 holds 3 3 2 over 2 2 after landing. The three 2s go and the two 3s drop to the floor,
// too few for a chain, so one sound is played. Game A would clear nothing here, which shows that
// the field passes on its own game type.
TEST(ClearingRound, TheFieldLandsItsFallingPieceWithItsGameTypeAndSound) {
  TRecordingSound Sound;
  TGameField Field;
  Field.Sound = &Sound;
  Field.GameType = TGameType::GameB;
  Field.Board = BoardFromRows({"2......", "2......"});
  Field.CurrentPiece = GameBPiece;  // "1", "2", "3" from the top
  Field.CurrentPiece.Cells = "332";
  Field.PieceX = 0;
  Field.PieceY = 9;
  Field.Land();
  while (!Field.Round.Done()) Field.ClearStep();
  EXPECT_EQ(BottomRows(Field.Board, 2), (Rows{"3......", "3......"}));
  EXPECT_EQ(Sound.Calls, (std::vector<TSoundCall>{{"mark", true}}));
}

}  // namespace
