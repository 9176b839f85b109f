#include "config.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "byteorder.h"
#include "sysio.h"

const std::string PanelFontName = "arial";

namespace {

// The name every entry of a score table gets by default, by game type.
const char* const DefaultNames[2] = {"GAME A", "GAME B"};

bool WriteAll(int Fd, const std::uint8_t* P, std::size_t N) {
  while (N > 0) {
    ssize_t W = kpio::write(Fd, P, N);
    if (W < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    P += W;
    N -= std::size_t(W);
  }
  return true;
}

std::size_t TableOffset(TGameType GameType) {
  return ScoreTablesOffset + std::size_t(GameTypeIndex(GameType)) * ScoreTableSize;
}

}  // namespace

const char* DefaultTableName(TGameType GameType) { return DefaultNames[GameTypeIndex(GameType)]; }

std::array<std::uint8_t, ScoreTableSize> TGameConfig::GetScoreTable(TGameType GameType) const {
  std::array<std::uint8_t, ScoreTableSize> Table;
  std::memcpy(Table.data(), FData.data() + TableOffset(GameType), ScoreTableSize);
  return Table;
}

void TGameConfig::SetScoreTable(TGameType GameType, const std::array<std::uint8_t, ScoreTableSize>& Table) {
  std::memcpy(FData.data() + TableOffset(GameType), Table.data(), ScoreTableSize);
  Save();
}

TGameConfig::TGameConfig(const std::string& SettingsPath) : FSettingsPath(SettingsPath) {
  RemoveLeftover();
  kpio::FileInfo St;
  if (kpio::stat(FSettingsPath.c_str(), &St) == 0) {
    Load();
  } else {
    SetDefaults();
    Save();
  }
}

void TGameConfig::ToggleGameType() {
  FData[0] = std::uint8_t((FData[0] + 1) & 1);
  Save();
}

void TGameConfig::ToggleSound() {
  FData[1] = FSoundAvailable ? std::uint8_t(FData[1] ^ 1) : 0;
  Save();
}

void TGameConfig::SetSound(std::uint8_t Value) {
  // The switch is a flag: anything but 0 means on.
  FData[1] = Value != 0 ? 1 : 0;
  Save();
}

void TGameConfig::SetDefaults() {
  FData.fill(0);
  for (std::size_t T = 0; T < 2; ++T) {
    const std::size_t Len = std::strlen(DefaultNames[T]);
    for (std::size_t E = 0; E < ScoreEntryCount; ++E) {
      std::uint8_t* Entry = FData.data() + ScoreTablesOffset + T * ScoreTableSize + E * ScoreEntrySize;
      Entry[0] = std::uint8_t(Len);
      std::memcpy(Entry + 1, DefaultNames[T], Len);
    }
  }
  FData[0] = 0;
  FData[1] = 1;
}

void TGameConfig::NormaliseSwitches() {
  // A damaged or foreign file can hold any byte here; the game type indexes the score
  // tables, the level table and the piece shapes, so only 0 and 1 may stand.
  if (FData[0] > 1) FData[0] = 0;
  if (FData[1] > 1) FData[1] = 1;
}

void TGameConfig::ClampScores() {
  NormaliseSwitches();
  std::uint8_t* Table = FData.data() + ScoreTablesOffset + std::size_t(FData[0]) * ScoreTableSize;
  for (std::size_t E = 0; E < ScoreEntryCount; ++E) {
    std::uint8_t* Entry = Table + E * ScoreEntrySize;
    if (std::int32_t(GetLE32(Entry + ScoreEntryScoreAt)) > MaxScore)
      SetLE32(Entry + ScoreEntryScoreAt, MaxScore);
    if (Entry[ScoreEntryLevelAt] > MaxLevel) Entry[ScoreEntryLevelAt] = MaxLevel;
  }
}

void TGameConfig::Scramble() {
  for (std::size_t I = 0; I < ConfigRecordSize; ++I)
    FData[I] = std::uint8_t(FData[I] ^ std::uint8_t(ScrambleKey[I % ScrambleKeyLength]));
}

void TGameConfig::Load() {
  // The file must be readable and writable; one shorter than the record gives the defaults
  // for this run and is left as it is.
  int Fd = kpio::open(FSettingsPath.c_str(), O_RDWR | O_CLOEXEC);
  bool Ok = false;
  if (Fd >= 0) {
    TConfigRecord Buf;
    std::size_t Got = 0;
    while (Got < Buf.size()) {
      ssize_t R = kpio::read(Fd, Buf.data() + Got, Buf.size() - Got);
      if (R < 0 && errno == EINTR) continue;
      if (R <= 0) break;
      Got += std::size_t(R);
    }
    kpio::close(Fd);
    if (Got == Buf.size()) {
      FData = Buf;
      Scramble();
      ClampScores();
      Ok = true;
    }
  }
  if (!Ok) SetDefaults();
}

void TGameConfig::Save() {
  // The record is written to a new file beside the settings file, which then replaces the
  // name "vodrel.dat" in its folder, once all 542 bytes are on disk: a write that fails
  // halfway leaves the old settings and scores whole. The name is replaced, never the file
  // a link of that name points to: a link to a player's notes, or a system file, stays as
  // it is. Where no new file can be made there (a shared install that lets players write
  // the settings file but not its folder) or it cannot take the name's place, the settings
  // file itself is overwritten instead, unless it is a link. A settings file that is not
  // writable stays as it is.
  ClampScores();
  if (FSettingsPath.empty()) return;
  const char* Path = FSettingsPath.c_str();
  kpio::FileInfo Named;
  const bool Exists = kpio::lstat(Path, &Named) == 0;
  // A link is judged by the file it reaches; one that reaches nothing is only a name.
  if (Exists && kpio::access(Path, W_OK) != 0 && errno != ENOENT) return;

  // The new file's name is the store's own: whatever stands there is the leftover of a save
  // that was cut off, or was put there by someone else, and goes first. The file is then
  // made anew, so that nothing already there (a link above all) is ever written through.
  const std::string Temp = FSettingsPath + ".new";
  kpio::unlink(Temp.c_str());
  const int Fd = kpio::open(Temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
  if (Fd >= 0) {
    if (Exists && S_ISREG(Named.st_mode)) (void)kpio::fchmod(Fd, Named.st_mode & 0777);
    bool Ok = WriteRecord(Fd) && kpio::fsync(Fd) == 0;
    Ok = kpio::close(Fd) == 0 && Ok;
    if (!Ok) {
      // The old file is still whole; overwriting it could only fail the same way.
      kpio::unlink(Temp.c_str());
      return;
    }
    if (kpio::rename(Temp.c_str(), Path) == 0) return;
    kpio::unlink(Temp.c_str());
  }
  SaveInPlace(FSettingsPath, Exists);
}

void TGameConfig::RemoveLeftover() {
  // A save cut off between making its new file and renaming it (the program killed) leaves
  // the new file behind; the next run takes it away. Only a file goes: a folder of that name
  // is nobody's leftover.
  if (FSettingsPath.empty()) return;
  const std::string Temp = FSettingsPath + ".new";
  kpio::FileInfo St;
  if (kpio::lstat(Temp.c_str(), &St) == 0 && !S_ISDIR(St.st_mode)) kpio::unlink(Temp.c_str());
}

bool TGameConfig::WriteRecord(int Fd) {
  Scramble();
  const bool Ok = WriteAll(Fd, FData.data(), FData.size());
  Scramble();
  return Ok;
}

void TGameConfig::SaveInPlace(const std::string& Target, bool Exists) {
  // The record is written over the start of the file before the rest is cut off, so that
  // the file is never empty while the new record goes in. Only a plain file of that name is
  // written: never one reached through a link, nor anything that is not a file.
  const int Flags = O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | (Exists ? 0 : O_CREAT | O_EXCL);
  const int Fd = kpio::open(Target.c_str(), Flags, 0666);
  if (Fd < 0) return;
  kpio::FileInfo St;
  if (kpio::fstat(Fd, &St) != 0 || !S_ISREG(St.st_mode)) {
    kpio::close(Fd);
    return;
  }
  if (WriteRecord(Fd) && kpio::ftruncate(Fd, off_t(ConfigRecordSize)) == 0) (void)kpio::fsync(Fd);
  kpio::close(Fd);
}
