// The playfield's board of 7 x 14 coloured cells and the pieces that fall onto it.
//
// The board is plain data: the play turn owns one (inside TGameField, moves.h), and a
// headless simulator or a test can keep as many as it likes.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "gametype.h"

constexpr int BoardColumns = 7;
constexpr int BoardRows = 14;

// Board colours: 0 empty, 1..6 a block of that colour, 7 a block turned grey when a
// game is lost. BoardAt answers OutsideBoard for any position off the board.
constexpr std::uint8_t EmptyColour = 0;
constexpr std::uint8_t GreyColour = 7;
constexpr std::uint8_t OutsideBoard = 255;

struct TBoardCell {
  std::uint8_t Colour = 0;  // 0 empty, 1..7 a block
  std::uint8_t Mark = 0;    // 1 = matched by a scan, waiting to be removed
  bool operator==(const TBoardCell&) const = default;
};

// 14 rows (row 0 at the top) of 7 cells (column 0 at the left), stored row by row.
struct TBoard {
  std::array<std::array<TBoardCell, BoardColumns>, BoardRows> Cells{};

  TBoardCell& At(int Column, int Row) { return Cells[Row][Column]; }
  const TBoardCell& At(int Column, int Row) const { return Cells[Row][Column]; }
  bool operator==(const TBoard&) const = default;
};

struct TOffset {
  int X = 0;
  int Y = 0;
  bool operator==(const TOffset&) const = default;
};

// A piece: a grid of Width x Height cells, row by row, top row first. A space is no
// block, "1".."6" a block of that colour. Offsets shift the grid against the piece's
// board position, one pair per rotation state; the first pair is the one in force.
struct TBlock {
  int Width = 0;
  int Height = 0;
  std::array<TOffset, 4> Offsets{};
  std::string Cells;
  bool operator==(const TBlock&) const = default;
};

// The seven Game A shapes, in the order the generator draws them: T, L, S, straight
// four, three-cell corner, square, single cell.
extern const std::array<TBlock, 7> GameAShapes;
// The Game B piece: an upright column of three blocks.
extern const TBlock GameBPiece;

// The grid character at column cx, row cy of the piece. Callers stay inside the grid.
char PieceCell(const TBlock& Piece, int cx, int cy);
void SetPieceCell(TBlock& Piece, int cx, int cy, char Ch);

// Empties every cell of the board and clears every mark.
void ClearBoard(TBoard& Board);
bool InBoard(int Column, int Row);
// The colour of the cell, or OutsideBoard (255) off the board; anything non-zero blocks.
std::uint8_t BoardAt(const TBoard& Board, int Column, int Row);
