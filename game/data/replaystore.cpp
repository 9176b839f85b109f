// The replays folder: its text index (one escaped line per kept replay, with the entry it
// belongs to and a check of its text), replay file names, and keeping ten replays per game
// type in step with the ten entries of its score table as new games push older ones out.
// A damaged or crafted index keeps nothing and touches no file; files the game did not make
// are never removed.
#include "replaystore.h"

#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <utility>

#include "sysio.h"

// The index is a short text file:
//   kelporan replay index 1
//   entries 2
//   0 1 12400 game-a_0012400_ANNA_20261216-101502.kpreplay ANNA
//   1 3 900 game-b_0000900_BO_20261217-090000.kpreplay BO
//   crc32 0badf00d
// A row is the game type (0 Game A, 1 Game B), the place (1 to 10), the score, the replay's
// file and, to the end of the line, the name as the table stores it, with '%' and every
// byte outside printable ASCII written as %XX. The last line is the CRC-32 of every byte
// before it, in eight lower-case hex digits.

namespace {

constexpr char IndexHeading[] = "kelporan replay index ";
constexpr char CountHeading[] = "entries ";
constexpr char CrcHeading[] = "crc32 ";
constexpr std::size_t MaxRows = 2 * ScoreEntryCount;
constexpr std::size_t MaxFileNameLength = 128;
// How many "-N" endings a taken file name may get before the store gives up.
constexpr int MaxNameCounter = 1000;

std::uint32_t TextCrc(const std::string& Text, std::size_t Length) {
  return std::uint32_t(
      crc32(crc32(0L, Z_NULL, 0), reinterpret_cast<const Bytef*>(Text.data()), uInt(Length)));
}

std::string Hex8(std::uint32_t V) {
  char Buf[9];
  std::snprintf(Buf, sizeof Buf, "%08x", V);
  return Buf;
}

bool NeedsEscape(unsigned char C) { return C < 0x20 || C > 0x7E || C == '%'; }

std::string EscapeName(const std::string& Name) {
  static const char Digits[] = "0123456789ABCDEF";
  std::string Out;
  for (char Ch : Name) {
    const auto C = static_cast<unsigned char>(Ch);
    if (NeedsEscape(C)) {
      Out += '%';
      Out += Digits[C >> 4];
      Out += Digits[C & 15];
    } else {
      Out += Ch;
    }
  }
  return Out;
}

int HexDigit(char C) {
  if (C >= '0' && C <= '9') return C - '0';
  if (C >= 'A' && C <= 'F') return C - 'A' + 10;
  return -1;
}

// The name as written by EscapeName and nothing else: upper-case escapes, only of the bytes
// that need one.
bool UnescapeName(const std::string& Text, std::string& Name) {
  Name.clear();
  for (std::size_t I = 0; I < Text.size(); ++I) {
    const auto C = static_cast<unsigned char>(Text[I]);
    if (C != '%') {
      if (NeedsEscape(C)) return false;
      Name += Text[I];
      continue;
    }
    if (I + 2 >= Text.size()) return false;
    const int Hi = HexDigit(Text[I + 1]), Lo = HexDigit(Text[I + 2]);
    if (Hi < 0 || Lo < 0) return false;
    const auto Byte = static_cast<unsigned char>(Hi * 16 + Lo);
    if (!NeedsEscape(Byte)) return false;
    Name += char(Byte);
    I += 2;
  }
  return Name.size() <= MaxScoreNameLength;
}

// A decimal number in its plain form (no sign, no leading zero) of at most Max.
bool ParseNumber(const std::string& Text, std::uint32_t Max, std::uint32_t& Out) {
  if (Text.empty() || Text.size() > 10 || (Text.size() > 1 && Text[0] == '0')) return false;
  std::uint64_t V = 0;
  for (char C : Text) {
    if (C < '0' || C > '9') return false;
    V = V * 10 + std::uint64_t(C - '0');
  }
  if (V > Max) return false;
  Out = std::uint32_t(V);
  return true;
}

bool ParseRow(const std::string& Line, TReplayIndexRow& Row) {
  // Four fields each ended by one space, then the name to the end of the line.
  std::string Fields[4];
  std::size_t Pos = 0;
  for (std::string& F : Fields) {
    const std::size_t Space = Line.find(' ', Pos);
    if (Space == std::string::npos) return false;
    F = Line.substr(Pos, Space - Pos);
    Pos = Space + 1;
  }
  std::uint32_t Type = 0, Place = 0, Score = 0;
  if (!ParseNumber(Fields[0], 1, Type) || !ParseNumber(Fields[1], ScoreEntryCount, Place) || Place < 1 ||
      !ParseNumber(Fields[2], std::uint32_t(MaxScore), Score) || !IsReplayFileName(Fields[3]) ||
      !UnescapeName(Line.substr(Pos), Row.Name))
    return false;
  Row.Type = GameTypeOfByte(std::uint8_t(Type));
  Row.Place = int(Place) - 1;
  Row.Score = std::int32_t(Score);
  Row.File = Fields[3];
  return true;
}

bool IsDirectory(const std::string& Path) {
  kpio::FileInfo St;
  return kpio::stat(Path.c_str(), &St) == 0 && S_ISDIR(St.st_mode);
}

// A file of the store's own making: a plain file (no link) of the folder.
bool IsOwnFile(const std::string& Path) {
  kpio::FileInfo St;
  return kpio::lstat(Path.c_str(), &St) == 0 && S_ISREG(St.st_mode);
}

// What a replay's file name says of its game: "game-a_0012400_ANNA_20261216-101502.kpreplay",
// maybe with "-2", "-3"... before the extension.
struct TNamedGame {
  TGameType Type = TGameType::GameA;
  std::int32_t Score = 0;
  std::string Word;   // the name as the file name has it
  std::string Order;  // the time and the counter, in the order the files were made
};

bool AllDigits(const std::string& Text, std::size_t From, std::size_t Count) {
  if (From + Count > Text.size()) return false;
  for (std::size_t I = From; I < From + Count; ++I)
    if (Text[I] < '0' || Text[I] > '9') return false;
  return true;
}

bool ParseReplayFileName(const std::string& File, TNamedGame& Game) {
  if (!IsReplayFileName(File)) return false;
  const std::string Stem = File.substr(0, File.size() - std::strlen(ReplayFileExtension));
  if (Stem.compare(0, 7, "game-a_") == 0)
    Game.Type = TGameType::GameA;
  else if (Stem.compare(0, 7, "game-b_") == 0)
    Game.Type = TGameType::GameB;
  else
    return false;
  const std::size_t ScoreEnd = Stem.find('_', 7);
  const std::size_t StampAt = Stem.rfind('_');
  if (ScoreEnd == std::string::npos || ScoreEnd - 7 < 7 || ScoreEnd - 7 > 9 ||
      !AllDigits(Stem, 7, ScoreEnd - 7) || StampAt <= ScoreEnd + 1)
    return false;
  Game.Score = std::int32_t(std::stol(Stem.substr(7, ScoreEnd - 7)));
  if (Game.Score > MaxScore) return false;
  Game.Word = Stem.substr(ScoreEnd + 1, StampAt - ScoreEnd - 1);
  // The time "YYYYMMDD-HHMMSS", then maybe the counter.
  const std::string Tail = Stem.substr(StampAt + 1);
  if (Tail.size() < 15 || !AllDigits(Tail, 0, 8) || Tail[8] != '-' || !AllDigits(Tail, 9, 6)) return false;
  std::string Counter = "1";
  if (Tail.size() > 15) {
    if (Tail.size() < 17 || Tail.size() > 15 + 1 + 4 || Tail[15] != '-' ||
        !AllDigits(Tail, 16, Tail.size() - 16) || Tail[16] == '0')
      return false;
    Counter = Tail.substr(16);
  }
  Game.Order = Tail.substr(0, 15) + std::string(4 - Counter.size(), '0') + Counter;
  return true;
}

// A game of Score cannot be in Table any more once it has left: only a game that beats the
// lowest entry goes in, so then all ten places hold entries of its score or more, and do
// from then on. A table with room, or a lower entry, lost it some other way.
bool CertainlyLeft(TGameType Type, std::int32_t Score, const TScoreTable& Table) {
  for (std::size_t I = 0; I < ScoreEntryCount; ++I) {
    const TScoreEntry Entry = ReadScoreEntry(Table, I);
    if (IsEmptyPlace(Entry, Type) || Entry.Score < Score) return false;
  }
  return true;
}

// The name as a replay's file name has it.
std::string FileWord(const std::string& Name) {
  std::string Safe;
  for (char C : Name)
    Safe += (C >= 'A' && C <= 'Z') || (C >= 'a' && C <= 'z') || (C >= '0' && C <= '9') || C == '-' ? C : '_';
  return Safe.empty() ? "noname" : Safe;
}

bool IsNewerIndex(const std::string& Text) {
  const std::size_t Length = std::strlen(IndexHeading);
  if (Text.compare(0, Length, IndexHeading) != 0) return false;
  const std::size_t End = Text.find('\n');
  std::uint32_t Version = 0;
  return End != std::string::npos && ParseNumber(Text.substr(Length, End - Length), 0xFFFFFFFFu, Version) &&
         Version > ReplayIndexVersion;
}

bool NameTaken(const std::string& Folder, const std::string& Name, const std::vector<TReplayIndexRow>& Rows) {
  for (const TReplayIndexRow& R : Rows)
    if (R.File == Name) return true;
  kpio::FileInfo St;
  return kpio::lstat((Folder + "/" + Name).c_str(), &St) == 0 || errno != ENOENT;
}

// FileName, or FileName with "-N" before its extension, whichever is first free in Folder
// and named by no row; empty when none is.
std::string FreeName(const std::string& Folder, const std::string& FileName,
                     const std::vector<TReplayIndexRow>& Rows) {
  const std::size_t Dot = FileName.rfind('.');
  const std::string Stem = FileName.substr(0, Dot);
  const std::string Extension = Dot == std::string::npos ? "" : FileName.substr(Dot);
  for (int N = 1; N <= MaxNameCounter; ++N) {
    const std::string Name = N == 1 ? FileName : Stem + "-" + std::to_string(N) + Extension;
    if (!NameTaken(Folder, Name, Rows)) return Name;
  }
  return "";
}

}  // namespace

