// Sprites drawn by the playfield layer itself: an image sprite that shows one picture item
// of the picture list, and the sprite engine component that binds a sprite root to a draw
// surface and draws the root's image sprites onto its back surface.
#pragma once

#include <SDL.h>

#include "spriteroot.h"

class TDXDraw;
class TPictureCollectionItem;

// An image sprite showing its patterns from one picture item.
class TDXImageSprite : public TImageSprite {
 public:
  explicit TDXImageSprite(TSpriteEngine* Engine) : TImageSprite(Engine) {}

  TPictureCollectionItem* Image = nullptr;

  // Draws pattern trunc(AnimPos) + AnimStart at (trunc(X), trunc(Y)) (called only while the
  // sprite overlaps the surface).
  virtual void DoDraw(SDL_Surface* Surface);
};

// The sprite engine component: owns the root and binds it to a draw surface, which hands
// the root its back surface while initialized.
class TDXSpriteEngine {
 public:
  explicit TDXSpriteEngine(TDXDraw* DXDraw = nullptr);
  ~TDXSpriteEngine();
  TDXSpriteEngine(const TDXSpriteEngine&) = delete;
  TDXSpriteEngine& operator=(const TDXSpriteEngine&) = delete;

  TSpriteEngine Engine;

  TDXDraw* DXDraw() const { return FDXDraw; }
  void SetDXDraw(TDXDraw* Value);

  // Move all; draw every visible image sprite of the root that overlaps the surface, in
  // draw order (only while the draw surface is initialized); free dead.
  void Move(int MoveCount) { Engine.Move(MoveCount); }
  void Draw();
  void FreeDead() { Engine.FreeDead(); }

  // The surface sprites draw on: the draw surface's back surface while it is initialized.
  SDL_Surface* Surface() const { return FSurface; }

 private:
  friend class TDXDraw;
  void SurfaceChanged();
  TDXDraw* FDXDraw = nullptr;
  SDL_Surface* FSurface = nullptr;
};
