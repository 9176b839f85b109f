/*
 * Copies a template, then recolours and perhaps mirrors the copy, leaving the shared templates
 * unchanged.
 */
#include "piecegen.h"

#include "moves.h"
#include "random.h"

namespace {
void Colourize(TBlock& Piece, TRandom& Rng) {
  for (char& Ch : Piece.Cells)
    if (Ch != ' ') Ch = static_cast<char>('1' + Rng.Random(6));
}
}  // namespace

TBlock GeneratePiece(TGameType GameType, TRandom& Rng) {
  if (GameType == TGameType::GameB) {
    TBlock Piece = GameBPiece;
    Colourize(Piece, Rng);
    return Piece;
  }
  TBlock Piece = GameAShapes[static_cast<std::size_t>(Rng.Random(7))];
  Colourize(Piece, Rng);
  // Symmetric shapes spend this draw too: a square takes 1 + 4 + 1 = 6 draws.
  if (Rng.Random(2) == 1) Piece = FlipPiece(Piece, TGameType::GameA);
  return Piece;
}
