// Drawing the playfield from the running game's scene: the background picture or the
// high-score table, the board, the falling piece, "ready" and the sprites, each with the
// pack's picture of its look. Two of the player's choices change how, and only how, a
// scene is drawn: the landing shadow and calmer flashing.
#pragma once

#include <SDL.h>

#include <memory>
#include <string>
#include <unordered_map>

#include "scene.h"
#include "scoreboard.h"

class TPictureCollection;
class TBitmap;

// The looks of every picture of List: name, cell size and pattern count.
TPictureLooks LooksOf(const TPictureCollection& List);

// The word of a replay's label ("" for none), and the notice that takes the place of the
// "paused" picture while a replayed game is paused by its player.
const char* SceneLabelText(TSceneLabel Label);
extern const char* const RecordedPauseText;
// Makes Bitmap a label of Text: the word in sunlight on a dark plate with a sunlit rim, a
// few pixels larger than the word.
void PaintLabel(TBitmap& Bitmap, const std::string& Text);

class TPlayfieldPainter {
 public:
  // Pictures: the list that holds a picture for every look a scene shows (by name); it
  // must outlive the painter.
  explicit TPlayfieldPainter(TPictureCollection& Pictures);
  ~TPlayfieldPainter();

  // Draws Scene on Back, layer by layer. A scene of a frame that drew nothing leaves Back as
  // it is.
  void Draw(SDL_Surface* Back, const TFrameScene& Scene);

  // The landing shadow (off by default): with it on, the falling piece's outline shows
  // where it would land, computed from the board and the piece the scene holds.
  void SetShadow(bool On) { FShadow = On; }
  bool Shadow() const { return FShadow; }
  // Calmer flashing (off by default): with it on, marked cells stay drawn on every frame
  // of their blink under a steady highlight, and a blinking picture (the level-up sign)
  // holds its steady pattern. Only the drawing changes: the blink's frames and sounds stay.
  void SetCalmFlashing(bool On) { FCalmFlashing = On; }
  bool CalmFlashing() const { return FCalmFlashing; }

 private:
  // The picture of a look, found by name the first time it is shown.
  const TPictureCollectionItem& Picture(const TPictureLook& Look);
  // The replay's notice of a pause its player made, in the middle of the playfield.
  void DrawRecordedPause(SDL_Surface* Back);

  TPictureCollection& FPictures;
  std::unordered_map<const TPictureLook*, const TPictureCollectionItem*> FFound;
  TScoreBoard FScoreBoard;
  std::unique_ptr<TBitmap> FPauseNotice;
  bool FShadow = false;
  bool FCalmFlashing = false;
};
