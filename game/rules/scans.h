// The clearing scans that mark what a landing completed, the removal of marked cells and
// the gravity that closes the gaps, for both game types.
#pragma once

#include "board.h"

class IGameSound;

bool RowFull(const TBoard& Board, int Row);   // all 7 cells hold a block
bool RowEmpty(const TBoard& Board, int Row);  // no cell holds a block
bool RowUsed(const TBoard& Board, int Row);   // at least one cell holds a block

// Marks every cell to be cleared: full rows in Game A; in Game B every straight run of 3
// or more equal colours along the rows, the columns and both diagonals. When it found
// anything it plays "mark" (forced) on Sound, which may be null, and returns true.
bool MarkMatches(TBoard& Board, TGameType GameType, IGameSound* Sound);
// Empties every marked cell and clears its mark; returns how many cells it emptied.
int RemoveMarked(TBoard& Board);
// Game A: used rows fall as wholes into empty rows, packed at the bottom in their old order;
// returns false. Game B: every column packs to the bottom, cell by cell; returns whether any
// block moved. Expects no marks on the board.
bool ApplyGravity(TBoard& Board, TGameType GameType);
