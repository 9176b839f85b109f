// The animations that run over the playfield at fixed moments of a game: "ready" sliding
// down and then the animated "go" when a game starts, the level-up picture when a level is
// completed, and the game-over sequence that turns the stack grey row by row from the
// bottom before the animated "gameover" picture shows and the game-over music starts.
//
// Every count is a frame of the frame timer; every sprite move is one step. The overlays'
// sprites belong to the sprite root like every other sprite; an overlay object that made
// one destroys it with itself, so the game destroys the overlay object before it clears
// the root. What an overlay shows goes into the frame's scene; the window draws it.
#pragma once

#include <functional>

#include "looks.h"
#include "scene.h"

class IGameSound;
struct TBoard;

// Top edge of a picture of the given height centred on the playfield (rounded toward zero).
constexpr int CentredTop(int Height) { return (PlayfieldHeight - Height) / 2; }

// The start of a game: "ready" slides down 10 pixels a frame from just above the playfield
// and stops at the first position of that 10-pixel grid at or below 110; then "go" plays
// once beneath it, and 20 frames after its animation has ended the sequence is over.
class TReadyGo {
 public:
  // Finds the look "ready" (raises "Image 'ready' not found" when it is missing) and
  // places it just above the playfield. "go" is found when it is due and shown through
  // Root; plays "go" through Sound.
  TReadyGo(TSpriteEngine* Root, const TPictureLooks& Looks, IGameSound& Sound);
  // Destroys the go sprite if there is one.
  ~TReadyGo();
  TReadyGo(const TReadyGo&) = delete;
  TReadyGo& operator=(const TReadyGo&) = delete;

  // Shows pattern 0 of "ready" at (0, ReadyY), then, once "go" exists, every sprite of the
  // root.
  void Draw(TFrameScene& Scene);
  // One frame of the sequence; true when it is over (never on the frame that makes "go").
  bool Step();

  int ReadyY() const { return FReadyY; }
  int TargetY() const { return FTargetY; }
  int WaitCount() const { return FWaitCount; }
  TLookSprite* GoSprite() const { return FGoSprite; }

 private:
  int FReadyY;
  int FTargetY = 110;
  int FWaitCount = 0;  // frames counted since the "go" animation ended
  TLookSprite* FGoSprite = nullptr;
  const TPictureLook* FReadyLook;

  TSpriteEngine* FRoot;
  const TPictureLooks& FLooks;
  IGameSound& FSound;
};

// The level-up picture: runs through its patterns once, then blinks between patterns 4
// and 5 every third step, and from its 45th step on flies up 20 pixels a step, showing
// pattern 4, until it is well above the playfield and marks itself dead.
class TLevelUp : public TLookSprite {
 public:
  // Takes the look "levelup" (raises when it is missing) and centres it at x = 2.
  TLevelUp(TSpriteEngine* Root, const TPictureLooks& Looks);

  int FStepCount = 0;  // move steps since creation, stops at 45

  void DoMove(int MoveCount) override;
  // Once the sign is at rest (patterns 4 and 5, which differ only in their glow, from the
  // end of the pop-in through the blink and the flight): pattern 4.
  int SteadyPattern() const override { return AnimPos >= 4 ? 4 : -1; }
};

// The end of a lost game: every block of the board turns grey, two frames a row from the
// bottom row up (28 frames), then the "gameover" picture plays once; when it has ended the
// game-over music is cued, once.
class TGameOver {
 public:
  // Shows the sprite through Root, finds "gameover" in Looks when the rows are done
  // (raises when it is missing), and turns the cells of Board grey. OnMusicCue is called
  // once the picture has played: the game runs one complete frame at once and starts the
  // music "mgameover". The nested frame runs Draw and Step again; by then the cue is spent,
  // so they only show and move the sprites.
  TGameOver(TSpriteEngine* Root, const TPictureLooks& Looks, TBoard& Board, std::function<void()> OnMusicCue);
  // Destroys the game-over sprite if there is one.
  ~TGameOver();
  TGameOver(const TGameOver&) = delete;
  TGameOver& operator=(const TGameOver&) = delete;

  // Once every row is grey: shows every sprite of the root (while rows remain, the board
  // the scene holds shows the sequence).
  void Draw(TFrameScene& Scene) const;
  // While rows remain: greys the occupied cells of the current row (a scene drawn before
  // shows them from the next frame on), counts the row's frames and goes up a row every
  // second frame, making the sprite after the top row. Afterwards: moves every sprite of
  // the root and cues the music once the picture has played.
  void Step();

  bool MusicStarted() const { return FMusicStarted; }
  int Row() const { return FRow; }  // 13 .. 0, then -1 once every row is done
  int RowTicks() const { return FRowTicks; }
  TLookSprite* OverSprite() const { return FOverSprite; }

 private:
  bool FMusicStarted = false;
  int FRow = 13;
  int FRowTicks = 0;
  TLookSprite* FOverSprite = nullptr;

  TSpriteEngine* FRoot;
  const TPictureLooks& FLooks;
  TBoard& FBoard;
  std::function<void()> FOnMusicCue;
};
