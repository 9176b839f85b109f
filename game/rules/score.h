// What the play earns: the play turn and the clearing round go by these.
#pragma once

// Points of the play turn.
constexpr int LandingPoints = 400;
constexpr int RowPoints = 1000;    // Game A, per cleared row
constexpr int CellPoints = 300;    // Game B, per cleared cell
constexpr int LevelPoints = 5000;  // levels 1 and 2, once the level-up has flown off
constexpr int WinPoints = 10000;   // level 3
