// The settings and score store: the game type, the sound switch and three tables of ten
// score entries, kept in a 542-byte scrambled file beside the program. Every change is
// saved at once. The store never reports a file error: a failed read gives the defaults,
// a failed write is ignored.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "gametype.h"
#include "score.h"

// The key the settings file is scrambled with. It is part of the file format (a file
// written with one key reads back only with the same key), not a secret.
inline constexpr char ScrambleKey[] = "Kelp&Coral~Tide:Reef#Brine7";
inline constexpr std::size_t ScrambleKeyLength = sizeof(ScrambleKey) - 1;
static_assert(ScrambleKeyLength == 27);

// The record: game type, sound switch, then three tables of ten 18-byte entries
// (name length, 12 name characters, int32 score, uint8 level).
inline constexpr std::size_t ConfigRecordSize = 542;
inline constexpr std::size_t ScoreTableCount = 3;
inline constexpr std::size_t ScoreEntryCount = 10;
inline constexpr std::size_t ScoreEntrySize = 18;
// Where an entry keeps its fields: the name's length, its 12 bytes, the score, the level.
inline constexpr std::size_t ScoreEntryNameLengthAt = 0;
inline constexpr std::size_t ScoreEntryNameAt = 1;
inline constexpr std::size_t ScoreEntryScoreAt = 13;
inline constexpr std::size_t ScoreEntryLevelAt = 17;
static_assert(ScoreEntryNameAt + 12 == ScoreEntryScoreAt && ScoreEntryScoreAt + 4 == ScoreEntryLevelAt &&
              ScoreEntryLevelAt + 1 == ScoreEntrySize);
inline constexpr std::size_t ScoreTableSize = ScoreEntryCount * ScoreEntrySize;
inline constexpr std::size_t ScoreTablesOffset = 2;
inline constexpr std::uint8_t MaxLevel = 3;

using TConfigRecord = std::array<std::uint8_t, ConfigRecordSize>;

class TGameConfig {
 public:
  // Reads the file when it exists; otherwise puts in the defaults and writes the file. An
  // empty path keeps nothing: the defaults, and saves that write nothing.
  explicit TGameConfig(const std::string& SettingsPath);

  TGameType GetGameType() const { return GameTypeOfByte(FData[0]); }
  void ToggleGameType();
  std::uint8_t GetSound() const { return FData[1]; }
  // Sound on and off; stays off while no sound device is available.
  void ToggleSound();
  // Whether this run has a sound device (not kept in the file): true until start-up or a
  // device that goes away says otherwise.
  bool SoundAvailable() const { return FSoundAvailable; }
  void SetSoundAvailable(bool Available) { FSoundAvailable = Available; }
  void SetSound(std::uint8_t Value);

  void Load();
  void Save();
  void SetDefaults();
  void ClampScores();
  // Combines the record with the key; applying it twice restores the record.
  void Scramble();

  // The score table of game type GameType as it stands in memory, and its replacement,
  // which is saved at once. The third table is never read or written here.
  std::array<std::uint8_t, ScoreTableSize> GetScoreTable(TGameType GameType) const;
  void SetScoreTable(TGameType GameType, const std::array<std::uint8_t, ScoreTableSize>& Table);

  // The plain record as it stands in memory.
  const TConfigRecord& Data() const { return FData; }
  const std::string& SettingsPath() const { return FSettingsPath; }

 private:
  void NormaliseSwitches();
  // Writes the scrambled record to Fd; memory keeps the plain record.
  bool WriteRecord(int Fd);
  // Deletes the new file a save that was cut off left beside the settings file.
  void RemoveLeftover();
  std::string FSettingsPath;
  TConfigRecord FData{};
  bool FSoundAvailable = true;
};

// The name every entry of game type GameType's score table gets by default ("GAME A",
// "GAME B"; Game A's for anything but 1).
const char* DefaultTableName(TGameType GameType);

// The font face of the panels' text.
extern const std::string PanelFontName;
