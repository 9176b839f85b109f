#include "piecegen.h"

#include "moves.h"
#include "random.h"

namespace {
void Colourize(TBlock& Piece) {
  for (char& Ch : Piece.Cells)
    if (Ch != ' ') Ch = static_cast<char>('1' + Random(6));
}
}  // namespace

TBlock GeneratePiece(TGameType GameType) {
  if (GameType == TGameType::GameB) {
    TBlock Piece = GameBPiece;
    Colourize(Piece);
    return Piece;
  }
  TBlock Piece = GameAShapes[static_cast<std::size_t>(Random(7))];
  Colourize(Piece);
  if (Random(2) == 1) Piece = FlipPiece(Piece, TGameType::GameA);
  return Piece;
}
