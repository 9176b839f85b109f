/*
 * Converts between the packed places of a score table and score entries, tidies names for storing
 * or showing, and ranks new scores. InsertScore asks PlaceForScore for the rank, puts the stored
 * places in order, then writes the new entry at that rank. Everything works on the table passed
 * in, so a caller that wants a change kept has to store the table itself.
 */
#include "highscores.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "byteorder.h"

namespace {

bool Printable(unsigned char C) { return C >= 0x20 && C <= 0x7E; }

}  // namespace

std::string DefaultScoreName(TGameType GameType) { return DefaultTableName(GameType); }

// Index is not checked and must be below ScoreEntryCount.
TScoreEntry ReadScoreEntry(const TScoreTable& Table, std::size_t Index) {
  const std::uint8_t* P = Table.data() + Index * ScoreEntrySize;
  TScoreEntry E;
  // A length beyond the field is read as the whole field.
  const std::size_t Len = std::min<std::size_t>(P[ScoreEntryNameLengthAt], MaxScoreNameLength);
  E.Name.assign(reinterpret_cast<const char*>(P + ScoreEntryNameAt), Len);
  E.Score = std::int32_t(GetLE32(P + ScoreEntryScoreAt));
  E.Level = P[ScoreEntryLevelAt];
  return E;
}

void WriteScoreEntry(TScoreTable& Table, std::size_t Index, const TScoreEntry& Entry) {
  std::uint8_t* P = Table.data() + Index * ScoreEntrySize;
  const std::size_t Len = std::min(Entry.Name.size(), MaxScoreNameLength);
  // Zeroing the whole place first keeps the tail of a longer old name out of the file.
  std::memset(P, 0, ScoreEntrySize);
  P[ScoreEntryNameLengthAt] = std::uint8_t(Len);
  std::memcpy(P + ScoreEntryNameAt, Entry.Name.data(), Len);
  SetLE32(P + ScoreEntryScoreAt, std::uint32_t(Entry.Score));
  P[ScoreEntryLevelAt] = Entry.Level;
}

// All three fields must match: a zero score under another name still counts as an entry.
bool IsEmptyPlace(const TScoreEntry& Entry, TGameType GameType) {
  return Entry.Score == 0 && Entry.Level == 0 && Entry.Name == DefaultScoreName(GameType);
}

std::string PrintableName(const std::string& Stored) {
  std::string Out = Stored;
  // Replacing byte for byte keeps the length, whereas CleanScoreName drops such bytes.
  for (char& C : Out)
    if (!Printable(static_cast<unsigned char>(C))) C = '?';
  return Out;
}

std::string CleanScoreName(const std::string& Typed, const std::string& Default) {
  std::string Name;
  for (char C : Typed)
    if (Printable(static_cast<unsigned char>(C))) Name += C;
  const std::size_t First = Name.find_first_not_of(' ');
  if (First == std::string::npos) return Default.substr(0, MaxScoreNameLength);
  Name = Name.substr(First, Name.find_last_not_of(' ') - First + 1);
  if (Name.size() > MaxScoreNameLength) {
    Name.resize(MaxScoreNameLength);
    // The cut can leave a space at the end: with a limit of 12, "Captain Red Fish" becomes
    // "Captain Red " and then "Captain Red".
    Name.erase(Name.find_last_not_of(' ') + 1);
  }
  return Name;
}

int PlaceForScore(const TScoreTable& Table, TGameType GameType, std::int32_t Score) {
  if (Score <= 0) return -1;
  // Entries with the same score or more stay above the new one; empty places do not count.
  int Above = 0;
  for (std::size_t I = 0; I < ScoreEntryCount; ++I) {
    const TScoreEntry E = ReadScoreEntry(Table, I);
    if (!IsEmptyPlace(E, GameType) && E.Score >= Score) ++Above;
  }
  // The count is the new rank from 0: against 500, 300 and 300, a new 300 gets 3. Ten entries at
  // least as good leave no room.
  return Above < int(ScoreEntryCount) ? Above : -1;
}

int InsertScore(TScoreTable& Table, TGameType GameType, const TScoreEntry& Entry) {
  const int Place = PlaceForScore(Table, GameType, Entry.Score);
  if (Place < 0) return -1;
  // Whole stored places are moved, so a damaged name keeps its bytes as they were.
  struct TRow {
    std::array<std::uint8_t, ScoreEntrySize> Bytes;
    std::int32_t Score;
    bool Empty;
  };
  std::vector<TRow> Rows;
  for (std::size_t I = 0; I < ScoreEntryCount; ++I) {
    TRow R;
    std::memcpy(R.Bytes.data(), Table.data() + I * ScoreEntrySize, ScoreEntrySize);
    const TScoreEntry E = ReadScoreEntry(Table, I);
    R.Score = E.Score;
    R.Empty = IsEmptyPlace(E, GameType);
    Rows.push_back(R);
  }
  // The rank is a count, so it is a valid index only once entries run from highest to lowest with
  // empty places last. Stability keeps equal scores in their stored order.
  std::stable_sort(Rows.begin(), Rows.end(), [](const TRow& A, const TRow& B) {
    if (A.Empty != B.Empty) return B.Empty;
    return !A.Empty && A.Score > B.Score;
  });
  TRow New{};
  New.Score = Entry.Score;
  Rows.insert(Rows.begin() + Place, New);
  // Place is at most 9, so the row dropped is never the new one.
  Rows.pop_back();
  for (std::size_t I = 0; I < ScoreEntryCount; ++I)
    std::memcpy(Table.data() + I * ScoreEntrySize, Rows[I].Bytes.data(), ScoreEntrySize);
  WriteScoreEntry(Table, std::size_t(Place), Entry);
  return Place;
}
