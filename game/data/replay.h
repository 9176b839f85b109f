// A recorded game: where it started and the commands it received, frame by frame. The game
// is deterministic, so these few kilobytes play the whole game again. The file form is
// versioned and checksummed; a reader refuses anything damaged, of a newer version, or with
// counts out of bounds, and says why in one line.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "gametype.h"

// The version this program writes; files of a newer one are refused.
inline constexpr std::uint16_t ReplayFormatVersion = 1;

// What happened to the game at a frame.
enum class TReplayCommand : std::uint8_t {
  Key = 1,     // a game key moved the falling piece; Value: the key (1 Left, 2 Right, 3 Up, 4 Down, 5 Space)
  Pause = 2,   // the game paused (F2, the pause button, a lost focus, a window or question opened)
  Resume = 3,  // the game went on
  Focus = 4,   // the program lost (Value 0) or got back (Value 1) the focus
  Answer = 5,  // a question asked during the game was answered: Value 1 yes, 0 no
};
// The values of TReplayCommand::Key.
inline constexpr std::uint8_t ReplayKeyLeft = 1;
inline constexpr std::uint8_t ReplayKeyRight = 2;
inline constexpr std::uint8_t ReplayKeyUp = 3;
inline constexpr std::uint8_t ReplayKeyDown = 4;
inline constexpr std::uint8_t ReplayKeySpace = 5;
inline constexpr std::uint8_t ReplayLastKey = ReplayKeySpace;

struct TReplayEvent {
  // Frames of the game run before the command came (0: before its first frame).
  std::uint32_t Frame = 0;
  TReplayCommand Command = TReplayCommand::Key;
  std::uint8_t Value = 0;
  bool operator==(const TReplayEvent& O) const {
    return Frame == O.Frame && Command == O.Command && Value == O.Value;
  }
};

// How the recorded game ended.
enum class TReplayEnding : std::uint8_t {
  GameOver = 1,
  Win = 2,
  Reset = 3,  // reset, or restarted as the other game type
};

struct TReplay {
  TGameType GameType = TGameType::GameA;
  // The random generator's seed as the game started, before the held piece was thrown away.
  std::uint32_t Seed = 0;
  std::vector<TReplayEvent> Events;  // in frame order
  // The game's end, for a reader to check a playback against.
  TReplayEnding Ending = TReplayEnding::GameOver;
  std::int32_t FinalScore = 0;
  std::uint8_t FinalLevel = 1;
  std::uint32_t FrameCount = 0;
};

// Bounds a reader holds a file to (a real game stays far inside them).
inline constexpr std::uint32_t MaxReplayFrames = 30u * 60 * 60 * 24;  // a day of frames
inline constexpr std::uint32_t MaxReplayEvents = 1000000;
inline constexpr std::size_t MaxReplayFileSize = 8u * 1024 * 1024;

// The file's bytes.
std::string EncodeReplay(const TReplay& Replay);
// Reads a file's bytes into Out; false (Out unspecified) with a one-line reason in Why.
bool DecodeReplay(const std::string& Bytes, TReplay& Out, std::string& Why);
// Reads the file at Path (at most MaxReplayFileSize bytes, a plain file only).
bool ReadReplayFile(const std::string& Path, TReplay& Out, std::string& Why);
// Reads no more than the header of the file at Path: the game type, how it ended, the seed,
// score, level and frame count, each in range (Out's events stay empty). The events and the
// checksum are not looked at: ReadReplayFile checks them before a game is played.
bool ReadReplayHeader(const std::string& Path, TReplay& Out, std::string& Why);
// Writes the file at Path atomically (a new file beside it takes the name once whole).
bool WriteReplayFile(const std::string& Path, const TReplay& Replay, std::string& Why);

// The file helpers the replays and their folder's index share. The reasons name the file as
// What ("replay file").
// Reads the whole of the plain file at Path (a link to one is followed), at most MaxSize bytes;
// anything else (a folder, a pipe, a device) is refused without blocking.
bool ReadWholeFile(const std::string& Path, const std::string& What, std::size_t MaxSize, std::string& Out,
                   std::string& Why);
// Writes Bytes to Path + ".new", made anew (never through a link), puts it on disk and then
// gives it Path's name; on failure the new file is gone and Path is as it was.
bool WriteFileAtomically(const std::string& Path, const std::string& What, const std::string& Bytes,
                         std::string& Why);
