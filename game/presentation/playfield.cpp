#include "playfield.h"

#include "boarddraw.h"
#include "dxdraws.h"

TPictureLooks LooksOf(const TPictureCollection& List) {
  TPictureLooks Looks;
  for (int I = 0; I < List.Count(); ++I) {
    const TPictureCollectionItem& Item = List.Items(I);
    Looks.Add({Item.Name, Item.Width(), Item.Height(), Item.PatternCount()});
  }
  return Looks;
}

const TPictureCollectionItem& TPlayfieldPainter::Picture(const TPictureLook& Look) {
  const TPictureCollectionItem*& Found = FFound[&Look];
  if (!Found) Found = &FPictures.Find(Look.Name);
  return *Found;
}

void TPlayfieldPainter::Draw(SDL_Surface* Back, const TFrameScene& Scene) {
  if (!Back || !Scene.Drawn) return;
  if (Scene.Scores && Scene.Background) {
    FScoreBoard.Draw(Back, Picture(*Scene.Background), Scene.ScoreTable, Scene.ScoreType, Scene.ScoreHighlight);
  } else if (Scene.Background) {
    Picture(*Scene.Background).Draw(Back, 0, 0, 0);
  }
  if (Scene.ShowBoard || Scene.ShowPiece) {
    const TPictureCollectionItem& Block = FPictures.Find("block");
    if (Scene.ShowBoard) DrawBoard(Back, Block, Scene.Board, Scene.BoardMask);
    if (Scene.ShowPiece) DrawPiece(Back, Block, Scene.Piece, Scene.PieceX, Scene.PieceY);
  }
  if (Scene.Ready) Picture(*Scene.Ready).Draw(Back, 0, Scene.ReadyY, 0);
  for (const TSceneSprite& S : Scene.Sprites) Picture(*S.Look).Draw(Back, S.X, S.Y, S.Pattern);
}