std::string FormatReplayIndex(const std::vector<TReplayIndexRow>& Rows) {
  std::string Text = IndexHeading + std::to_string(ReplayIndexVersion) + "\n";
  Text += CountHeading + std::to_string(Rows.size()) + "\n";
  for (const TReplayIndexRow& R : Rows)
    Text += std::to_string(GameTypeByte(R.Type)) + " " + std::to_string(R.Place + 1) + " " +
            std::to_string(R.Score) + " " + R.File + " " + EscapeName(R.Name) + "\n";
  Text += CrcHeading + Hex8(TextCrc(Text, Text.size())) + "\n";
  return Text;
}

bool ParseReplayIndex(const std::string& Text, std::vector<TReplayIndexRow>& Rows) {
  Rows.clear();
  if (Text.size() > MaxReplayIndexSize || Text.empty() || Text.back() != '\n') return false;
  std::vector<std::string> Lines;
  for (std::size_t Pos = 0; Pos < Text.size();) {
    const std::size_t End = Text.find('\n', Pos);
    Lines.push_back(Text.substr(Pos, End - Pos));
    Pos = End + 1;
  }
  if (Lines.size() < 3 || Lines[0] != IndexHeading + std::to_string(ReplayIndexVersion)) return false;
  // The checksum line closes the file and covers everything before it.
  const std::string& CrcLine = Lines.back();
  if (CrcLine.size() != std::strlen(CrcHeading) + 8 ||
      CrcLine.compare(0, std::strlen(CrcHeading), CrcHeading) != 0 ||
      CrcLine.substr(std::strlen(CrcHeading)) != Hex8(TextCrc(Text, Text.size() - CrcLine.size() - 1)))
    return false;
  std::uint32_t Count = 0;
  if (Lines[1].compare(0, std::strlen(CountHeading), CountHeading) != 0 ||
      !ParseNumber(Lines[1].substr(std::strlen(CountHeading)), MaxRows, Count) || Lines.size() != Count + 3)
    return false;
  std::vector<TReplayIndexRow> Read;
  for (std::uint32_t I = 0; I < Count; ++I) {
    TReplayIndexRow Row;
    if (!ParseRow(Lines[2 + I], Row)) return false;
    for (const TReplayIndexRow& Other : Read)
      if ((Other.Type == Row.Type && Other.Place == Row.Place) || Other.File == Row.File) return false;
    Read.push_back(std::move(Row));
  }
  Rows = std::move(Read);
  return true;
}

