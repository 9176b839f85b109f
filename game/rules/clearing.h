// The clearing round: what happens to the board after a piece lands, one step per call, so
// that the play turn can spread it over frames with its blinking between the steps, and the
// planner can run it through at once on the same rules.
//
//   Land    the piece's blocks go into the board (landing points)
//   Settle  Game B: blocks of the column that hang over a gap drop into it
//   Mark    the scan marks what the landing completed (sound "mark"); nothing: the round ends
//   Remove  the marked cells go (points per row in Game A, per cell in Game B)
//   Fall    what is left falls; in Game B a fall may make new runs, else the round ends
//   Chain   the scan marks again (sound "mark"); something: Remove comes again, else the end
#pragma once

#include <cstdint>

#include "board.h"

class IGameSound;

enum class TClearStep : std::uint8_t { Land, Settle, Mark, Remove, Fall, Chain, Done };

// What one step did.
struct TClearReport {
  TClearStep Step = TClearStep::Done;  // the step that ran (Done: the round was over)
  int Marked = 0;                      // Mark, Chain: the cells the scan marked
  int Removed = 0;                     // Remove: the rows (Game A) or cells (Game B) it emptied
  long long Points = 0;                // Land, Remove: the points earned
  bool Fell = false;                   // Settle, Fall: Game B blocks moved down
};

class TClearingRound {
 public:
  // Starts the round of Piece landing at board position (X, Y); the next step lands it.
  // Sound (may be null) hears the scans' "mark".
  void Begin(const TBlock& Piece, int X, int Y, TGameType GameType, IGameSound* Sound);
  // Runs the next step on Board, the board the piece lands on.
  TClearReport Step(TBoard& Board);
  TClearStep Next() const { return FNext; }
  bool Done() const { return FNext == TClearStep::Done; }

 private:
  TClearStep FNext = TClearStep::Done;
  TBlock FPiece;
  int FX = 0;
  int FY = 0;
  TGameType FGameType = TGameType::GameA;
  IGameSound* FSound = nullptr;
};
