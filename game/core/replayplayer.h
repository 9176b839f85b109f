// Plays a recorded game again: a game of its own, started from the recorded seed and given
// the recorded commands at their frames. Its effects and music go to the output it is given
// (as the player's sound setting allows); it asks nothing, opens nothing and keeps no score.
// The replayed game has its own random generator, so the game around it draws the same
// numbers as without it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "game.h"
#include "replay.h"

class TGameConfig;

// Plays Replay through unseen and unheard; false (with Why) when it does not end as recorded.
bool CheckReplay(const TReplay& Replay, const TPictureLooks& Looks, std::string& Why);

// An output that shows and sounds nothing; the program always goes on.
class TQuietOutput : public IGameOutput {
 public:
  void PlaySound(const std::string&, bool) override {}
  void PlayMusic(const std::string&) override {}
  void SoundSwitched(bool) override {}
  bool Continuing() const override { return true; }
  void NameWanted() override {}
};

class TReplayPlayer : private TQuietOutput {
 public:
  // Looks: the pack's pictures (outliving the player); Output: where effects and music go;
  // Sound: the player's sound switch (0 off, 1 on); Tables: when given, the settings whose
  // high-score tables the replayed game sees (copied; the player writes nothing). Starts the
  // recorded game.
  TReplayPlayer(const TReplay& Replay, const TPictureLooks& Looks, IGameOutput& Output, std::uint8_t Sound,
                const TGameConfig* Tables = nullptr);
  ~TReplayPlayer() override;
  TReplayPlayer(const TReplayPlayer&) = delete;
  TReplayPlayer& operator=(const TReplayPlayer&) = delete;

  // One frame: the commands recorded before it, then the frame. Once the game has ended it
  // goes on for a short while (the game-over sequence), then Done.
  void Step();
  // The recorded game has come to its end.
  bool Ended() const { return FEnded; }
  // Ended, and the short while after it has passed.
  bool Done() const { return FEnded && FAfterEnd >= AfterEndFrames; }
  // Ended as recorded: same ending, final score, level and frame count.
  bool Matches() const { return FMatches; }
  // Why it does not match (empty while it does).
  std::string Mismatch() const;
  // The frames of the game played so far.
  std::uint32_t Frame() const { return FGame->GameFrame(); }
  const TGame& Game() const { return *FGame; }
  const TReplay& Replay() const { return FReplay; }
  // Whether the playback asked for music (the title's must come back after it).
  bool PlayedMusic() const { return FPlayedMusic; }
  // The sound switch, as the player turns it during the playback.
  void SetSound(std::uint8_t Sound);

  // Frames shown after the end before Done: the board greying and "game over".
  static constexpr int AfterEndFrames = 75;

 private:
  // The recorded game's output: effects and music pass on; questions, windows and names
  // never come (the playback gives no command that asks).
  void PlaySound(const std::string& Name, bool Restart) override;
  void PlayMusic(const std::string& Name) override;
  void GameRecorded(const TReplay& Replay) override;

  void Finish(const TReplay& Played);

  TReplay FReplay;
  IGameOutput& FOutput;
  std::unique_ptr<TGameConfig> FConfig;
  std::unique_ptr<TGame> FGame;
  std::size_t FNext = 0;
  bool FEnded = false;
  bool FMatches = false;
  bool FOverran = false;
  int FAfterEnd = 0;
  bool FPlayedMusic = false;
  TReplayEnding FPlayedEnding = TReplayEnding::GameOver;
  std::int32_t FPlayedScore = 0;
  std::uint8_t FPlayedLevel = 0;
  std::uint32_t FPlayedFrames = 0;
};