bool IsReplayFileName(const std::string& Name) {
  const std::size_t ExtLength = std::strlen(ReplayFileExtension);
  if (Name.size() <= ExtLength || Name.size() > MaxFileNameLength ||
      Name.compare(Name.size() - ExtLength, ExtLength, ReplayFileExtension) != 0)
    return false;
  for (std::size_t I = 0; I < Name.size() - ExtLength; ++I) {
    const char C = Name[I];
    if (!((C >= 'A' && C <= 'Z') || (C >= 'a' && C <= 'z') || (C >= '0' && C <= '9') || C == '-' || C == '_'))
      return false;
  }
  return true;
}

std::string ReplayFileName(TGameType Type, std::int32_t Score, const std::string& Name, std::time_t When) {
  const std::string Safe = FileWord(Name);
  char Score7[16];
  std::snprintf(Score7, sizeof Score7, "%07d", int(std::clamp<std::int32_t>(Score, 0, MaxScore)));
  char Stamp[32] = "00000000-000000";
  std::tm Local{};
  if (::localtime_r(&When, &Local)) std::strftime(Stamp, sizeof Stamp, "%Y%m%d-%H%M%S", &Local);
  return std::string(Type == TGameType::GameB ? "game-b" : "game-a") + "_" + Score7 + "_" + Safe + "_" +
         Stamp + ReplayFileExtension;
}

