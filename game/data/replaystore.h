// The replays of the high-score tables' entries: one file per entry in a "replays" folder
// beside the settings file, and an index there that links each entry (game type, place,
// name and score) to its file. The table itself stays in the settings file as it always
// was; the index only follows it. An index that is missing, damaged or foreign links
// nothing until the game mends it at its next start.
#pragma once

#include <array>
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
  TGameType Type = TGameType::GameA;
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
std::string ReplayFileName(TGameType Type, std::int32_t Score, const std::string& Name, std::time_t When);

// A path in Folder for a file called FileName that nothing takes yet: FileName itself, or
// with "-2", "-3"... before its extension. Empty when none is free.
std::string FreeReplayPath(const std::string& Folder, const std::string& FileName);

class TReplayStore {
 public:
  // Folder: the replays folder (made when the first replay is kept). Empty: keeps nothing,
  // finds nothing.
  explicit TReplayStore(std::string Folder);
  const std::string& Folder() const { return FFolder; }

  // The index's rows stand for games, not places: a row belongs to the entry of its game
  // type with its name and score whose file recorded that type, score and the entry's level,
  // wherever the table holds that entry now: at the row's place or below, since an entry only
  // moves down, and equal entries keep their order. So a table that changed while the index
  // did not (a replay that could not be kept, a program killed before its index was written,
  // another player's game on a shared settings file) keeps every entry's replay. A game has certainly left
  // its table when all ten places are taken by entries of its score or more: only then is its file deleted. A
  // table that lost a game some other way (a settings file replaced or reset) leaves the file in the folder,
  // where it finds its entry again if that comes back.

  // Place Place of game type Type's table has just been taken by the game Replay (Table: that
  // type's table as saved now). Writes Replay as that entry's file and rewrites the index so
  // that every entry keeps its file, deleting the files of the games that have left the
  // table; the other game type's rows stay as they are. Makes the folder (0700) when it is
  // missing. False, with the reason in Why, when the replay could not be kept (the table is
  // never affected); an index written by a newer version of the game, or one that cannot be
  // read, is left alone with every file.
  bool Keep(TGameType Type, int Place, const TScoreTable& Table, const TReplay& Replay, std::string& Why);
  bool Keep(TGameType Type, int Place, const TScoreTable& Table, const TReplay& Replay);
  // Place Place of Type's table has just been taken by a game that has no replay: the index
  // follows the table all the same, as Keep's does.
  void Follow(TGameType Type, int Place, const TScoreTable& Table);
  // At start, with both tables as read: removes what writes cut off left behind (new files
  // that never took their names), and brings the index up to the tables: rows to their
  // entries' places, a file the index does not name back to its entry when the entry is
  // still there without one (by the game type, score and name its file's name and header
  // hold), and the files of games that have left the tables deleted. Makes nothing when the
  // folder is missing.
  void Tidy(const TScoreTable& GameA, const TScoreTable& GameB);

  // The path of the replay file of the entry at place Place of Table, or empty when it has
  // none: the index must have a row for that entry's game, and its file must be there.
  std::string FileOf(TGameType Type, int Place, const TScoreTable& Table) const;
  // Bit I set when place I of Table has a file as FileOf finds it; the index is read once for
  // all ten places.
  std::uint16_t PlacesWithReplays(TGameType Type, const TScoreTable& Table) const;
  // FileOf, then read and checked: a replay of that game type with that entry's score. False
  // when there is none or it does not read cleanly.
  bool Find(TGameType Type, int Place, const TScoreTable& Table, TReplay& Out) const;

  // The index as it reads now (empty when missing or damaged).
  std::vector<TReplayIndexRow> Rows() const;

 private:
  enum class TIndexState { Missing, Read, Damaged, Newer, Unreadable };
  struct TIndex {
    TIndexState State = TIndexState::Missing;
    std::vector<TReplayIndexRow> Rows;
  };
  using TPlaceRows = std::array<int, ScoreEntryCount>;

  std::string PathOf(const std::string& File) const { return FFolder + "/" + File; }
  TIndex ReadIndex() const;
  // Whether Row's file is there and recorded a game of Row's type and score; Level (when
  // given) takes the level the game ended on.
  bool RecordsItsGame(const TReplayIndexRow& Row, std::uint8_t* Level = nullptr) const;
  // For each place of Table but Skip, the row of Rows that stands for its game, or -1.
  TPlaceRows PairRows(TGameType Type, const TScoreTable& Table, const std::vector<TReplayIndexRow>& Rows,
                      int Skip) const;
  // Brings Rows of game type Type up to Table (Skip: a place whose game has no file yet),
  // adding the files Doomed that may go once the new index is written.
  void Reconcile(TGameType Type, const TScoreTable& Table, int Skip, std::vector<TReplayIndexRow>& Rows,
                 std::vector<std::string>& Doomed) const;
  // Writes Rows as the index when they differ from Index's (or it was damaged), then deletes
  // Doomed; false, with Why, when the index could not be written (nothing is deleted then).
  bool Commit(const TIndex& Index, std::vector<TReplayIndexRow> Rows, const std::vector<std::string>& Doomed,
              std::string& Why) const;
  // Deletes the new files cut-off writes left in the folder.
  void RemoveLeftovers() const;
  std::string FFolder;
};
