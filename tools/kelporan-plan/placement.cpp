// Where a piece can land and how good the landing is, on the game's own moves and scans.
#include <algorithm>
#include <cmath>

#include "clearing.h"
#include "moves.h"
#include "planner.h"

const char* PlanKeyName(TPlanKey Key) {
  switch (Key) {
    case TPlanKey::Up:
      return "up";
    case TPlanKey::Space:
      return "space";
    case TPlanKey::Left:
      return "left";
    case TPlanKey::Right:
      return "right";
    case TPlanKey::Down:
      return "down";
  }
  return "down";
}

namespace {

// The row the piece rests on when it falls straight down from row Y.
int DropRow(const TBoard& Board, const TBlock& Piece, int X, int Y) {
  while (PieceFits(Board, Piece, X, Y + 1)) ++Y;
  return Y;
}

bool Filled(const TBoard& Board, int Column, int Row) { return Board.At(Column, Row).Colour != EmptyColour; }

// What a cleared Game B cell is worth against the weighing of the board left behind.
constexpr double ClearedCellWeight = 4;

}  // namespace

std::vector<TPlacement> Placements(const TBoard& Board, const TBlock& Piece, int X0, int Y0,
                                   TGameType GameType) {
  std::vector<TPlacement> Out;
  // A piece that appears over the stack takes no key: the game is lost.
  if (!PieceFits(Board, Piece, X0, Y0)) return Out;
  const int Turns = GameType == TGameType::GameB ? 3 : 4;  // Game B's colour cycle repeats after three
  for (int Ups = 0; Ups < Turns; ++Ups)
    for (int Spaces = 0; Spaces < 2; ++Spaces) {
      TBlock P = Piece;
      std::vector<TPlanKey> Keys;
      bool Fits = true;
      for (int I = 0; I < Ups + Spaces && Fits; ++I) {
        const bool Up = I < Ups;
        P = Up ? RotatePiece(P, GameType) : FlipPiece(P, GameType);
        Keys.push_back(Up ? TPlanKey::Up : TPlanKey::Space);
        // The game refuses a transform that does not fit; the sequence is left out.
        Fits = PieceFits(Board, P, X0, Y0);
      }
      if (!Fits) continue;
      for (int Step : {-1, 1}) {
        std::vector<TPlanKey> Moves = Keys;
        for (int X = X0;; X += Step) {
          const bool Seen = std::any_of(Out.begin(), Out.end(),
                                        [&](const TPlacement& O) { return O.X == X && O.Piece == P; });
          if (!Seen) {
            TPlacement C{Moves, P, X, DropRow(Board, P, X, Y0)};
            C.Keys.insert(C.Keys.end(), static_cast<std::size_t>(C.Y - Y0 + 1), TPlanKey::Down);
            Out.push_back(std::move(C));
          }
          if (!PieceFits(Board, P, X + Step, Y0)) break;
          Moves.push_back(Step < 0 ? TPlanKey::Left : TPlanKey::Right);
        }
      }
    }
  return Out;
}

TBoard Landed(const TBoard& Board, const TPlacement& P, TGameType GameType, bool Clear, int* Cleared) {
  TBoard B = Board;
  TClearingRound Round;
  Round.Begin(P.Piece, P.X, P.Y, GameType, nullptr);
  // Without Clear the round stops before its scan: the piece landed, hanging blocks dropped.
  int Removed = 0;
  while (!Round.Done() && (Clear || Round.Next() != TClearStep::Mark)) Removed += Round.Step(B).Removed;
  if (Cleared) *Cleared = Removed;
  return B;
}

