/*
 * Paints one scene onto the playfield surface from back to front, so each later layer covers the
 * earlier ones: background or score table, board, falling piece, "ready", sprites, the table's
 * text once more, then the pause notice. The scene names its pictures by look, and the painter
 * resolves each look through the picture list and keeps the result for later frames. The pause
 * notice is likewise built on first use and kept.
 */
#include "playfield.h"

#include "boarddraw.h"
#include "dxdraws.h"
#include "scorebox.h"
#include "vclgraphics.h"

TPictureLooks LooksOf(const TPictureCollection& List) {
  TPictureLooks Looks;
  for (int I = 0; I < List.Count(); ++I) {
    const TPictureCollectionItem& Item = List.Items(I);
    Looks.Add({Item.Name, Item.Width(), Item.Height(), Item.PatternCount()});
  }
  return Looks;
}

TPlayfieldPainter::TPlayfieldPainter(TPictureCollection& Pictures) : FPictures(Pictures) {}
TPlayfieldPainter::~TPlayfieldPainter() = default;

const TPictureCollectionItem& TPlayfieldPainter::Picture(const TPictureLook& Look) {
  // A new key starts as null, so the search by name runs on first use and fills the slot through
  // this reference. The key is the look's address, not its name: a look must stay where it is,
  // with the same name, while the painter lives.
  const TPictureCollectionItem*& Found = FFound[&Look];
  if (!Found) Found = &FPictures.Find(Look.Name);
  return *Found;
}

void TPlayfieldPainter::Draw(SDL_Surface* Back, const TFrameScene& Scene) {
  if (!Back || !Scene.Drawn) return;
  if (Scene.Scores && Scene.Background) {
    FScoreBoard.Draw(Back, Picture(*Scene.Background), Scene.ScoreTable, Scene.ScoreType,
                     Scene.ScoreHighlight, Scene.ScoreCursor, Scene.ScoreReplays);
  } else if (Scene.Background) {
    Picture(*Scene.Background).Draw(Back, 0, 0, 0);
  }
  if (Scene.ShowBoard || Scene.ShowPiece) {
    const TPictureCollectionItem& Block = FPictures.Find("block");
    if (Scene.ShowBoard) {
      DrawBoard(Back, Block, Scene.Board, FCalmFlashing ? 1 : Scene.BoardMask);
      if (FCalmFlashing) DrawMarkedHighlight(Back, Scene.Board);
    }
    if (Scene.ShowPiece) {
      // The landing place is worked out from the board, so a hidden board gets no shadow. It goes
      // down before the piece, which then covers it.
      if (FShadow && Scene.ShowBoard) DrawShadow(Back, Scene.Board, Scene.Piece, Scene.PieceX, Scene.PieceY);
      DrawPiece(Back, Block, Scene.Piece, Scene.PieceX, Scene.PieceY);
    }
  }
  if (Scene.Ready) Picture(*Scene.Ready).Draw(Back, 0, Scene.ReadyY, 0);
  for (const TSceneSprite& S : Scene.Sprites) {
    // A negative SteadyPattern means the sprite has none and keeps animating. With 4 as the steady
    // pattern, a sprite now at pattern 5 is drawn with 4 under calm flashing.
    const int Pattern = FCalmFlashing && S.SteadyPattern >= 0 ? S.SteadyPattern : S.Pattern;
    Picture(*S.Look).Draw(Back, S.X, S.Y, Pattern);
  }
  // The table's text stays legible where the fish and the starfish pass.
  if (Scene.Scores && Scene.Background) FScoreBoard.DrawTextOver(Back);
  if (Scene.RecordedPause) DrawRecordedPause(Back);
}

const char* SceneLabelText(TSceneLabel Label) {
  switch (Label) {
    case TSceneLabel::Replay:
      return "REPLAY";
    case TSceneLabel::ReplayPaused:
      return "REPLAY  PAUSED";
    case TSceneLabel::Demo:
      return "DEMO";
    case TSceneLabel::None:
      break;
  }
  return "";
}

const char* const RecordedPauseText = "PAUSED IN THE GAME";

void PaintLabel(TBitmap& Bitmap, const std::string& Text) {
  SetPanelFont(*Bitmap.Canvas());
  // The word's capitals sit in the middle: four rows above them and four below.
  const int Width = Bitmap.Canvas()->TextWidth(Text) + 10;
  const int Height = Bitmap.Canvas()->TextHeight(Text) + 2;
  Bitmap.SetSize(Width, Height);
  TCanvas& C = *Bitmap.Canvas();
  C.Brush.Style = bsSolid;
  C.Brush.Color = 0x3C1F0A;  // abyss
  C.FillRect(TRect{0, 0, Width, Height});
  C.Brush.Color = 0x57C8FF;  // sun
  C.FrameRect(TRect{0, 0, Width, Height});
  // Besides the colour, this sets the brush back to clear after the solid fills, so the text
  // leaves the plate around its letters as painted.
  SetPanelFont(C, 0x57C8FF);
  C.TextOut(5, 0, Text);
}

void TPlayfieldPainter::DrawRecordedPause(SDL_Surface* Back) {
  if (!FPauseNotice) {
    FPauseNotice = std::make_unique<TBitmap>();
    PaintLabel(*FPauseNotice, RecordedPauseText);
    // The board shows through a little.
    SDL_SetSurfaceBlendMode(FPauseNotice->Surface(), SDL_BLENDMODE_BLEND);
    SDL_SetSurfaceAlphaMod(FPauseNotice->Surface(), 220);
  }
  SDL_Rect Where{(PlayfieldWidth - FPauseNotice->Width()) / 2, (PlayfieldHeight - FPauseNotice->Height()) / 2,
                 FPauseNotice->Width(), FPauseNotice->Height()};
  SDL_BlitSurface(FPauseNotice->Surface(), nullptr, Back, &Where);
}
