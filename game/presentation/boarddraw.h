// Drawing the board and a piece onto the playfield's back surface with the patterns of the
// "block" picture: pattern c - 1 for board colour c, pattern ch - "1" for piece character ch.
// Board cell (c, r) is drawn with its top-left corner at (c x 25 + 2, r x 25 + 3). Over
// them, drawn by the game itself: the landing shadow of the falling piece and the steady
// highlight of marked cells.
#pragma once

#include <SDL.h>

#include <array>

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

// The row at which Piece, at board position (X, Y), comes to rest if it keeps sinking: the
// last of Y, Y + 1, ... that the rules' fit test lets it reach row by row. Y itself when it
// can go no lower, or does not fit where it is.
int LandingRow(const TBoard& Board, const TBlock& Piece, int X, int Y);

// A set of board cells, by row and column.
using TBoardCells = std::array<std::array<bool, BoardColumns>, BoardRows>;
// The cells Piece covers at board position (X, Y) (those off the board left out).
TBoardCells PieceCells(const TBlock& Piece, int X, int Y);

// The landing shadow: where the piece at (X, Y) would land on Board, as one faint ghost of
// its shape with a foam outline, so that it never passes for a real piece. Nothing where
// the piece covers it already (nothing at all once it rests on its landing place).
void DrawShadow(SDL_Surface* Back, const TBoard& Board, const TBlock& Piece, int X, int Y);
// The steady highlight of the board's marked cells, drawn over their blocks in place of
// the blink: each run of marked cells washed with foam inside a sunlit rim.
void DrawMarkedHighlight(SDL_Surface* Back, const TBoard& Board);
