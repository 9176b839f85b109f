#include "scans.h"

#include "gamesound.h"

bool RowFull(const TBoard& Board, int Row) {
  for (int c = 0; c < BoardColumns; ++c)
    if (Board.At(c, Row).Colour == 0) return false;
  return true;
}

bool RowEmpty(const TBoard& Board, int Row) { return !RowUsed(Board, Row); }

bool RowUsed(const TBoard& Board, int Row) {
  for (int c = 0; c < BoardColumns; ++c)
    if (Board.At(c, Row).Colour != 0) return true;
  return false;
}

namespace {

bool MarkFullRows(TBoard& Board) {
  bool Found = false;
  for (int r = 0; r < BoardRows; ++r)
    if (RowFull(Board, r)) {
      for (int c = 0; c < BoardColumns; ++c) Board.At(c, r).Mark = 1;
      Found = true;
    }
  return Found;
}

// Walks one line from (Column, Row) by (DC, DR) while on the board and marks every run of
// three or more equal colours. Run and Previous carry along the line; an empty cell breaks
// a run.
bool MarkRunsAlong(TBoard& Board, int Column, int Row, int DC, int DR) {
  bool Found = false;
  int Run = 0;
  std::uint8_t Previous = Board.At(Column, Row).Colour;
  for (int c = Column, r = Row; InBoard(c, r); c += DC, r += DR) {
    std::uint8_t Colour = Board.At(c, r).Colour;
    if (Colour == 0) {
      Previous = 0;
      Run = 0;
    } else if (Colour == Previous) {
      ++Run;
      if (Run >= 3) {
        // This cell and the Run - 1 cells before it along the line.
        for (int k = 0; k < Run; ++k) Board.At(c - k * DC, r - k * DR).Mark = 1;
        Found = true;
      }
    } else {
      Previous = Colour;
      Run = 1;
    }
  }
  return Found;
}

bool MarkRuns(TBoard& Board) {
  constexpr int Bottom = BoardRows - 1, Right = BoardColumns - 1;
  bool Found = false;
  // Rows, left to right.
  for (int r = 0; r < BoardRows; ++r) Found |= MarkRunsAlong(Board, 0, r, 1, 0);
  // Columns, bottom to top.
  for (int c = 0; c < BoardColumns; ++c) Found |= MarkRunsAlong(Board, c, Bottom, 0, -1);
  // Diagonals falling to the right, walked up and to the left: starts along the bottom row
  // from the left, then up the right edge.
  for (int c = 0; c < BoardColumns; ++c) Found |= MarkRunsAlong(Board, c, Bottom, -1, -1);
  for (int r = Bottom - 1; r >= 0; --r) Found |= MarkRunsAlong(Board, Right, r, -1, -1);
  // Diagonals falling to the left, walked up and to the right: starts along the bottom row
  // from the right, then up the left edge.
  for (int c = Right; c >= 0; --c) Found |= MarkRunsAlong(Board, c, Bottom, 1, -1);
  for (int r = Bottom - 1; r >= 0; --r) Found |= MarkRunsAlong(Board, 0, r, 1, -1);
  return Found;
}

}  // namespace

bool MarkMatches(TBoard& Board, TGameType GameType, IGameSound* Sound) {
  bool Found = GameType == TGameType::GameB ? MarkRuns(Board) : MarkFullRows(Board);
  if (Found && Sound) Sound->PlaySound("mark", true);
  return Found;
}

int RemoveMarked(TBoard& Board) {
  int Count = 0;
  for (auto& Row : Board.Cells)
    for (auto& Cell : Row)
      if (Cell.Mark != 0) {
        Cell = TBoardCell{};
        ++Count;
      }
  return Count;
}

namespace {

// Moves the cells of columns [C0, C1] in rows From, From - 1, ..., 0 down by Distance rows,
// each source cell copied whole and then emptied. Bottom first, so nothing is overwritten
// before it has moved.
void DropCells(TBoard& Board, int C0, int C1, int From, int Distance) {
  for (int s = From; s >= 0; --s)
    for (int c = C0; c <= C1; ++c) {
      Board.At(c, s + Distance) = Board.At(c, s);
      Board.At(c, s).Colour = 0;
    }
}

void DropRows(TBoard& Board) {
  for (int r = BoardRows - 1; r >= 0; --r) {
    if (!RowEmpty(Board, r)) continue;
    int u = r - 1;
    while (u >= 0 && !RowUsed(Board, u)) --u;
    if (u >= 0) DropCells(Board, 0, BoardColumns - 1, u, r - u);
  }
}

bool DropColumns(TBoard& Board) {
  bool Moved = false;
  for (int r = BoardRows - 1; r >= 0; --r)
    for (int c = 0; c < BoardColumns; ++c) {
      if (Board.At(c, r).Colour != 0) continue;
      int u = r - 1;
      while (u >= 0 && Board.At(c, u).Colour == 0) --u;
      if (u >= 0) {
        Moved = true;
        DropCells(Board, c, c, u, r - u);
      }
    }
  return Moved;
}

}  // namespace

bool ApplyGravity(TBoard& Board, TGameType GameType) {
  if (GameType == TGameType::GameB) return DropColumns(Board);
  DropRows(Board);
  return false;
}