std::string FreeReplayPath(const std::string& Folder, const std::string& FileName) {
  const std::string Name = FreeName(Folder, FileName, {});
  return Name.empty() ? "" : Folder + "/" + Name;
}

TReplayStore::TReplayStore(std::string Folder) : FFolder(std::move(Folder)) {}

TReplayStore::TIndex TReplayStore::ReadIndex() const {
  TIndex Index;
  if (FFolder.empty()) return Index;
  const std::string Path = PathOf(ReplayIndexName);
  kpio::FileInfo St;
  if (kpio::lstat(Path.c_str(), &St) != 0) {
    Index.State = errno == ENOENT ? TIndexState::Missing : TIndexState::Unreadable;
    return Index;
  }
  std::string Text, Why;
  if (!ReadWholeFile(Path, "replay index", MaxReplayIndexSize, Text, Why)) {
    // A file of an index's size that could not be read (no right to, a failing disk) may be
    // whole: it is left alone. Anything else there (a folder, a pipe, a huge file, a link to
    // nothing) is no index.
    kpio::FileInfo Target;
    const bool MaybeWhole = kpio::stat(Path.c_str(), &Target) == 0 && S_ISREG(Target.st_mode) &&
                            std::uint64_t(Target.st_size) <= MaxReplayIndexSize;
    Index.State = MaybeWhole ? TIndexState::Unreadable : TIndexState::Damaged;
    return Index;
  }
  if (ParseReplayIndex(Text, Index.Rows))
    Index.State = TIndexState::Read;
  else
    Index.State = IsNewerIndex(Text) ? TIndexState::Newer : TIndexState::Damaged;
  return Index;
}

std::vector<TReplayIndexRow> TReplayStore::Rows() const { return ReadIndex().Rows; }

bool TReplayStore::RecordsItsGame(const TReplayIndexRow& Row, std::uint8_t* Level) const {
  TReplay Header;
  std::string Why;
  if (!ReadReplayHeader(PathOf(Row.File), Header, Why) || Header.GameType != Row.Type ||
      Header.FinalScore != Row.Score)
    return false;
  if (Level) *Level = Header.FinalLevel;
  return true;
}

