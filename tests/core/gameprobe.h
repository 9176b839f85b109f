// The frame routines of a game, for tests and benchmarks that set a game up in a mode or at
// a level directly instead of playing up to it, or run one mode's frame alone.
#pragma once

#include "game.h"

class TGameProbe {
 public:
  static void StartGame(TGame& G) { G.StartGame(); }
  static void StartLevel(TGame& G) { G.StartLevel(); }
  static void StartTitle(TGame& G) { G.StartTitle(); }
  static void EnterGameOver(TGame& G) { G.EnterGameOver(); }
  static void EnterWin(TGame& G) { G.EnterWin(); }
  static void TitleFrame(TGame& G) { G.TitleFrame(); }
  static void PlayFrame(TGame& G) { G.PlayFrame(); }
  static void GameOverFrame(TGame& G) { G.GameOverFrame(); }
  // State set up by hand: the playfield, the heat, the play state and the blink counter.
  static TGameField& Field(TGame& G) { return G.FField; }
  static void SetHeat(TGame& G, int Heat) { G.FHeat = Heat; }
  static void SetPlayState(TGame& G, TPlayState State) { G.FPlayState = State; }
  static void SetFlashCounter(TGame& G, int Count) { G.FFlashCounter = Count; }
};
