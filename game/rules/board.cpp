#include "board.h"

#include <cassert>

// The digits only say which grid cells hold a block: a generated piece gets random colours.
const std::array<TBlock, 7> GameAShapes = {{
    {3, 2, {{{0, 0}, {0, 0}, {0, 1}, {1, 0}}}, " 3 145"},  // T
    {3, 2, {{{0, 0}, {0, 0}, {0, 1}, {1, 0}}}, "  6153"},  // L
    {3, 2, {{{0, 0}, {0, 0}, {0, 0}, {0, 0}}}, " 6115 "},  // S
    {4, 1, {{{0, 0}, {1, 0}, {0, 0}, {1, 0}}}, "1234"},    // straight four
    {2, 2, {{{0, 0}, {0, 0}, {0, 0}, {0, 0}}}, "54 3"},    // three-cell corner
    {2, 2, {{{0, 0}, {0, 0}, {0, 0}, {0, 0}}}, "6534"},    // square
    {1, 1, {{{0, 0}, {0, 0}, {0, 0}, {0, 0}}}, "6"},       // single cell
}};

// Lying, it sits one row lower and one column further left, so its middle block keeps its cell.
const TBlock GameBPiece = {1, 3, {{{0, 0}, {-1, 1}, {0, 0}, {-1, 1}}}, "123"};

char PieceCell(const TBlock& Piece, int cx, int cy) {
  assert(cx >= 0 && cx < Piece.Width && cy >= 0 && cy < Piece.Height);
  return Piece.Cells[static_cast<std::size_t>(cy * Piece.Width + cx)];
}

void SetPieceCell(TBlock& Piece, int cx, int cy, char Ch) {
  assert(cx >= 0 && cx < Piece.Width && cy >= 0 && cy < Piece.Height);
  Piece.Cells[static_cast<std::size_t>(cy * Piece.Width + cx)] = Ch;
}

void ClearBoard(TBoard& Board) {
  for (auto& Row : Board.Cells)
    for (auto& Cell : Row) Cell = TBoardCell{};
}

bool InBoard(int Column, int Row) {
  return Column >= 0 && Column < BoardColumns && Row >= 0 && Row < BoardRows;
}

std::uint8_t BoardAt(const TBoard& Board, int Column, int Row) {
  if (!InBoard(Column, Row)) return OutsideBoard;
  return Board.At(Column, Row).Colour;
}
