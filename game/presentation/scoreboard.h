// The high-score table drawn on the playfield: the water background, a heading naming the
// game type, and ten plates of place, name, level and score in the panels' font, black on
// light grounds; one place can be highlighted (the entry just made). The picture is made
// once for each table and highlight and copied to the playfield every frame.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <memory>

#include "highscores.h"

class TBitmap;
class TPictureCollectionItem;

class TScoreBoard {
 public:
  TScoreBoard();
  ~TScoreBoard();
  TScoreBoard(const TScoreBoard&) = delete;
  TScoreBoard& operator=(const TScoreBoard&) = delete;

  // Draws Table of GameType over Background (pattern 0) at the top left of Dest, with place
  // Highlight (0 to 9; anything else: none) on a warm ground.
  void Draw(SDL_Surface* Dest, const TPictureCollectionItem& Background, const TScoreTable& Table,
            std::uint8_t GameType, int Highlight);

  // The plate of place Index (0 to 9) in playfield pixels, for tests and hit areas.
  static SDL_Rect PlateRect(int Index);

 private:
  void Render(const TPictureCollectionItem& Background, const TScoreTable& Table, std::uint8_t GameType,
              int Highlight);
  std::unique_ptr<TBitmap> FPicture;
  // What the picture shows, to make it again only when that changes.
  const TPictureCollectionItem* FBackground = nullptr;
  TScoreTable FTable{};
  std::uint8_t FGameType = 0;
  int FHighlight = -1;
};