TReplayStore::TPlaceRows TReplayStore::PairRows(TGameType Type, const TScoreTable& Table,
                                                const std::vector<TReplayIndexRow>& Rows, int Skip) const {
  TPlaceRows Of;
  Of.fill(-1);
  // The rows of this type whose files hold their games, in the order of the places they
  // were written at. An entry only ever moves down its table (new entries go in above it or
  // below, and only the last place leaves), and equal entries keep their order: each row
  // takes the first entry of its game at its place or below that no row before it took.
  struct TLive {
    std::size_t Row;
    std::uint8_t Level;
  };
  std::vector<TLive> Live;
  for (std::size_t K = 0; K < Rows.size(); ++K) {
    std::uint8_t Level = 0;
    if (Rows[K].Type == Type && RecordsItsGame(Rows[K], &Level)) Live.push_back({K, Level});
  }
  std::stable_sort(Live.begin(), Live.end(),
                   [&](const TLive& A, const TLive& B) { return Rows[A.Row].Place < Rows[B.Row].Place; });
  for (const TLive& L : Live) {
    const TReplayIndexRow& Row = Rows[L.Row];
    for (int Place = Row.Place; Place < int(ScoreEntryCount); ++Place) {
      const TScoreEntry Entry = ReadScoreEntry(Table, std::size_t(Place));
      if (Place == Skip || Of[std::size_t(Place)] >= 0 || IsEmptyPlace(Entry, Type) ||
          Row.Name != Entry.Name || Row.Score != Entry.Score || L.Level != Entry.Level)
        continue;
      Of[std::size_t(Place)] = int(L.Row);
      break;
    }
  }
  return Of;
}

void TReplayStore::Reconcile(TGameType Type, const TScoreTable& Table, int Skip,
                             std::vector<TReplayIndexRow>& Rows, std::vector<std::string>& Doomed) const {
  const TPlaceRows Of = PairRows(Type, Table, Rows, Skip);
  std::vector<TReplayIndexRow> Kept;
  std::vector<bool> Paired(Rows.size(), false);
  for (int Place = 0; Place < int(ScoreEntryCount); ++Place) {
    if (Of[std::size_t(Place)] < 0) continue;
    TReplayIndexRow Row = Rows[std::size_t(Of[std::size_t(Place)])];
    Paired[std::size_t(Of[std::size_t(Place)])] = true;
    Row.Place = Place;
    Kept.push_back(std::move(Row));
  }
  // A row that stands for no entry goes; so does its file once the game has certainly left
  // the table. Otherwise the file stays, for its entry to find again.
  std::vector<std::string> Named;
  for (std::size_t K = 0; K < Rows.size(); ++K) {
    Named.push_back(Rows[K].File);
    if (Rows[K].Type != Type) {
      Kept.push_back(Rows[K]);
    } else if (!Paired[K] && CertainlyLeft(Type, Rows[K].Score, Table) && IsOwnFile(PathOf(Rows[K].File))) {
      Doomed.push_back(Rows[K].File);
    }
  }

  // The files of this type that no row names: a replay kept while the index could not be
  // written, or one the index lost. Each goes back to an entry without a replay whose game
  // its name and header give (the older file to the higher of equal entries), or is deleted
  // once its game has certainly left the table.
  std::vector<std::pair<TNamedGame, std::string>> Orphans;
  std::vector<std::string> Files;
  if (kpio::ListFolder(FFolder.c_str(), Files)) {
    for (const std::string& File : Files) {
      TNamedGame Game;
      if (!ParseReplayFileName(File, Game) || Game.Type != Type ||
          std::find(Named.begin(), Named.end(), File) != Named.end() || !IsOwnFile(PathOf(File)))
        continue;
      Orphans.emplace_back(std::move(Game), File);
    }
  }
  std::sort(Orphans.begin(), Orphans.end(), [](const auto& A, const auto& B) {
    return A.first.Order != B.first.Order ? A.first.Order < B.first.Order : A.second < B.second;
  });
  std::vector<bool> Adopted(Orphans.size(), false);
  for (int Place = 0; Place < int(ScoreEntryCount); ++Place) {
    const TScoreEntry Entry = ReadScoreEntry(Table, std::size_t(Place));
    if (Place == Skip || Of[std::size_t(Place)] >= 0 || IsEmptyPlace(Entry, Type) || Entry.Score <= 0 ||
        Entry.Name.size() > MaxScoreNameLength)
      continue;
    const std::string Word = FileWord(Entry.Name);
    for (std::size_t K = 0; K < Orphans.size(); ++K) {
      const TNamedGame& Game = Orphans[K].first;
      if (Adopted[K] || Game.Score != Entry.Score || Game.Word != Word) continue;
      const TReplayIndexRow Row{Type, Place, Entry.Name, Entry.Score, Orphans[K].second};
      std::uint8_t Level = 0;
      if (!RecordsItsGame(Row, &Level) || Level != Entry.Level) continue;
      Adopted[K] = true;
      Kept.push_back(Row);
      break;
    }
  }
  for (std::size_t K = 0; K < Orphans.size(); ++K)
    if (!Adopted[K] && CertainlyLeft(Type, Orphans[K].first.Score, Table))
      Doomed.push_back(Orphans[K].second);
  Rows = std::move(Kept);
}

