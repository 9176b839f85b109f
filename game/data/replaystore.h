// The replays of the high-score tables' entries: one file per entry in a "replays" folder
// beside the settings file, and an index there that links each entry (game type, place,
// name and score) to its file. The table itself stays in the settings file as it always
// was; the index only follows it. An index that is missing, damaged or foreign links
// nothing: every entry just has no replay.
#pragma once

#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

#include "highscores.h"
#include "replay.h"

// The index's name in the folder, and its bounds.
inline constexpr char ReplayIndexName[] = "index";
inline constexpr std::uint32_t ReplayIndexVersion = 1;
inline constexpr std::size_t MaxReplayIndexSize = 64 * 1024;
inline constexpr char ReplayFileExtension[] = ".kpreplay";

// One line of the index: place Place (0 to 9) of game type Type's table, held by Name with
// Score when the replay File (a plain name in the folder) was linked to it.
struct TReplayIndexRow {
  std::uint8_t Type = 0;
  int Place = 0;
  std::string Name;
  std::int32_t Score = 0;
  std::string File;
  bool operator==(const TReplayIndexRow& O) const {
    return Type == O.Type && Place == O.Place && Name == O.Name && Score == O.Score && File == O.File;
  }
};

// The index's text for Rows (which must hold to what ParseReplayIndex accepts).
std::string FormatReplayIndex(const std::vector<TReplayIndexRow>& Rows);
// Reads an index's text; false (Rows empty) unless every line is in its form and in range:
// the version, the count, one row per entry (at most ten places per game type, no place or
// file twice), the checksum, nothing after it.
bool ParseReplayIndex(const std::string& Text, std::vector<TReplayIndexRow>& Rows);

// A file name the store may make, read or delete: "<letters, digits, '-', '_'>.kpreplay",
// so that no name can lead out of the folder or reach the index.
bool IsReplayFileName(const std::string& Name);

// The readable file name of a game's replay: type, score, name and the local time it ended,
// e.g. "game-a_0012400_ANNA_20261216-101502.kpreplay". The name keeps its letters, digits and
// '-'; anything else becomes '_'.
std::string ReplayFileName(std::uint8_t Type, std::int32_t Score, const std::string& Name, std::time_t When);

// A path in Folder for a file called FileName that nothing takes yet: FileName itself, or
// with "-2", "-3"... before its extension. Empty when none is free.
std::string FreeReplayPath(const std::string& Folder, const std::string& FileName);

class TReplayStore {
 public:
  // Folder: the replays folder (made when the first replay is kept). Empty: keeps nothing,
  // finds nothing.
  explicit TReplayStore(std::string Folder);
  const std::string& Folder() const { return FFolder; }

  // Place Place of game type Type's table has just been taken by the game Replay (Table: that
  // type's table as saved now). Writes Replay as that entry's file, and rewrites the index so
  // that the entries that moved down one place keep their files and the one that fell out of
  // the table loses its file. Rows that no longer match their entry are dropped and their
  // files deleted; the other game type's rows stay as they are. Makes the folder (0700) when
  // it is missing. False, with the reason in Why, when the replay could not be kept (the
  // table is never affected).
  bool Keep(std::uint8_t Type, int Place, const TScoreTable& Table, const TReplay& Replay, std::string& Why);
  bool Keep(std::uint8_t Type, int Place, const TScoreTable& Table, const TReplay& Replay);

  // The path of the replay file linked to place Place of Table, or empty: the index must link
  // that place of that type to the name and score the table holds there now, and the file
  // must be there.
  std::string FileOf(std::uint8_t Type, int Place, const TScoreTable& Table) const;
  // Bit I set when place I of Table has a file linked as FileOf finds it; the index is read
  // once for all ten places.
  std::uint16_t PlacesWithReplays(std::uint8_t Type, const TScoreTable& Table) const;
  // FileOf, then read and checked: a replay of that game type with that entry's score. False
  // when there is none or it does not read cleanly.
  bool Find(std::uint8_t Type, int Place, const TScoreTable& Table, TReplay& Out) const;

  // The index as it reads now (empty when missing or damaged).
  std::vector<TReplayIndexRow> Rows() const;

 private:
  std::string PathOf(const std::string& File) const { return FFolder + "/" + File; }
  // The path of Row's file when Row still names the entry Table holds at its place and the
  // file is there, else empty.
  std::string FileOfRow(const TReplayIndexRow& Row, const TScoreTable& Table) const;
  std::string FFolder;
};
