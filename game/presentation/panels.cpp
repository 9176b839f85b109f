#include "panels.h"

void TSidePanels::Create(TImage* NextImg, TImage* ScoreImg, TImage* LevelImg, TImage* TempImg,
                         TBinList& Items, const IGameModeSource& Mode) {
  NextBox = std::make_unique<TNextBox>(NextImg, Items, Mode);
  ScoreBox = std::make_unique<TScoreBox>(ScoreImg, Items, Mode);
  LevelBox = std::make_unique<TLevelBox>(LevelImg, Items, Mode);
  TempBox = std::make_unique<TTempBox>(TempImg, Items, Mode);
}

void TSidePanels::RedrawAll() {
  if (NextBox) NextBox->Draw();
  if (ScoreBox) ScoreBox->Redraw();
  if (LevelBox) LevelBox->Redraw();
  if (TempBox) TempBox->Redraw();
}
