// Shared helpers for the rules tests: boards drawn as text and a sound recorder.
#pragma once

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "board.h"
#include "gamesound.h"

// Rows of text, bottom-aligned on the board: '.' empty, '1'..'7' a colour.
inline TBoard BoardFromRows(const std::vector<std::string>& Rows) {
  TBoard Board;
  int Top = BoardRows - static_cast<int>(Rows.size());
  for (int i = 0; i < static_cast<int>(Rows.size()); ++i)
    for (int c = 0; c < BoardColumns && c < static_cast<int>(Rows[i].size()); ++c)
      if (Rows[i][c] != '.') Board.At(c, Top + i).Colour = static_cast<std::uint8_t>(Rows[i][c] - '0');
  return Board;
}

// The board as text, all 14 rows: a colour digit per block, '.' for an empty cell, and
// '*' for a marked cell when Marks is set.
inline std::vector<std::string> BoardRowsText(const TBoard& Board, bool Marks = false) {
  std::vector<std::string> Rows;
  for (int r = 0; r < BoardRows; ++r) {
    std::string Row;
    for (int c = 0; c < BoardColumns; ++c) {
      const TBoardCell& Cell = Board.At(c, r);
      if (Marks && Cell.Mark)
        Row += '*';
      else
        Row += Cell.Colour ? static_cast<char>('0' + Cell.Colour) : '.';
    }
    Rows.push_back(Row);
  }
  return Rows;
}

// Bottom rows of the board text, to compare against a short fixture.
inline std::vector<std::string> BottomRows(const TBoard& Board, int Count, bool Marks = false) {
  auto All = BoardRowsText(Board, Marks);
  return {All.end() - Count, All.end()};
}

using TCellSet = std::set<std::pair<int, int>>;  // (column, row)

inline TCellSet MarkedCells(const TBoard& Board) {
  TCellSet Cells;
  for (int r = 0; r < BoardRows; ++r)
    for (int c = 0; c < BoardColumns; ++c)
      if (Board.At(c, r).Mark) Cells.insert({c, r});
  return Cells;
}

// The board cells a piece at (X, Y) covers, by the placement rule.
inline TCellSet CoveredCells(const TBlock& Piece, int X, int Y) {
  TCellSet Cells;
  for (int cy = 0; cy < Piece.Height; ++cy)
    for (int cx = 0; cx < Piece.Width; ++cx)
      if (PieceCell(Piece, cx, cy) != ' ')
        Cells.insert({X + Piece.Offsets[0].X + cx, Y + Piece.Offsets[0].Y + cy});
  return Cells;
}

struct TSoundCall {
  std::string Name;
  bool Restart;
  bool operator==(const TSoundCall&) const = default;
};

class TRecordingSound : public IGameSound {
 public:
  void PlaySound(const std::string& Name, bool Restart) override { Calls.push_back({Name, Restart}); }
  std::vector<TSoundCall> Calls;
};
