#include "replaystore.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <utility>

#include <zlib.h>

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
  return std::uint32_t(crc32(crc32(0L, Z_NULL, 0), reinterpret_cast<const Bytef*>(Text.data()), uInt(Length)));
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
  Row.Type = std::uint8_t(Type);
  Row.Place = int(Place) - 1;
  Row.Score = std::int32_t(Score);
  Row.File = Fields[3];
  return true;
}

bool SameEntry(const TReplayIndexRow& Row, const TScoreEntry& Entry) {
  return Row.Name == Entry.Name && Row.Score == Entry.Score && !IsEmptyPlace(Entry, Row.Type);
}

bool IsFile(const std::string& Path) {
  kpio::FileInfo St;
  return kpio::stat(Path.c_str(), &St) == 0 && S_ISREG(St.st_mode);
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
    Text += std::to_string(R.Type) + " " + std::to_string(R.Place + 1) + " " + std::to_string(R.Score) + " " +
            R.File + " " + EscapeName(R.Name) + "\n";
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
  if (CrcLine.size() != std::strlen(CrcHeading) + 8 || CrcLine.compare(0, std::strlen(CrcHeading), CrcHeading) != 0 ||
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

std::string ReplayFileName(std::uint8_t Type, std::int32_t Score, const std::string& Name, std::time_t When) {
  std::string Safe;
  for (char C : Name)
    Safe += (C >= 'A' && C <= 'Z') || (C >= 'a' && C <= 'z') || (C >= '0' && C <= '9') || C == '-' ? C : '_';
  if (Safe.empty()) Safe = "noname";
  char Score7[16];
  std::snprintf(Score7, sizeof Score7, "%07d", int(std::clamp<std::int32_t>(Score, 0, MaxScore)));
  char Stamp[32] = "00000000-000000";
  std::tm Local{};
  if (::localtime_r(&When, &Local)) std::strftime(Stamp, sizeof Stamp, "%Y%m%d-%H%M%S", &Local);
  return std::string(Type == 1 ? "game-b" : "game-a") + "_" + Score7 + "_" + Safe + "_" + Stamp +
         ReplayFileExtension;
}

std::string FreeReplayPath(const std::string& Folder, const std::string& FileName) {
  const std::string Name = FreeName(Folder, FileName, {});
  return Name.empty() ? "" : Folder + "/" + Name;
}

TReplayStore::TReplayStore(std::string Folder) : FFolder(std::move(Folder)) {}

std::vector<TReplayIndexRow> TReplayStore::Rows() const {
  std::vector<TReplayIndexRow> Rows;
  std::string Text, Why;
  if (!FFolder.empty() && ReadWholeFile(PathOf(ReplayIndexName), "replay index", MaxReplayIndexSize, Text, Why))
    ParseReplayIndex(Text, Rows);
  return Rows;
}

bool TReplayStore::Keep(std::uint8_t Type, int Place, const TScoreTable& Table, const TReplay& Replay) {
  std::string Why;
  return Keep(Type, Place, Table, Replay, Why);
}

bool TReplayStore::Keep(std::uint8_t Type, int Place, const TScoreTable& Table, const TReplay& Replay,
                        std::string& Why) {
  if (FFolder.empty()) {
    Why = "no replays are kept";
    return false;
  }
  if (Type > 1 || Place < 0 || Place >= int(ScoreEntryCount)) {
    Why = "there is no such place in the tables";
    return false;
  }
  if (kpio::mkdir(FFolder.c_str(), 0700) != 0) {
    const int Error = errno;
    kpio::FileInfo St;
    if (Error != EEXIST) {
      Why = "the replays folder cannot be made (" + std::string(std::strerror(Error)) + ")";
      return false;
    }
    if (kpio::stat(FFolder.c_str(), &St) != 0 || !S_ISDIR(St.st_mode)) {
      Why = "the replays folder is not a folder";
      return false;
    }
  }

  // The rows of this game type follow their entries: those below the new one move down a
  // place, the last falls out. A row that then no longer names the entry at its place (the
  // table was reset or replaced meanwhile) goes too, with its file.
  const std::vector<TReplayIndexRow> Old = Rows();
  std::vector<TReplayIndexRow> New;
  std::vector<std::string> Dropped;
  for (TReplayIndexRow Row : Old) {
    if (Row.Type == Type) {
      Row.Place = Row.Place < Place ? Row.Place : Row.Place + 1;
      if (Row.Place >= int(ScoreEntryCount) || !SameEntry(Row, ReadScoreEntry(Table, std::size_t(Row.Place)))) {
        Dropped.push_back(Row.File);
        continue;
      }
    }
    New.push_back(std::move(Row));
  }

  // The new entry's replay: only a game of this type that ended with the score at its place.
  const TScoreEntry Entry = ReadScoreEntry(Table, std::size_t(Place));
  std::string KeptFile;
  if (Replay.GameType != Type || Replay.FinalScore != Entry.Score || Entry.Score <= 0 || Entry.Score > MaxScore ||
      Entry.Name.size() > MaxScoreNameLength) {
    Why = "the replay is not the game of that entry";
  } else {
    const std::string Name = FreeName(FFolder, ReplayFileName(Type, Entry.Score, Entry.Name, std::time(nullptr)), New);
    if (Name.empty()) {
      Why = "no free file name is left in the replays folder";
    } else if (WriteReplayFile(PathOf(Name), Replay, Why)) {
      New.push_back({Type, Place, Entry.Name, Entry.Score, Name});
      KeptFile = Name;
    }
  }
  std::sort(New.begin(), New.end(), [](const TReplayIndexRow& A, const TReplayIndexRow& B) {
    return A.Type != B.Type ? A.Type < B.Type : A.Place < B.Place;
  });

  if (New != Old) {
    std::string IndexWhy;
    if (!WriteFileAtomically(PathOf(ReplayIndexName), "replay index", FormatReplayIndex(New), IndexWhy)) {
      // The old index still stands; the new file would be nobody's.
      if (!KeptFile.empty()) kpio::unlink(PathOf(KeptFile).c_str());
      Why = IndexWhy;
      return false;
    }
  }
  // Only files the old index named and the new one does not.
  for (const std::string& File : Dropped) {
    const bool StillNamed =
        std::any_of(New.begin(), New.end(), [&](const TReplayIndexRow& R) { return R.File == File; });
    if (!StillNamed) kpio::unlink(PathOf(File).c_str());
  }
  return !KeptFile.empty();
}

std::string TReplayStore::FileOfRow(const TReplayIndexRow& Row, const TScoreTable& Table) const {
  if (!SameEntry(Row, ReadScoreEntry(Table, std::size_t(Row.Place)))) return "";
  const std::string Path = PathOf(Row.File);
  return IsFile(Path) ? Path : "";
}

std::string TReplayStore::FileOf(std::uint8_t Type, int Place, const TScoreTable& Table) const {
  if (FFolder.empty() || Type > 1 || Place < 0 || Place >= int(ScoreEntryCount)) return "";
  for (const TReplayIndexRow& Row : Rows())
    if (Row.Type == Type && Row.Place == Place) return FileOfRow(Row, Table);
  return "";
}

std::uint16_t TReplayStore::PlacesWithReplays(std::uint8_t Type, const TScoreTable& Table) const {
  std::uint16_t Places = 0;
  if (FFolder.empty() || Type > 1) return Places;
  for (const TReplayIndexRow& Row : Rows())
    if (Row.Type == Type && !FileOfRow(Row, Table).empty())
      Places = static_cast<std::uint16_t>(Places | (1u << Row.Place));
  return Places;
}

bool TReplayStore::Find(std::uint8_t Type, int Place, const TScoreTable& Table, TReplay& Out) const {
  const std::string Path = FileOf(Type, Place, Table);
  if (Path.empty()) return false;
  TReplay Replay;
  std::string Why;
  if (!ReadReplayFile(Path, Replay, Why)) return false;
  if (Replay.GameType != Type || Replay.FinalScore != ReadScoreEntry(Table, std::size_t(Place)).Score) return false;
  Out = std::move(Replay);
  return true;
}
