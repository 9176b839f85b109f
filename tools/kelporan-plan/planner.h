// kelporan-plan: plays a game through the headless simulator, choosing each piece's place
// from the keys a player could give, and writes the keys it gave as a kelporan-sim script.
// The game's core is deterministic and the simulator replays a script exactly as it was
// delivered, so the script plays the same game again, frame for frame.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

#include "board.h"

// The keys that place a piece, as the script names them.
enum class TPlanKey : std::uint8_t { Up, Space, Left, Right, Down };
const char* PlanKeyName(TPlanKey Key);

// One landing the keys reach: the piece as it lands, where, and the keys from the moment
// it appeared (transforms, then sideways steps, then Down until it lands).
struct TPlacement {
  std::vector<TPlanKey> Keys;
  TBlock Piece;
  int X = 0;
  int Y = 0;
};

// Every distinct landing of Piece, which has just appeared at (X0, Y0): Up 0..3 times
// (Game B: 0..2), then Space 0 or 1 times, each transform only when the piece fits after
// it, as the game checks them; then steps to the left, or to the right, while the piece
// fits; then Down until it lands. Each landing shape and column comes once, with the
// first key sequence found for it.
std::vector<TPlacement> Placements(const TBoard& Board, const TBlock& Piece, int X0, int Y0,
                                   TGameType GameType);

// The board as the game has it just after P lands (Game B: hanging blocks dropped), and,
// with Clear, after the clearing round and its chains; Cleared gets the rows (Game A) or
// cells (Game B) cleared.
TBoard Landed(const TBoard& Board, const TPlacement& P, TGameType GameType, bool Clear,
              int* Cleared = nullptr);

// A well-known weighing of a Game A landing: low landings, cleared rows, few holes, wells
// and changes between filled and empty cells. Higher is better.
double ScoreGameA(const TBoard& Board, const TPlacement& P);
// Game B, for a picture of a game under way: low, even stacks with colours side by side.
double ScoreGameB(const TBoard& Board, const TPlacement& P);

// The best placement by the game type's weighing; the first found among equals.
TPlacement BestPlacement(const TBoard& Board, const TBlock& Piece, int X0, int Y0, TGameType GameType);
// The piece dropped where it appears: only Down keys, and none at all when it does not fit
// there (the game then ends, and a key would still move or land it first).
TPlacement StraightDown(const TBoard& Board, const TBlock& Piece, int X0, int Y0);

// Game B played for its level-ups: the landing that clears the most cells, and among equals
// (or when none clears) low, even stacks with colours side by side.
TPlacement BestClearingPlacement(const TBoard& Board, const TBlock& Piece, int X0, int Y0);

// Advice for a game played elsewhere: the state of a piece that has just appeared (or goes on
// falling after a pause), and whether to place it at its best or drop it where it is.
struct TAdviceRequest {
  TBoard Board;
  TBlock Piece;
  int X = 0;
  int Y = 0;
  TGameType GameType = TGameType::GameA;
  bool Drop = false;
};
// Reads a state line as the game's KELPORAN_TRACE hook writes it: words "x=", "y=", "type=",
// "piece=WxH:CELLS/X,Y/X,Y/X,Y/X,Y" ('.' where the piece has no block) and "board=" (the
// colour digits row by row from the top), and "plan=drop" for a straight drop; other words
// are passed over. False, with the reason in Why, for a line without them or out of range.
bool ParseAdviceRequest(const std::string& Line, TAdviceRequest& Out, std::string& Why);
// The placement advised: Game A's best, Game B's best clearing, or the straight drop.
TPlacement Advise(const TAdviceRequest& Request);
// One answer per line read: "keys:" and the key names, space-separated ("keys:" alone when
// no key helps), or "error: " and why; each answer is flushed at once.
int AdviseLoop(std::istream& In, std::ostream& Out);

// What to plan.
enum class TPlanGoal : std::uint8_t {
  Win,        // Game A, every piece placed at its best, to the win
  LoseAfter,  // Game A, Pieces pieces placed at their best, then each dropped as it appears
  GameB,      // Game B, Pieces pieces placed at their best
};

struct TPlanOptions {
  TPlanGoal Goal = TPlanGoal::Win;
  int Pieces = 0;
  std::uint32_t Seed = 0;
  std::string Dir;  // the game folder: vodrelsh.gsl, and the settings the game starts from
  long long FrameLimit = 200000;
  // When 0 or more: the plan stops at that piece (counted from 0), which gets its
  // transforms, its steps and half its drop, and is left in mid-water.
  int InFlight = -1;
  // When set, the state line of every frame, as kelporan-sim writes it.
  std::ostream* States = nullptr;
};

struct TPlanResult {
  bool Ok = false;
  std::string Error;             // why the plan failed
  long long EndFrame = 0;        // the last frame played
  long long LevelUpFrame = -1;   // the first frame of the first level-up
  long long WinFrame = -1;       // the frame the win screen came
  long long GameOverFrame = -1;  // the frame the game was lost
  int Pieces = 0;                // pieces that got keys
  std::string Script;            // the events delivered, one script line each
};

// Plays the plan through the simulator on Options.Dir.
TPlanResult RunPlan(const TPlanOptions& Options);

// The command line: kelporan-plan --plan win | lose-after N | game-b N --seed S --dir DIR
// [--frames LIMIT] [--in-flight K] [--states FILE]. The script goes to stdout.
// kelporan-plan --advise: AdviseLoop on stdin and stdout.
int PlanMain(int argc, char** argv);
