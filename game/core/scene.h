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

// The high-score table's plates in playfield pixels: place I (0 to 9) at the top
// ScorePlatesTop + I * ScorePlateStep, ScorePlateHeight high, between ScorePlateLeft and
// ScorePlateRight.
constexpr int ScorePlatesTop = 30, ScorePlateStep = 32, ScorePlateHeight = 30;
constexpr int ScorePlateLeft = 4, ScorePlateRight = 174;
// The place whose plate holds playfield point (X, Y), or -1.
int ScorePlateAt(double X, double Y);

// The word the window shows beside the playfield while a replayed game plays there.
enum class TSceneLabel : std::uint8_t { None, Replay, ReplayPaused, Demo };

// A sprite as drawn: pattern Pattern of its look with its top-left corner at (X, Y).
struct TSceneSprite {
  const TPictureLook* Look = nullptr;
  int X = 0;
  int Y = 0;
  int Pattern = 0;
  // The pattern a blinking picture holds instead while the player asks for calmer
  // flashing (-1: the sprite does not blink now).
  int SteadyPattern = -1;
};

struct TFrameScene {
  // Whether the frame drew at all (nothing is drawn before the title starts).
  bool Drawn = false;
  // A whole-playfield picture (pattern 0 at the top left), or null.
  const TPictureLook* Background = nullptr;
  // The high-score table instead of the background picture: drawn over Background.
  bool Scores = false;
  TGameType ScoreType = TGameType::GameA;
  int ScoreHighlight = -1;
  TScoreTable ScoreTable{};
  // The place picked to watch (-1: none), and bit I set when place I has a replay.
  int ScoreCursor = -1;
  std::uint16_t ScoreReplays = 0;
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
  // Beside the playfield, off the board: the word of a replay or a demo.
  TSceneLabel Label = TSceneLabel::None;
  // A replayed game paused by its player: over everything, in the middle, the replay's own
  // notice of it takes the place of the "paused" picture (whose F2 would hold the replay).
  bool RecordedPause = false;

  // Starts a new frame: nothing shown (the sprite list keeps its room).
  void Clear();
  // The background picture alone.
  void SetBackground(const TPictureLook& Look);
  void SetBoard(const TBoard& Value, int Mask);
  void SetPiece(const TBlock& Value, int X, int Y);
  // Every visible sprite of Root that overlaps the playfield, in draw order, with the
  // pattern its animation stands at (sprites whose pattern lies outside their look show
  // nothing) and the steady pattern of one that blinks (when its look has that pattern).
  void AddSprites(const TSpriteEngine& Root);
};
