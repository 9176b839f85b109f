#include "fish.h"

#include <cmath>
#include <numbers>

#include "gamesound.h"
#include "random.h"
#include "scene.h"

// ---------------------------------------------------------------------------------------
// TStarFish

TStarFish::TStarFish(TSpriteEngine* Root, const TPictureLooks& Looks)
    : TLookSprite(Root), FCrawlSpeed(1.0f / 30.0f) {
  TakeLook(Looks.Find("starfish"));
  AnimSpeed = 1.0 / 30;
  AnimLooped = true;
  X = 110;
  Y = 305;
  SetZ(-1);
}

void TStarFish::DoMove(int MoveCount) {
  // The patterns keep cycling while it rests.
  TImageSprite::DoMove(MoveCount);
  if (FPause > 0) {
    --FPause;
    return;
  }
  X += FCrawlSpeed;
  if (X > 115) {
    FCrawlSpeed = -FCrawlSpeed;
    X = 115;
    FPause = 90;
  }
  if (X < 100) {
    FCrawlSpeed = -FCrawlSpeed;
    X = 100;
    FPause = 120;
  }
}

// ---------------------------------------------------------------------------------------
// TFish1

TFish1::TFish1(TSpriteEngine* Root, const TPictureLook& Fish1, const TPictureLook& Fish2, TRandom& Rng)
    : TLookSprite(Root), FLooks{&Fish1, &Fish2}, FRng(Rng) {
  X = FRng.Random(130) + 30;
  if (FRng.Random(2) == 1) {
    FSwimSpeed = 0.4f;
  } else {
    FSwimSpeed = -0.4f;
    AnimPos = 1;
  }
  NewLook();
}

void TFish1::NewLook() {
  TakeLook(*FLooks[FRng.Random(2) == 1 ? 1 : 0]);
  // The sum is worked out in double and kept in single precision.
  float Speed = static_cast<float>(FRng.Random(15) / 10.0 + 0.4);
  FSwimSpeed = FSwimSpeed < 0 ? -Speed : Speed;
  Y = FRng.Random(100) + 170;
  // Lower fish are drawn over higher ones, and all of them over the starfish.
  SetZ(static_cast<int>(Y));
  FWavy = FRng.Random(2) == 1;
}

void TFish1::Hit() {
  if (FDead) return;
  FDead = true;
  AnimPos += 2;
}

void TFish1::DoMove(int) {
  if (FDead) {
    Y += 2;
    if (Y > SinkFloor) {
      // Back in from a random side, swimming inwards.
      FDead = false;
      const bool FromLeft = FRng.Random(2) == 1;
      if (FromLeft) {
        FSwimSpeed = 0.4f;
        AnimPos = 0;
      } else {
        X = FieldRight;
        FSwimSpeed = -0.4f;
        AnimPos = 1;
      }
      NewLook();
      // Just outside the left edge at the new look's width (see the left edge below).
      if (FromLeft) X = -Width;
    }
    return;
  }
  if (FWait > 0) {
    --FWait;
    return;
  }
  X += FSwimSpeed;
  if (FWavy) {
    // The bob follows the signed speed: a fish swimming left bobs in the opposite phase.
    Y += std::sin(double(FWaveAngle) * std::numbers::pi / 180) * double(FSwimSpeed);
    FWaveAngle += 10;
    if (FWaveAngle > 360) FWaveAngle = 0;
  }
  if (X > FieldRight) {
    FSwimSpeed = -FSwimSpeed;
    X = FieldRight;
    FWait = FRng.Random(50) + 30;
    AnimPos = 1;
    NewLook();
  }
  if (X < -Width) {
    FSwimSpeed = -FSwimSpeed;
    FWait = FRng.Random(50) + 30;
    AnimPos = 0;
    NewLook();
    // The two fish differ in width: placed at the width of the look it comes back with, the
    // fish waits wholly out of sight and its first stroke does not count as leaving again.
    X = -Width;
  }
}

// ---------------------------------------------------------------------------------------
// Shots

TSprite* SpriteInSightAt(const TSpriteEngine& Root, double X, double Y) {
  TSprite* Best = nullptr;
  for (int I = 0; I < Root.Count(); ++I) {
    TSprite* S = Root[I];
    if (!S->Visible) continue;
    const double DrawnL = std::trunc(S->X), DrawnT = std::trunc(S->Y);
    if (DrawnL + S->Width <= 0 || DrawnL >= PlayfieldWidth || DrawnT + S->Height <= 0 ||
        DrawnT >= PlayfieldHeight)
      continue;
    const double L = std::nearbyint(S->X), T = std::nearbyint(S->Y);
    if (X < L || X > L + S->Width || Y < T || Y > T + S->Height) continue;
    if (!Best || S->Z() > Best->Z()) Best = S;
  }
  return Best;
}

void ShootAt(TSpriteEngine& Root, IGameSound& Sound, double X, double Y) {
  TSprite* Target = SpriteInSightAt(Root, X, Y);
  if (!Target) {
    Sound.PlaySound("miss", false);
  } else if (auto* Fish = dynamic_cast<TFish1*>(Target)) {
    if (Fish->FDead) {
      Sound.PlaySound("dead", true);
    } else {
      Fish->Hit();
      Sound.PlaySound("fish", true);
    }
  } else if (dynamic_cast<TStarFish*>(Target)) {
    Sound.PlaySound("starfish", true);
  }
}