bool TReplayStore::Commit(const TIndex& Index, std::vector<TReplayIndexRow> Rows,
                          const std::vector<std::string>& Doomed, std::string& Why) const {
  std::sort(Rows.begin(), Rows.end(), [](const TReplayIndexRow& A, const TReplayIndexRow& B) {
    return A.Type != B.Type ? A.Type < B.Type : A.Place < B.Place;
  });
  const bool Changed = Index.State == TIndexState::Damaged ||
                       (Index.State == TIndexState::Missing && !Rows.empty()) ||
                       (Index.State == TIndexState::Read && Rows != Index.Rows);
  if (Changed && !WriteFileAtomically(PathOf(ReplayIndexName), "replay index", FormatReplayIndex(Rows), Why))
    return false;
  // Only files the new index does not name.
  for (const std::string& File : Doomed) {
    const bool StillNamed =
        std::any_of(Rows.begin(), Rows.end(), [&](const TReplayIndexRow& R) { return R.File == File; });
    if (!StillNamed) kpio::unlink(PathOf(File).c_str());
  }
  return true;
}

void TReplayStore::RemoveLeftovers() const {
  // A write cut off between making its new file and renaming it (the program killed)
  // leaves the new file behind; only a file of a name the store writes goes, never a folder.
  std::vector<std::string> Files;
  if (!kpio::ListFolder(FFolder.c_str(), Files)) return;
  std::vector<std::string> Leftovers;
  const std::string New = ".new";
  for (const std::string& File : Files) {
    if (File.size() <= New.size() || File.compare(File.size() - New.size(), New.size(), New) != 0) continue;
    const std::string Target = File.substr(0, File.size() - New.size());
    if (Target != ReplayIndexName && !IsReplayFileName(Target)) continue;
    kpio::FileInfo St;
    if (kpio::lstat(PathOf(File).c_str(), &St) == 0 && !S_ISDIR(St.st_mode)) Leftovers.push_back(File);
  }
  for (const std::string& File : Leftovers) kpio::unlink(PathOf(File).c_str());
}

void TReplayStore::Tidy(const TScoreTable& GameA, const TScoreTable& GameB) {
  if (FFolder.empty() || !IsDirectory(FFolder)) return;
  RemoveLeftovers();
  const TIndex Index = ReadIndex();
  if (Index.State == TIndexState::Newer || Index.State == TIndexState::Unreadable) return;
  std::vector<TReplayIndexRow> Rows = Index.Rows;
  std::vector<std::string> Doomed;
  Reconcile(TGameType::GameA, GameA, -1, Rows, Doomed);
  Reconcile(TGameType::GameB, GameB, -1, Rows, Doomed);
  std::string Why;
  Commit(Index, std::move(Rows), Doomed, Why);
}

void TReplayStore::Follow(TGameType Type, int Place, const TScoreTable& Table) {
  if (FFolder.empty() || !IsDirectory(FFolder)) return;
  const TIndex Index = ReadIndex();
  if (Index.State == TIndexState::Newer || Index.State == TIndexState::Unreadable) return;
  std::vector<TReplayIndexRow> Rows = Index.Rows;
  std::vector<std::string> Doomed;
  Reconcile(Type, Table, Place, Rows, Doomed);
  std::string Why;
  Commit(Index, std::move(Rows), Doomed, Why);
}

