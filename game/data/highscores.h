// The high-score tables: ten places per game type, kept in the settings store's record.
// A table is read as it stands (a damaged file may hold any bytes there); it is put in order
// only when a new entry goes in.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "config.h"

inline constexpr std::size_t MaxScoreNameLength = 12;

using TScoreTable = std::array<std::uint8_t, ScoreTableSize>;

// One place of a table as stored: the name's bytes (at most 12, whatever they are), the
// score and the level.
struct TScoreEntry {
  std::string Name;
  std::int32_t Score = 0;
  std::uint8_t Level = 0;
};

// The name every place of a game type's table holds by default ("GAME A", "GAME B").
std::string DefaultScoreName(TGameType GameType);

// Place Index (0 to 9) of Table.
TScoreEntry ReadScoreEntry(const TScoreTable& Table, std::size_t Index);
// Writes place Index: the name (cut to 12 bytes, the rest of the field zero), score, level.
void WriteScoreEntry(TScoreTable& Table, std::size_t Index, const TScoreEntry& Entry);

// A place nobody has taken: the game type's default name with score 0 and level 0.
bool IsEmptyPlace(const TScoreEntry& Entry, TGameType GameType);

// A stored name made safe to show: every byte outside printable ASCII becomes '?'.
std::string PrintableName(const std::string& Stored);

// The name a player typed, as it is kept: only printable ASCII, at most 12 characters,
// spaces at either end dropped; nothing left (or only spaces) gives Default.
std::string CleanScoreName(const std::string& Typed, const std::string& Default);

// The place (0 to 9) that Score would take in Table, or -1 when it takes none: it must be
// above 0 and beat an empty place or the lowest entry; an equal score goes below the older.
int PlaceForScore(const TScoreTable& Table, TGameType GameType, std::int32_t Score);

// Puts the table in order (highest score first, equal scores keeping their order, empty
// places last) and inserts the entry at its place, dropping the last one. Returns the place,
// or -1 (the table untouched) when the score takes none.
int InsertScore(TScoreTable& Table, TGameType GameType, const TScoreEntry& Entry);
