// The title screen's sprites: a starfish creeping back and forth near the bottom of the
// playfield and the fish that swim across it, and what a shot at them does.
//
// They belong to the sprite root and live until the title screen is left, when the root
// destroys them all. Every random choice of a fish draws from its game's generator.
#pragma once

#include "looks.h"

class IGameSound;
class TRandom;

// The starfish: crawls 1/30 pixel a step between x = 100 and x = 115 at y = 305, resting
// 90 steps at the right end and 120 at the left, its patterns cycling all the while.
class TStarFish : public TLookSprite {
 public:
  // Takes the look "starfish" (raises "Image 'starfish' not found" when it is missing).
  TStarFish(TSpriteEngine* Root, const TPictureLooks& Looks);

  float FCrawlSpeed;  // pixels per step in single precision, + crawls right
  int FPause = 0;     // steps still to rest

  void DoMove(int MoveCount) override;
};

// A fish: swims across the playfield in a straight line or bobbing up and down, leaves it
// completely at either side, waits 30 to 79 steps out of sight, and comes back the other
// way with a new look. A hit fish turns over and sinks; below y = 295 it comes back from a
// random side with a new look. Off the left edge it waits at x = -width of its new look,
// so that it stays out of sight whichever picture it took.
//
// The fish sets its own pattern: 0 swimming right, 1 swimming left, 2 more once hit. It
// never runs the image sprite's animation step.
class TFish1 : public TLookSprite {
 public:
  // Fish1 and Fish2 are the looks "fish1" and "fish2", and Rng the game's generator; all
  // three must outlive the fish. Starts at a random x between 30 and 159, heading a random
  // way, with a random look.
  TFish1(TSpriteEngine* Root, const TPictureLook& Fish1, const TPictureLook& Fish2, TRandom& Rng);

  float FWaveAngle = 0;  // degrees, 0 .. 360: where the fish is in its bob
  float FSwimSpeed = 0;  // pixels per step in single precision, + swims right
  int FWait = 0;         // steps still to wait off-screen
  bool FWavy = false;    // bobs up and down while swimming
  bool FDead = false;    // hit and sinking (not the sprite root's dead mark)

  // A random picture, speed (0.4 to 1.8 in steps of 0.1, keeping the heading), height
  // (y = 170 .. 269, which is also its depth, so lower fish swim in front) and bob.
  void NewLook();
  // Struck by a shot: turns over and starts sinking. A fish already sinking stays as it is.
  void Hit();

  void DoMove(int MoveCount) override;

  // The playfield's right edge (its width) and the depth below which a sinking fish is
  // done sinking.
  static constexpr double FieldRight = 178;
  static constexpr double SinkFloor = 295;

 private:
  const TPictureLook* FLooks[2];  // "fish1", "fish2"
  TRandom& FRng;
};

// Of the visible sprites that show at least one pixel on the playfield (where they are
// drawn) and whose rectangle holds the point, as the sprite root finds them: X and Y rounded
// to the nearest integer, halves to even, all four edges included; the highest depth, on
// equal depth the earliest created. A fish waiting out of sight at either edge is not there.
// Null when no sprite is at the point.
TSprite* SpriteInSightAt(const TSpriteEngine& Root, double X, double Y);

// A shot on the title screen at playfield point (X, Y), for the left button alone: finds
// the sprite under the point (the highest depth, of equal depths the one created first)
// among those at least partly on the playfield, and answers with a sound. Nothing there: "miss", not forced.
// A sinking fish: "dead", forced. A swimming fish is hit: "fish", forced. The starfish: "starfish", forced,
// and it is not changed. Any other sprite: nothing.
void ShootAt(TSpriteEngine& Root, IGameSound& Sound, double X, double Y);
