// Drawing the playfield from the running game's scene: the background picture or the
// high-score table, the board, the falling piece, "ready" and the sprites, each with the
// pack's picture of its look.
#pragma once

#include <SDL.h>

#include <memory>
#include <unordered_map>

#include "scene.h"
#include "scoreboard.h"

class TPictureCollection;
class TBitmap;

// The looks of every picture of List: name, cell size and pattern count.
TPictureLooks LooksOf(const TPictureCollection& List);

class TPlayfieldPainter {
 public:
  // Pictures: the list that holds a picture for every look a scene shows (by name); it
  // must outlive the painter.
  explicit TPlayfieldPainter(TPictureCollection& Pictures);
  ~TPlayfieldPainter();

  // Draws Scene on Back, layer by layer. A scene of a frame that drew nothing leaves Back as
  // it is.
  void Draw(SDL_Surface* Back, const TFrameScene& Scene);

 private:
  // The picture of a look, found by name the first time it is shown.
  const TPictureCollectionItem& Picture(const TPictureLook& Look);
  // The word over a replay or a demo, at the playfield's top left.
  void DrawLabel(SDL_Surface* Back, TSceneLabel Label);

  TPictureCollection& FPictures;
  std::unordered_map<const TPictureLook*, const TPictureCollectionItem*> FFound;
  TScoreBoard FScoreBoard;
  std::unique_ptr<TBitmap> FLabel;
  TSceneLabel FLabelShown = TSceneLabel::None;
};
