/*
 * Builds the description of one frame: Clear empties it, then the setters and AddSprites fill in
 * the layers. Boards and pieces are copied, while pictures are held by pointer and must outlive
 * the scene.
 */
#include "scene.h"

#include <cmath>

void TFrameScene::Clear() {
  Drawn = true;
  // The old board, piece and score table stay stored; only the flags that show them are cleared.
  Background = nullptr;
  Scores = false;
  ShowBoard = false;
  ShowPiece = false;
  Ready = nullptr;
  Sprites.clear();
  ScoreCursor = -1;
  ScoreReplays = 0;
  Label = TSceneLabel::None;
  RecordedPause = false;
}

int ScorePlateAt(double X, double Y) {
  if (!(X >= ScorePlateLeft && X < ScorePlateRight && Y >= ScorePlatesTop)) return -1;
  const int Place = static_cast<int>((Y - ScorePlatesTop) / ScorePlateStep);
  // Plates have gaps between them: Y = 61 divides to place 0, whose plate ends at 60, so the
  // result is -1.
  if (Place >= int(ScoreEntryCount) || Y >= ScorePlatesTop + Place * ScorePlateStep + ScorePlateHeight)
    return -1;
  return Place;
}

void TFrameScene::SetBackground(const TPictureLook& Look) { Background = &Look; }

void TFrameScene::SetBoard(const TBoard& Value, int Mask) {
  ShowBoard = true;
  Board = Value;
  BoardMask = Mask;
}

void TFrameScene::SetPiece(const TBlock& Value, int X, int Y) {
  ShowPiece = true;
  Piece = Value;
  PieceX = X;
  PieceY = Y;
}

void TFrameScene::AddSprites(const TSpriteEngine& Root) {
  for (const TSprite* S : Root.DrawList()) {
    if (!S->Visible || S->Width <= 0 || S->Height <= 0) continue;
    const double L = std::trunc(S->X), T = std::trunc(S->Y);
    if (!(L < PlayfieldWidth && L + S->Width > 0 && T < PlayfieldHeight && T + S->Height > 0)) continue;
    const auto* Sprite = dynamic_cast<const TLookSprite*>(S);
    if (!Sprite || !Sprite->Look) continue;
    const double Pattern = std::trunc(Sprite->AnimPos) + Sprite->AnimStart;
    // Written as a negated range so that a NaN is also skipped before the cast to int.
    if (!(Pattern >= 0 && Pattern < Sprite->Look->PatternCount)) continue;
    int Steady = Sprite->SteadyPattern();
    if (Steady >= Sprite->Look->PatternCount) Steady = -1;
    Sprites.push_back(
        {Sprite->Look, static_cast<int>(L), static_cast<int>(T), static_cast<int>(Pattern), Steady});
  }
}
