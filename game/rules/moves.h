// Collision, landing, the piece transforms and the player's moves.
#pragma once

#include "board.h"
#include "clearing.h"

class IGameSound;

// True when no block of the piece at board position (X, Y) lands on a filled cell or off
// the board: the side walls, the floor and the top edge all block.
bool PieceFits(const TBoard& Board, const TBlock& Piece, int X, int Y);
// Writes the piece's blocks into the board as colours 1..6; blocks off the board are
// dropped and the marks are left alone.
void SettlePiece(TBoard& Board, const TBlock& Piece, int X, int Y);

// The three transforms. None changes its input.
// Counter-clockwise quarter turn on screen; the offset list advances by one place.
TBlock QuarterTurn(const TBlock& Piece);
// Left-right mirror; size and offsets stay, so the piece keeps its rotation state.
TBlock MirrorPiece(const TBlock& Piece);
// Moves every colour one place back along the cell string (up for the upright Game B
// column, left for the lying one), the first wrapping to the end.
TBlock CycleColours(const TBlock& Piece);

// The Up-key transform: Game A quarter turn, Game B colour cycle.
TBlock RotatePiece(const TBlock& Piece, TGameType GameType);
// The Space-key transform: Game A mirror, Game B quarter turn.
TBlock FlipPiece(const TBlock& Piece, TGameType GameType);

// What the play turn keeps of a game on the board: the board itself, the falling piece and
// its position, the game type that chooses the transforms, the scan and the gravity, and the
// clearing round of the piece that landed last. Sound may be null (silent).
struct TGameField {
  TBoard Board;
  TBlock CurrentPiece;
  int PieceX = 0;
  int PieceY = 0;
  TGameType GameType = TGameType::GameA;
  IGameSound* Sound = nullptr;
  TClearingRound Round;

  bool Fits(const TBlock& Piece, int X, int Y) const { return PieceFits(Board, Piece, X, Y); }
  bool CurrentFits() const { return PieceFits(Board, CurrentPiece, PieceX, PieceY); }

  // The player's moves on the falling piece. Each returns whether the piece moved; a
  // move that does not fit leaves everything as it was (there is no wall kick) and plays
  // "force". A shift plays "down" (forced), a turn or flip "rotate" (not forced).
  bool MoveLeft();
  bool MoveRight();
  bool Rotate();  // Up key
  bool Flip();    // Space key

  // The falling piece lands where it is: the clearing round begins, its first step
  // (clearing.h) to come. ClearStep runs the round's next step on this board.
  void Land() { Round.Begin(CurrentPiece, PieceX, PieceY, GameType, Sound); }
  TClearReport ClearStep() { return Round.Step(Board); }

 private:
  bool Shift(int DX);
  bool Transform(const TBlock& Q);
  void Play(const char* Name, bool Restart);
};
