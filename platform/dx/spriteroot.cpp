#include "spriteroot.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "exceptions.h"

// ---------------------------------------------------------------------------------------
// TSprite

TSprite::TSprite(TSpriteEngine* Engine) : FEngine(Engine) {
  if (!FEngine) throw Exception("A sprite needs a sprite root");
  FEngine->Add(this);
}

TSprite::~TSprite() { FEngine->Remove(this); }

void TSprite::SetZ(int Value) {
  if (Value == FZ) return;
  FZ = Value;
  FEngine->Place(this);
}

void TSprite::Dead() {
  if (FDead) return;
  FDead = true;
  FEngine->MarkDead(this);
}

void TSprite::DoMove(int) {}

// ---------------------------------------------------------------------------------------
// TImageSprite

void TImageSprite::DoMove(int MoveCount) {
  AnimPos += AnimSpeed * MoveCount;
  if (AnimLooped) {
    if (AnimCount > 0) {
      AnimPos = std::fmod(AnimPos, double(AnimCount));
      if (AnimPos < 0) AnimPos += AnimCount;
      // A tiny negative remainder can round up to the count itself.
      if (!(AnimPos >= 0 && AnimPos < AnimCount)) AnimPos = 0;
    } else {
      AnimPos = 0;
    }
  } else {
    if (AnimPos >= AnimCount) {
      AnimPos = AnimCount - 1;
      AnimSpeed = 0;
    }
    if (AnimPos < 0 || std::isnan(AnimPos)) {
      AnimPos = 0;
      AnimSpeed = 0;
    }
  }
}

// ---------------------------------------------------------------------------------------
// TSpriteEngine

TSpriteEngine::~TSpriteEngine() { Clear(); }

TSprite* TSpriteEngine::Items(int Index) const {
  if (Index < 0 || Index >= Count())
    throw Exception(FormatMessage("List index out of bounds (%s)", std::to_string(Index)));
  return FList[static_cast<std::size_t>(Index)];
}

void TSpriteEngine::Add(TSprite* Sprite) {
  FList.push_back(Sprite);
  Place(Sprite);
}

void TSpriteEngine::Remove(TSprite* Sprite) {
  auto It = std::find(FList.begin(), FList.end(), Sprite);
  if (It != FList.end()) {
    std::ptrdiff_t At = It - FList.begin();
    FList.erase(It);
    // Keep a running Move on the sprite after the one it is at.
    if (At <= FMoveIndex) --FMoveIndex;
    if (At < FMoveEnd) --FMoveEnd;
  }
  FDrawList.erase(std::remove(FDrawList.begin(), FDrawList.end(), Sprite), FDrawList.end());
  FDeadList.erase(std::remove(FDeadList.begin(), FDeadList.end(), Sprite), FDeadList.end());
}

void TSpriteEngine::Place(TSprite* Sprite) {
  FDrawList.erase(std::remove(FDrawList.begin(), FDrawList.end(), Sprite), FDrawList.end());
  // Before every sprite of the same depth: drawn first, beneath them.
  auto At = std::lower_bound(FDrawList.begin(), FDrawList.end(), Sprite->FZ,
                             [](const TSprite* S, int Z) { return S->FZ < Z; });
  FDrawList.insert(At, Sprite);
}

void TSpriteEngine::MarkDead(TSprite* Sprite) { FDeadList.push_back(Sprite); }

void TSpriteEngine::Move(int MoveCount) {
  // Save the state of an enclosing Move, should a step move the root itself.
  std::ptrdiff_t SavedIndex = FMoveIndex, SavedEnd = FMoveEnd;
  FMoveEnd = static_cast<std::ptrdiff_t>(FList.size());
  for (FMoveIndex = 0; FMoveIndex < FMoveEnd; ++FMoveIndex) {
    TSprite* S = FList[static_cast<std::size_t>(FMoveIndex)];
    if (S->Moved) S->DoMove(MoveCount);
  }
  FMoveIndex = SavedIndex;
  FMoveEnd = SavedEnd;
}

void TSpriteEngine::FreeDead() {
  // Deleting a sprite takes it off the dead queue.
  while (!FDeadList.empty()) delete FDeadList.front();
}

void TSpriteEngine::Clear() {
  while (!FList.empty()) delete FList.back();
}

TSprite* TSpriteEngine::SpriteAt(double X, double Y) const {
  TSprite* Best = nullptr;
  for (TSprite* S : FList) {
    if (!S->Visible) continue;
    // nearbyint rounds halves to even in the default rounding mode.
    double L = std::nearbyint(S->X), T = std::nearbyint(S->Y);
    if (X < L || X > L + S->Width || Y < T || Y > T + S->Height) continue;
    if (!Best || S->FZ > Best->FZ) Best = S;
  }
  return Best;
}
