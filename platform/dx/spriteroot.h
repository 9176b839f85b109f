// The sprite root that owns every sprite of the program, lists them in creation order and
// in draw order, moves them one step per frame and finds the one under a point; and the
// image sprite, which runs through the patterns of a picture. Sprites here are plain
// position and animation data: what draws them (dxsprite.h, or the playfield's painter
// from a frame's scene) lives with the drawing.
#pragma once

#include <cstddef>
#include <vector>

class TSpriteEngine;

// A sprite of the root. It belongs to the root from construction on: the root destroys
// what is left of its sprites when it goes. Deleting a sprite removes it at once from the
// root's list, the draw order and the dead queue.
class TSprite {
 public:
  // Raises an Exception when Engine is null: every sprite belongs to a root.
  explicit TSprite(TSpriteEngine* Engine);
  virtual ~TSprite();
  TSprite(const TSprite&) = delete;
  TSprite& operator=(const TSprite&) = delete;

  double X = 0;  // top-left corner, may lie outside the surface
  double Y = 0;
  int Width = 0;
  int Height = 0;
  bool Visible = true;  // drawn and found at a point
  bool Moved = true;    // takes part in moving

  // Depth: higher is drawn later (on top). Changing it moves the sprite to its place in the
  // draw order, beneath the sprites already there with the same depth.
  int Z() const { return FZ; }
  void SetZ(int Value);

  // Queues the sprite for removal by the root's FreeDead; until then it is still moved and
  // drawn. Marking it again changes nothing.
  void Dead();
  bool IsDead() const { return FDead; }

  TSpriteEngine* Engine() const { return FEngine; }

  // One move step of MoveCount frames; the program's own sprites override it.
  virtual void DoMove(int MoveCount);

 private:
  friend class TSpriteEngine;
  TSpriteEngine* FEngine;
  int FZ = 0;
  bool FDead = false;
};

// A sprite animated through the patterns of a picture.
class TImageSprite : public TSprite {
 public:
  explicit TImageSprite(TSpriteEngine* Engine) : TSprite(Engine) {}

  int AnimCount = 0;        // patterns the animation runs through
  bool AnimLooped = false;  // wrap around instead of stopping at the last pattern
  double AnimPos = 0;       // current pattern (its integer part)
  double AnimSpeed = 0;     // patterns per move step; 0 once a non-looping run has ended
  int AnimStart = 0;        // first pattern of the animation within the picture

  // Advances the animation by MoveCount x AnimSpeed. Looping: the position wraps into
  // [0, AnimCount), or is 0 without patterns. Not looping: at or past the end it stays on
  // the last pattern and AnimSpeed becomes 0; below 0 position and speed become 0.
  void DoMove(int MoveCount) override;
};

// The sprite root. Sprites are listed in creation order; the draw order runs by ascending
// depth, and among equal depths the sprite placed later comes first (beneath).
class TSpriteEngine {
 public:
  TSpriteEngine() = default;
  // Destroys every remaining sprite.
  ~TSpriteEngine();
  TSpriteEngine(const TSpriteEngine&) = delete;
  TSpriteEngine& operator=(const TSpriteEngine&) = delete;

  // Live sprites (those marked dead count until they are freed).
  int Count() const { return static_cast<int>(FList.size()); }
  // By index in creation order; raises "List index out of bounds (%s)".
  TSprite* Items(int Index) const;
  TSprite* operator[](int Index) const { return Items(Index); }

  // Runs the move step of every sprite with Moved set, in creation order. A sprite's step
  // may mark itself or others dead, delete sprites or make new ones: deleted sprites are
  // skipped, new ones move from the next call on.
  void Move(int MoveCount);
  // Destroys every sprite marked dead.
  void FreeDead();
  // Destroys every sprite, from the last created to the first.
  void Clear();
  // Of the visible sprites whose rectangle (X and Y rounded to the nearest integer, halves
  // to even; all four edges included) holds the point, the one with the highest depth; on
  // equal depth the earliest created. nullptr when none does.
  TSprite* SpriteAt(double X, double Y) const;

  // The sprites in draw order (first drawn first).
  const std::vector<TSprite*>& DrawList() const { return FDrawList; }

 private:
  friend class TSprite;
  void Add(TSprite* Sprite);
  void Remove(TSprite* Sprite);
  void Place(TSprite* Sprite);  // (re)inserts into the draw order by depth
  void MarkDead(TSprite* Sprite);

  std::vector<TSprite*> FList;      // creation order
  std::vector<TSprite*> FDrawList;  // draw order
  std::vector<TSprite*> FDeadList;
  // The running Move's position and end in FList, kept right when sprites leave.
  std::ptrdiff_t FMoveIndex = -1;
  std::ptrdiff_t FMoveEnd = -1;
};
