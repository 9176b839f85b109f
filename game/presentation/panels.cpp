/*
 * Builds the four panels and feeds them the game's values, comparing these with what each panel
 * already holds to spare needless repaints. Until Create has run, RedrawAll and Show do nothing.
 */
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

void TSidePanels::Show(TGameMode Mode, const TBlock& Next, int Score, int Level, int Temperature) {
  if (!NextBox) return;
  const bool NewMode = FShownMode != Mode;
  FShownMode = Mode;
  // The next-piece panel hides its piece in some modes, so a new mode must repaint even when the
  // piece is the same.
  if (NewMode || !(NextBox->Piece() == Next)) NextBox->SetPiece(Next);
  if (NewMode || ScoreBox->Score() != Score) ScoreBox->SetScore(Score);
  if (NewMode || LevelBox->Level() != Level) LevelBox->SetLevel(Level);
  if (NewMode || TempBox->Temperature() != Temperature) TempBox->SetTemperature(Temperature);
}
