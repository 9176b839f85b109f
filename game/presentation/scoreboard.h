// The high-score table drawn on the playfield: the water background, a heading naming the
// game type, and ten plates of place, name, level and score in the panels' font, black on
// light grounds; one place can be highlighted (the entry just made), one picked to watch
// (a dark double rim), and the places with a replay carry a small play mark. The picture is
// made once for each table and look and copied to the playfield every frame.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <memory>

#include "highscores.h"
#include "vclclasses.h"

class TBitmap;
class TPictureCollectionItem;

class TScoreBoard {
 public:
  TScoreBoard();
  ~TScoreBoard();
  TScoreBoard(const TScoreBoard&) = delete;
  TScoreBoard& operator=(const TScoreBoard&) = delete;

  // Draws Table of GameType over Background (pattern 0) at the top left of Dest, with place
  // Highlight (0 to 9; anything else: none) on a warm ground, place Cursor rimmed, and a
  // play mark on place I when bit I of Replays is set.
  void Draw(SDL_Surface* Dest, const TPictureCollectionItem& Background, const TScoreTable& Table,
            TGameType GameType, int Highlight, int Cursor = -1, std::uint16_t Replays = 0);

  // The text and play marks of the table last drawn, each with a one-pixel edge of its
  // plate's ground, over Dest again: drawn after the sprites that swim in front of the
  // table, they keep its text legible.
  void DrawTextOver(SDL_Surface* Dest) const;

  // The plate of place Index (0 to 9) in playfield pixels, for tests and hit areas.
  static SDL_Rect PlateRect(int Index);

 private:
  void Render(const TPictureCollectionItem& Background, const TScoreTable& Table, TGameType GameType,
              int Highlight, int Cursor, std::uint16_t Replays);
  // The layer of text over the sprites: what differs between Ground (the table without its
  // text) and the finished picture.
  void MakeTextLayer(SDL_Surface* Ground);
  std::unique_ptr<TBitmap> FPicture;
  SurfacePtr FText;
  // What the picture shows, to make it again only when that changes.
  const TPictureCollectionItem* FBackground = nullptr;
  TScoreTable FTable{};
  TGameType FGameType = TGameType::GameA;
  int FHighlight = -1;
  int FCursor = -1;
  std::uint16_t FReplays = 0;
};
