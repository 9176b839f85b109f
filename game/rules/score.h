// What the play earns, and the most a score can hold. The play turn and the clearing round
// go by the points; the game, the settings store's tables, the replays and the score panel by
// the limit.
#pragma once

#include <cstdint>

// Points of the play turn.
constexpr int LandingPoints = 400;
constexpr int RowPoints = 1000;    // Game A, per cleared row
constexpr int CellPoints = 300;    // Game B, per cleared cell
constexpr int LevelPoints = 5000;  // levels 1 and 2, once the level-up has flown off
constexpr int WinPoints = 10000;   // level 3

// The largest score: nine digits, which the score panel shows in full.
constexpr std::int32_t MaxScore = 999999999;
