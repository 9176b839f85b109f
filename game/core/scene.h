// What one frame of the playfield shows, as the running game composed it: the window draws
// it in this order (background or high-score table, board, falling piece, "ready", then the
// sprites). A frame routine records each layer at the moment it would draw it, so that the
// picture is the one of that moment even when the frame goes on to change the game.
#pragma once

#include <cstdint>
#include <vector>

#include "board.h"
#include "highscores.h"
#include "looks.h"

// The playfield's size in pixels.
constexpr int PlayfieldWidth = 178;
constexpr int PlayfieldHeight = 356;

// A sprite as drawn: pattern Pattern of its look with its top-left corner at (X, Y).
struct TSceneSprite {
  const TPictureLook* Look = nullptr;
  int X = 0;
  int Y = 0;
  int Pattern = 0;
};

struct TFrameScene {
  // Whether the frame drew at all (nothing is drawn before the title starts).
  bool Drawn = false;
  // A whole-playfield picture (pattern 0 at the top left), or null.
  const TPictureLook* Background = nullptr;
  // The high-score table instead of the background picture: drawn over Background.
  bool Scores = false;
  std::uint8_t ScoreType = 0;
  int ScoreHighlight = -1;
  TScoreTable ScoreTable{};
  // The board's blocks; marked cells only when their mark shares a bit with BoardMask.
  bool ShowBoard = false;
  TBoard Board;
  int BoardMask = 1;
  // The falling piece at its board position.
  bool ShowPiece = false;
  TBlock Piece;
  int PieceX = 0;
  int PieceY = 0;
  // "ready" sliding in at the start of a game.
  const TPictureLook* Ready = nullptr;
  int ReadyY = 0;
  // The sprites in draw order.
  std::vector<TSceneSprite> Sprites;

  // Starts a new frame: nothing shown (the sprite list keeps its room).
  void Clear();
  // The background picture alone.
  void SetBackground(const TPictureLook& Look);
  void SetBoard(const TBoard& Value, int Mask);
  void SetPiece(const TBlock& Value, int X, int Y);
  // Every visible sprite of Root that overlaps the playfield, in draw order, with the
  // pattern its animation stands at (sprites whose pattern lies outside their look show
  // nothing).
  void AddSprites(const TSpriteEngine& Root);
};
