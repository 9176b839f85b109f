// The four side panels of the main window, made together and repainted together.
#pragma once

#include <memory>

#include "nextbox.h"
#include "scorebox.h"

struct TSidePanels {
  std::unique_ptr<TNextBox> NextBox;
  std::unique_ptr<TScoreBox> ScoreBox;
  std::unique_ptr<TLevelBox> LevelBox;
  std::unique_ptr<TTempBox> TempBox;

  // Makes the panels in their order (next piece, score, level, temperature) on their image
  // controls, reading their pictures from Items. Mode is the main window's game mode.
  void Create(TImage* NextImg, TImage* ScoreImg, TImage* LevelImg, TImage* TempImg, TBinList& Items,
              const IGameModeSource& Mode);
  // Repaints all four from their current values.
  void RedrawAll();
  // Shows the running game's values: each panel repaints when its value or the mode
  // changed since it last showed.
  void Show(TGameMode Mode, const TBlock& Next, int Score, int Level, int Temperature);

 private:
  int FShownMode = -1;
};