bool TReplayStore::Keep(TGameType Type, int Place, const TScoreTable& Table, const TReplay& Replay) {
  std::string Why;
  return Keep(Type, Place, Table, Replay, Why);
}

bool TReplayStore::Keep(TGameType Type, int Place, const TScoreTable& Table, const TReplay& Replay,
                        std::string& Why) {
  if (FFolder.empty()) {
    Why = "no replays are kept";
    return false;
  }
  if (Place < 0 || Place >= int(ScoreEntryCount)) {
    Why = "there is no such place in the tables";
    return false;
  }
  if (kpio::mkdir(FFolder.c_str(), 0700) != 0) {
    const int Error = errno;
    if (Error != EEXIST) {
      Why = "the replays folder cannot be made (" + std::string(std::strerror(Error)) + ")";
      return false;
    }
    if (!IsDirectory(FFolder)) {
      Why = "the replays folder is not a folder";
      return false;
    }
  }
  const TIndex Index = ReadIndex();
  if (Index.State == TIndexState::Newer) {
    Why = "the replays index was written by a newer version of the game";
    return false;
  }
  if (Index.State == TIndexState::Unreadable) {
    Why = "the replays index cannot be read";
    return false;
  }
  std::vector<TReplayIndexRow> Rows = Index.Rows;
  std::vector<std::string> Doomed;
  Reconcile(Type, Table, Place, Rows, Doomed);

  // The new entry's replay: only a game of this type that ended with the score at its place.
  const TScoreEntry Entry = ReadScoreEntry(Table, std::size_t(Place));
  std::string KeptFile;
  if (Replay.GameType != Type || Replay.FinalScore != Entry.Score || Entry.Score <= 0 ||
      Entry.Score > MaxScore || Entry.Name.size() > MaxScoreNameLength) {
    Why = "the replay is not the game of that entry";
  } else {
    const std::string Name =
        FreeName(FFolder, ReplayFileName(Type, Entry.Score, Entry.Name, std::time(nullptr)), Rows);
    if (Name.empty()) {
      Why = "no free file name is left in the replays folder";
    } else if (WriteReplayFile(PathOf(Name), Replay, Why)) {
      Rows.push_back({Type, Place, Entry.Name, Entry.Score, Name});
      KeptFile = Name;
    }
  }
  std::string IndexWhy;
  if (!Commit(Index, std::move(Rows), Doomed, IndexWhy)) {
    // The old index still stands; the new file would be nobody's.
    if (!KeptFile.empty()) kpio::unlink(PathOf(KeptFile).c_str());
    Why = IndexWhy;
    return false;
  }
  return !KeptFile.empty();
}

std::string TReplayStore::FileOf(TGameType Type, int Place, const TScoreTable& Table) const {
  if (FFolder.empty() || Place < 0 || Place >= int(ScoreEntryCount)) return "";
  const std::vector<TReplayIndexRow> Rows = this->Rows();
  const int Row = PairRows(Type, Table, Rows, -1)[std::size_t(Place)];
  return Row < 0 ? "" : PathOf(Rows[std::size_t(Row)].File);
}

std::uint16_t TReplayStore::PlacesWithReplays(TGameType Type, const TScoreTable& Table) const {
  std::uint16_t Places = 0;
  if (FFolder.empty()) return Places;
  const TPlaceRows Of = PairRows(Type, Table, Rows(), -1);
  for (std::size_t I = 0; I < ScoreEntryCount; ++I)
    if (Of[I] >= 0) Places = static_cast<std::uint16_t>(Places | (1u << I));
  return Places;
}

bool TReplayStore::Find(TGameType Type, int Place, const TScoreTable& Table, TReplay& Out) const {
  const std::string Path = FileOf(Type, Place, Table);
  if (Path.empty()) return false;
  TReplay Replay;
  std::string Why;
  if (!ReadReplayFile(Path, Replay, Why)) return false;
  if (Replay.GameType != Type || Replay.FinalScore != ReadScoreEntry(Table, std::size_t(Place)).Score)
    return false;
  Out = std::move(Replay);
  return true;
}
