#include "overlays.h"

#include <utility>

#include "board.h"
#include "dxdraws.h"
#include "gamesound.h"
#include "vclclasses.h"

namespace {

TSpriteEngine* RequireRoot(TSpriteEngine* Root) {
  if (!Root) throw Exception("An overlay needs a sprite root");
  return Root;
}

// A plain image sprite of an overlay: the whole picture, depth 0, not looping, centred
// vertically at the given x.
TImageSprite* MakeOverlaySprite(TSpriteEngine* Root, TPictureCollectionItem& Picture, double X,
                                double AnimSpeed) {
  auto* Sprite = new TImageSprite(Root);
  Sprite->Image = &Picture;
  Sprite->Width = Picture.Width();
  Sprite->Height = Picture.Height();
  Sprite->AnimCount = Picture.PatternCount();
  Sprite->AnimSpeed = AnimSpeed;
  Sprite->X = X;
  Sprite->Y = CentredTop(Sprite->Height);
  return Sprite;
}

}  // namespace

// ---------------------------------------------------------------------------------------
// TReadyGo

TReadyGo::TReadyGo(TSpriteEngine* Root, TPictureCollection& Pictures, TDXDraw& DXDraw,
                   IGameSound& Sound)
    : FRoot(RequireRoot(Root)), FPictures(Pictures), FDXDraw(DXDraw), FSound(Sound) {
  FReadyPicture = &FPictures.Find("ready");
  FReadyY = -FReadyPicture->Height();
}

TReadyGo::~TReadyGo() { delete FGoSprite; }

void TReadyGo::Draw() {
  if (SDL_Surface* Back = FDXDraw.Surface()) FReadyPicture->Draw(Back, 0, FReadyY, 0);
  if (FGoSprite) FRoot->Draw();
}

bool TReadyGo::Step() {
  if (FReadyY < FTargetY) {
    FReadyY += 10;
    if (FReadyY < FTargetY) return false;
    // "ready" has arrived: "go" plays beneath it.
    FGoSprite = MakeOverlaySprite(FRoot, FPictures.Find("go"), 0, 1.0 / 3);
    FSound.PlaySound("go", false);
    return false;
  }
  FRoot->Move(1);
  // A finished animation leaves its speed at 0.
  if (FGoSprite && FGoSprite->AnimSpeed == 0) {
    ++FWaitCount;
    return FWaitCount >= 20;
  }
  return false;
}

// ---------------------------------------------------------------------------------------
// TLevelUp

TLevelUp::TLevelUp(TSpriteEngine* Root, TPictureCollection& Pictures) : TImageSprite(Root) {
  TPictureCollectionItem& Picture = Pictures.Find("levelup");
  Image = &Picture;
  Width = Picture.Width();
  Height = Picture.Height();
  AnimCount = Picture.PatternCount();
  AnimSpeed = 1.0 / 3;
  X = 2;
  Y = CentredTop(Height);
}

void TLevelUp::DoMove(int MoveCount) {
  TImageSprite::DoMove(MoveCount);
  // Once the animation has run through, blink between patterns 4 and 5 every third step.
  if (AnimSpeed == 0 && FStepCount % 3 == 0) AnimPos = AnimPos == 4 ? 5 : 4;
  if (FStepCount >= 45) {
    // Fly up on pattern 4 until well clear of the playfield.
    AnimPos = 4;
    Y -= 20;
    if (Y < -(Height + 30)) Dead();
  } else {
    ++FStepCount;
  }
}

// ---------------------------------------------------------------------------------------
// TGameOver

TGameOver::TGameOver(TSpriteEngine* Root, TPictureCollection& Pictures, TBoard& Board,
                     std::function<void()> OnMusicCue)
    : FRoot(RequireRoot(Root)), FPictures(Pictures), FBoard(Board), FOnMusicCue(std::move(OnMusicCue)) {}

TGameOver::~TGameOver() { delete FOverSprite; }

void TGameOver::Draw() {
  if (FRow >= 0) {
    for (int Column = 0; Column < BoardColumns; ++Column) {
      TBoardCell& Cell = FBoard.At(Column, FRow);
      if (Cell.Colour != EmptyColour) Cell.Colour = GreyColour;
    }
  } else {
    FRoot->Draw();
  }
}

void TGameOver::Step() {
  if (FRow >= 0) {
    if (++FRowTicks >= 2) {
      FRowTicks = 0;
      --FRow;
      if (FRow == -1) FOverSprite = MakeOverlaySprite(FRoot, FPictures.Find("gameover"), 0, 0.5);
    }
    return;
  }
  FRoot->Move(1);
  if (FOverSprite && FOverSprite->AnimSpeed == 0 && !FMusicStarted) {
    // Set first: the cue runs a whole frame tick at once, whose Step comes back here.
    FMusicStarted = true;
    // The cue may run a nested frame; nothing of this object is touched after it.
    if (FOnMusicCue) FOnMusicCue();
  }
}
