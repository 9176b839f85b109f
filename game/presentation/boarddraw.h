// Drawing the board and a piece onto the playfield's back surface with the patterns of the
// "block" picture: pattern c - 1 for board colour c, pattern ch - "1" for piece character ch.
// Board cell (c, r) is drawn with its top-left corner at (c x 25 + 2, r x 25 + 3).
#pragma once

#include <SDL.h>

#include "board.h"

class TPictureCollectionItem;

// Playfield pixel of the top-left corner of board cell (Column, Row).
constexpr int CellPitch = 25;
constexpr int CellPixelX(int Column) { return Column * CellPitch + 2; }
constexpr int CellPixelY(int Row) { return Row * CellPitch + 3; }

// Draws every block of the board. A marked cell is drawn only when its mark shares a bit
// with Mask: DrawBoard(..., 1) draws all blocks, DrawBoard(..., 0) hides the marked ones,
// and alternating the two makes them blink.
void DrawBoard(SDL_Surface* Back, const TPictureCollectionItem& Block, const TBoard& Board, int Mask);
// Draws the piece's blocks at board position (X, Y), whatever lies on the board there.
void DrawPiece(SDL_Surface* Back, const TPictureCollectionItem& Block, const TBlock& Piece, int X, int Y);
