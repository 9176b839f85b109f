// Replays on the title screen, beside the play turn: a replay watched from the high-score
// table or from a file, the demo of the best game after the table's turn, and the table's
// cursor that picks the entry to watch. The replayed game is a game of its own (its own
// generator and settings); what it shows becomes the title's scene while it plays.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "game.h"
#include "replay.h"

class TDemoOutput;
class TReplayPlayer;
class TReplayStore;

class TTitleReplays {
 public:
  // Game: the title's game, whose scene, table and music the replays take turns with.
  explicit TTitleReplays(TGame& Game);
  ~TTitleReplays();
  TTitleReplays(const TTitleReplays&) = delete;
  TTitleReplays& operator=(const TTitleReplays&) = delete;

  // The store of the entries' replays (TGame::SetReplayStore), or null.
  void SetStore(TReplayStore* Store);
  TReplayStore* Store() const { return FStore; }

  // TGame::Watch.
  bool Watch(const TReplay& Replay, int Entry, std::string& Why);
  bool Running() const { return FPlayback != nullptr; }
  bool DemoRunning() const;
  // The replayed game while one plays, else null.
  const TGame* Shown() const;

  // The entry of the table picked with Up/Down (or the mouse), or -1.
  int Cursor() const { return FCursor; }
  // Whether entry Place of the shown table has a replay.
  bool HasReplay(int Place) const { return Place >= 0 && (FMarks >> Place) & 1; }
  // The cursor and the replay marks of the shown table, into the title's scene.
  void ShowOnTable(TFrameScene& Scene, TGameType Type);
  // The table's entries changed: the marks are looked up again when next shown.
  void TableChanged() { FMarksType.reset(); }
  // Which entries of the shown table have a replay.
  void RefreshMarks();

  // The title starts again: no playback, no cursor.
  void Reset();
  // One frame of the playback, its scene the title's; the keys it takes (true: taken); F2's
  // pause and Right's fast play while held.
  void Frame();
  bool Key(TGameKey Key);
  void TogglePause() { FPaused = !FPaused; }
  void EndFast() { FFast = false; }
  // The demo after the table's turn (false when there is none to play).
  bool StartDemo();
  // The playback's end: the title or the table back, the title's music again.
  void End();
  // A command from the player ends a demo at once.
  void EndDemo();
  // Moves the table's cursor by Step places, or watches the entry Place.
  void MoveCursor(int Step);
  void WatchEntry(int Place);
  // Puts the cursor on Place (a shot at its plate).
  void SetCursor(int Place) { FCursor = Place; }

 private:
  TGame& FGame;
  TReplayStore* FStore = nullptr;
  // The demo's sound (made before its playback, and outliving it), the game it showed last
  // and how many frames of it are wound on unseen.
  std::unique_ptr<TDemoOutput> FDemoOutput;
  TReplay FDemoGame;
  std::uint32_t FDemoSkip = 0;
  std::unique_ptr<TReplayPlayer> FPlayback;
  int FEntry = TGame::FileReplay;
  bool FPaused = false;
  bool FFast = false;
  int FFrames = 0;
  int FCursor = -1;
  // Bit I: entry I of the shown table has a replay.
  std::uint16_t FMarks = 0;
  std::optional<TGameType> FMarksType;  // none: to be looked up again
};