double ScoreGameA(const TBoard& Board, const TPlacement& P) {
  int Lines = 0;
  const TBoard B = Landed(Board, P, TGameType::GameA, true, &Lines);
  // The landing height: from the floor to the middle of the piece's blocks.
  double RowSum = 0;
  int Blocks = 0;
  const TOffset At = P.Piece.Offsets[0];
  for (int cy = 0; cy < P.Piece.Height; ++cy)
    for (int cx = 0; cx < P.Piece.Width; ++cx)
      if (PieceCell(P.Piece, cx, cy) != ' ') {
        RowSum += P.Y + At.Y + cy;
        ++Blocks;
      }
  const double Landing = BoardRows - (Blocks ? RowSum / Blocks : 0);
  int RowTransitions = 0, ColumnTransitions = 0, Holes = 0, Wells = 0;
  // The walls count as filled.
  for (int R = 0; R < BoardRows; ++R) {
    bool Prev = true;
    for (int C = 0; C < BoardColumns; ++C) {
      const bool F = Filled(B, C, R);
      RowTransitions += F != Prev;
      Prev = F;
    }
    RowTransitions += !Prev;
  }
  // Above the board counts as empty, the floor as filled; a hole is an empty cell right
  // under a filled one; a well cell is empty between filled neighbours, deeper cells of one
  // well counting more.
  for (int C = 0; C < BoardColumns; ++C) {
    bool Prev = false;
    int Depth = 0;
    for (int R = 0; R < BoardRows; ++R) {
      const bool F = Filled(B, C, R);
      ColumnTransitions += F != Prev;
      Holes += !F && Prev;
      Prev = F;
      const bool Left = C == 0 || Filled(B, C - 1, R);
      const bool Right = C == BoardColumns - 1 || Filled(B, C + 1, R);
      Depth = !F && Left && Right ? Depth + 1 : 0;
      Wells += Depth;
    }
    ColumnTransitions += !Prev;
  }
  return -4.5 * Landing + 3.42 * Lines - 3.22 * RowTransitions - 9.35 * ColumnTransitions - 7.9 * Holes -
         3.39 * Wells;
}

namespace {

// A Game B board: neighbours of one colour count for it, the highest stack and the steps
// between neighbouring stacks against it.
double WeighGameB(const TBoard& B) {
  int Heights[BoardColumns] = {};
  for (int C = 0; C < BoardColumns; ++C)
    for (int R = 0; R < BoardRows; ++R)
      if (Filled(B, C, R)) {
        Heights[C] = BoardRows - R;
        break;
      }
  // Neighbours of one colour along the rows, the columns and both diagonals.
  int Pairs = 0;
  static const int Dirs[4][2] = {{0, 1}, {1, 0}, {1, 1}, {1, -1}};
  for (int R = 0; R < BoardRows; ++R)
    for (int C = 0; C < BoardColumns; ++C) {
      const std::uint8_t Colour = B.At(C, R).Colour;
      if (Colour == EmptyColour) continue;
      for (const auto& D : Dirs)
        if (BoardAt(B, C + D[1], R + D[0]) == Colour) ++Pairs;
    }
  int Bumps = 0;
  for (int C = 0; C + 1 < BoardColumns; ++C) Bumps += std::abs(Heights[C] - Heights[C + 1]);
  return Pairs - 0.6 * *std::max_element(Heights, Heights + BoardColumns) - 0.3 * Bumps;
}

}  // namespace

double ScoreGameB(const TBoard& Board, const TPlacement& P) {
  return WeighGameB(Landed(Board, P, TGameType::GameB, false));
}

TPlacement BestClearingPlacement(const TBoard& Board, const TBlock& Piece, int X0, int Y0) {
  std::vector<TPlacement> All = Placements(Board, Piece, X0, Y0, TGameType::GameB);
  if (All.empty()) return StraightDown(Board, Piece, X0, Y0);
  std::size_t Best = 0;
  double BestScore = 0;
  for (std::size_t I = 0; I < All.size(); ++I) {
    int Cleared = 0;
    const TBoard B = Landed(Board, All[I], TGameType::GameB, true, &Cleared);
    const double S = ClearedCellWeight * Cleared + WeighGameB(B);
    if (I == 0 || S > BestScore) {
      Best = I;
      BestScore = S;
    }
  }
  return All[Best];
}

TPlacement BestPlacement(const TBoard& Board, const TBlock& Piece, int X0, int Y0, TGameType GameType) {
  std::vector<TPlacement> All = Placements(Board, Piece, X0, Y0, GameType);
  if (All.empty()) return StraightDown(Board, Piece, X0, Y0);
  std::size_t Best = 0;
  double BestScore = 0;
  for (std::size_t I = 0; I < All.size(); ++I) {
    const double S = GameType == TGameType::GameB ? ScoreGameB(Board, All[I]) : ScoreGameA(Board, All[I]);
    if (I == 0 || S > BestScore) {
      Best = I;
      BestScore = S;
    }
  }
  return All[Best];
}

TPlacement StraightDown(const TBoard& Board, const TBlock& Piece, int X0, int Y0) {
  TPlacement P{{}, Piece, X0, Y0};
  if (!PieceFits(Board, Piece, X0, Y0)) return P;
  P.Y = DropRow(Board, Piece, X0, Y0);
  P.Keys.assign(static_cast<std::size_t>(P.Y - Y0 + 1), TPlanKey::Down);
  return P;
}
