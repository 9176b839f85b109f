/*
 * Runs the clearing round as a state machine: Begin stores the landed piece and the game type, and
 * each Step call does the work of FNext on the board, picks the step after it and reports what
 * happened. Calls after the end change nothing and report Done.
 */
#include "clearing.h"

#include "moves.h"
#include "scans.h"
#include "score.h"

namespace {

int CountMarked(const TBoard& Board) {
  int Count = 0;
  for (const auto& Row : Board.Cells)
    for (const auto& Cell : Row) Count += Cell.Mark != 0;
  return Count;
}

}  // namespace

void TClearingRound::Begin(const TBlock& Piece, int X, int Y, TGameType GameType, IGameSound* Sound) {
  FNext = TClearStep::Land;
  FPiece = Piece;
  FX = X;
  FY = Y;
  FGameType = GameType;
  FSound = Sound;
}

TClearReport TClearingRound::Step(TBoard& Board) {
  TClearReport R;
  R.Step = FNext;
  switch (FNext) {
    case TClearStep::Land:
      SettlePiece(Board, FPiece, FX, FY);
      R.Points = LandingPoints;
      FNext = TClearStep::Settle;
      break;
    case TClearStep::Settle:
      // Game A's pieces always rest on what is below them: nothing hangs.
      if (FGameType == TGameType::GameB) R.Fell = ApplyGravity(Board, FGameType);
      FNext = TClearStep::Mark;
      break;
    case TClearStep::Mark:
    case TClearStep::Chain:
      // A cell lying in two crossing runs carries one mark, so it is counted and later paid once.
      if (MarkMatches(Board, FGameType, FSound)) R.Marked = CountMarked(Board);
      FNext = R.Marked ? TClearStep::Remove : TClearStep::Done;
      break;
    case TClearStep::Remove: {
      const int Cells = RemoveMarked(Board);
      // Game A marks full rows only, so the count divides evenly: 14 cells make 2 rows and 2000
      // points, while 5 cells in Game B earn 1500.
      R.Removed = FGameType == TGameType::GameA ? Cells / BoardColumns : Cells;  // whole rows
      R.Points = static_cast<long long>(R.Removed) * (FGameType == TGameType::GameA ? RowPoints : CellPoints);
      FNext = TClearStep::Fall;
      break;
    }
    case TClearStep::Fall:
      // Game A's rows fall as wholes and never complete a row: only Game B chains.
      R.Fell = ApplyGravity(Board, FGameType);
      FNext = R.Fell ? TClearStep::Chain : TClearStep::Done;
      break;
    case TClearStep::Done:
      break;
  }
  return R;
}
