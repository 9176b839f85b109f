#include "overlays.h"

#include <utility>

#include "board.h"
#include "exceptions.h"
#include "gamesound.h"

namespace {

TSpriteEngine* RequireRoot(TSpriteEngine* Root) {
  if (!Root) throw Exception("An overlay needs a sprite root");
  return Root;
}

// A plain sprite of an overlay: the whole picture, depth 0, not looping, centred
// vertically at the given x.
TLookSprite* MakeOverlaySprite(TSpriteEngine* Root, const TPictureLook& Look, double X, double AnimSpeed) {
  auto* Sprite = new TLookSprite(Root);
  Sprite->TakeLook(Look);
  Sprite->AnimSpeed = AnimSpeed;
  Sprite->X = X;
  Sprite->Y = CentredTop(Sprite->Height);
  return Sprite;
}

}  // namespace

// ---------------------------------------------------------------------------------------
// TReadyGo

TReadyGo::TReadyGo(TSpriteEngine* Root, const TPictureLooks& Looks, IGameSound& Sound)
    : FRoot(RequireRoot(Root)), FLooks(Looks), FSound(Sound) {
  FReadyLook = &FLooks.Find("ready");
  FReadyY = -FReadyLook->Height;
}

TReadyGo::~TReadyGo() { delete FGoSprite; }

void TReadyGo::Draw(TFrameScene& Scene) {
  Scene.Ready = FReadyLook;
  Scene.ReadyY = FReadyY;
  if (FGoSprite) Scene.AddSprites(*FRoot);
}

bool TReadyGo::Step() {
  if (FReadyY < FTargetY) {
    FReadyY += 10;
    if (FReadyY < FTargetY) return false;
    // "ready" has arrived: "go" plays beneath it.
    FGoSprite = MakeOverlaySprite(FRoot, FLooks.Find("go"), 0, 1.0 / 3);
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

TLevelUp::TLevelUp(TSpriteEngine* Root, const TPictureLooks& Looks) : TLookSprite(Root) {
  TakeLook(Looks.Find("levelup"));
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

TGameOver::TGameOver(TSpriteEngine* Root, const TPictureLooks& Looks, TBoard& Board,
                     std::function<void()> OnMusicCue)
    : FRoot(RequireRoot(Root)), FLooks(Looks), FBoard(Board), FOnMusicCue(std::move(OnMusicCue)) {}

TGameOver::~TGameOver() { delete FOverSprite; }

void TGameOver::Draw(TFrameScene& Scene) const {
  if (FRow < 0) Scene.AddSprites(*FRoot);
}

void TGameOver::Step() {
  if (FRow >= 0) {
    for (int Column = 0; Column < BoardColumns; ++Column) {
      TBoardCell& Cell = FBoard.At(Column, FRow);
      if (Cell.Colour != EmptyColour) Cell.Colour = GreyColour;
    }
    if (++FRowTicks >= 2) {
      FRowTicks = 0;
      --FRow;
      if (FRow == -1) FOverSprite = MakeOverlaySprite(FRoot, FLooks.Find("gameover"), 0, 0.5);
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
