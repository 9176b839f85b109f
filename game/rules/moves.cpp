/*
 * Tests, lands and transforms pieces, and builds the player's moves on top of that. A move first
 * makes its candidate, a shifted position or a transformed copy, checks it against the board and
 * only then stores it, so a refused move needs no undoing. Landing writes the same cells that the
 * fit test looked at, since both add Offsets[0] to the position.
 */
#include "moves.h"

#include <algorithm>

#include "gamesound.h"
#include "scans.h"

bool PieceFits(const TBoard& Board, const TBlock& Piece, int X, int Y) {
  const TOffset At = Piece.Offsets[0];
  for (int cy = 0; cy < Piece.Height; ++cy)
    for (int cx = 0; cx < Piece.Width; ++cx)
      if (PieceCell(Piece, cx, cy) != ' ' && BoardAt(Board, X + At.X + cx, Y + At.Y + cy) != 0) return false;
  return true;
}

void SettlePiece(TBoard& Board, const TBlock& Piece, int X, int Y) {
  const TOffset At = Piece.Offsets[0];
  for (int cy = 0; cy < Piece.Height; ++cy)
    for (int cx = 0; cx < Piece.Width; ++cx) {
      char Ch = PieceCell(Piece, cx, cy);
      int Column = X + At.X + cx, Row = Y + At.Y + cy;
      if (Ch != ' ' && InBoard(Column, Row))
        Board.At(Column, Row).Colour = static_cast<std::uint8_t>(Ch - '0');
    }
}

TBlock QuarterTurn(const TBlock& P) {
  TBlock Q;
  Q.Width = P.Height;
  Q.Height = P.Width;
  // The next state's offset moves to the front. A Game B column at (3, 5) fills column 3, rows 5
  // to 7; turned, its offset (-1, 1) puts it on row 6, columns 2 to 4, so cell (3, 6) stays
  // covered.
  for (int i = 0; i < 4; ++i) Q.Offsets[i] = P.Offsets[(i + 1) % 4];
  Q.Cells.assign(P.Cells.size(), ' ');
  // The top row of P becomes the left column of Q, read from bottom to top.
  for (int cy = 0; cy < P.Height; ++cy)
    for (int cx = 0; cx < P.Width; ++cx) SetPieceCell(Q, cy, P.Width - 1 - cx, PieceCell(P, cx, cy));
  return Q;
}

TBlock MirrorPiece(const TBlock& P) {
  TBlock Q = P;
  for (int cy = 0; cy < P.Height; ++cy)
    for (int cx = 0; cx < P.Width; ++cx) SetPieceCell(Q, P.Width - 1 - cx, cy, PieceCell(P, cx, cy));
  return Q;
}

TBlock CycleColours(const TBlock& P) {
  TBlock Q = P;
  // "123" becomes "231"; an empty string is skipped because begin() + 1 would step past its end.
  if (!Q.Cells.empty()) std::rotate(Q.Cells.begin(), Q.Cells.begin() + 1, Q.Cells.end());
  return Q;
}

TBlock RotatePiece(const TBlock& Piece, TGameType GameType) {
  return GameType == TGameType::GameB ? CycleColours(Piece) : QuarterTurn(Piece);
}

TBlock FlipPiece(const TBlock& Piece, TGameType GameType) {
  return GameType == TGameType::GameB ? QuarterTurn(Piece) : MirrorPiece(Piece);
}

void TGameField::Play(const char* Name, bool Restart) {
  if (Sound) Sound->PlaySound(Name, Restart);
}

bool TGameField::Shift(int DX) {
  if (!Fits(CurrentPiece, PieceX + DX, PieceY)) {
    Play("force", false);
    return false;
  }
  PieceX += DX;
  Play("down", true);
  return true;
}

bool TGameField::Transform(const TBlock& Q) {
  if (!Fits(Q, PieceX, PieceY)) {
    Play("force", false);
    return false;
  }
  CurrentPiece = Q;
  Play("rotate", false);
  return true;
}

bool TGameField::MoveLeft() { return Shift(-1); }
bool TGameField::MoveRight() { return Shift(1); }
bool TGameField::Rotate() { return Transform(RotatePiece(CurrentPiece, GameType)); }
bool TGameField::Flip() { return Transform(FlipPiece(CurrentPiece, GameType)); }
