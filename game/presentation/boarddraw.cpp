/*
 * Turns cell colours and piece characters into pattern indices and draws each at its cell's pixel
 * corner, over whatever the surface already shows.
 */
#include "boarddraw.h"

#include "dxdraws.h"

void DrawBoard(SDL_Surface* Back, const TPictureCollectionItem& Block, const TBoard& Board, int Mask) {
  for (int r = 0; r < BoardRows; ++r)
    for (int c = 0; c < BoardColumns; ++c) {
      const TBoardCell& Cell = Board.At(c, r);
      // Colour 0 has no pattern: it would give index -1 below.
      if (Cell.Colour == 0) continue;
      if (Cell.Mark == 0 || (Cell.Mark & Mask) != 0)
        Block.Draw(Back, CellPixelX(c), CellPixelY(r), Cell.Colour - 1);
    }
}

void DrawPiece(SDL_Surface* Back, const TPictureCollectionItem& Block, const TBlock& Piece, int X, int Y) {
  const TOffset At = Piece.Offsets[0];
  for (int cy = 0; cy < Piece.Height; ++cy)
    for (int cx = 0; cx < Piece.Width; ++cx) {
      // A space is a gap in the piece's grid; '3' gives pattern 2.
      char Ch = PieceCell(Piece, cx, cy);
      if (Ch != ' ') Block.Draw(Back, CellPixelX(X + At.X + cx), CellPixelY(Y + At.Y + cy), Ch - '1');
    }
}
