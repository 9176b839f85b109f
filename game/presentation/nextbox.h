// The next-piece panel: shows the piece that falls next, centred on the panel picture with
// small blocks.
#pragma once

#include <array>
#include <memory>

#include "board.h"
#include "gamemode.h"

class TImage;
class TBitmap;
class TBinList;

// Size of one small block of the panel; the "frsmallblock" strip holds seven side by side.
constexpr int SmallBlockSize = 15;

class TNextBox {
 public:
  // Builds the panel on Image from the named items "frnextbox" (background) and
  // "frsmallblock" (the small blocks for colours 1 to 7). Mode tells whether the panel
  // shows the piece. Raises when an item is missing.
  TNextBox(TImage* Image, TBinList& Items, const IGameModeSource& Mode);
  ~TNextBox();
  TNextBox(const TNextBox&) = delete;
  TNextBox& operator=(const TNextBox&) = delete;

  // Shows Piece from now on and repaints.
  void SetPiece(const TBlock& Piece);
  // Repaints: the background alone on the title and win screens, else the held piece
  // centred on it.
  void Draw();

  const TBlock& Piece() const { return FPiece; }

 private:
  TImage* FImage;
  const IGameModeSource& FMode;
  TBlock FPiece;
  std::unique_ptr<TBitmap> FBackground;
  std::array<std::unique_ptr<TBitmap>, 7> FSmallBlocks;
};
