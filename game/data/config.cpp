#include "config.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "byteorder.h"
#include "safesave.h"
#include "sysio.h"

const std::string PanelFontName = "arial";

namespace {

// The name every entry of a score table gets by default, by game type.
const char* const DefaultNames[2] = {"GAME A", "GAME B"};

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
  // The record goes to a new file beside the settings file, which then replaces the name
  // "vodrel.dat" in its folder, once all 542 bytes are on disk (SaveFileSafely): a write that
  // fails halfway leaves the old settings and scores whole, and a link of that name (to a
  // player's notes, or a system file) is replaced, never written through.
  ClampScores();
  if (FSettingsPath.empty()) return;
  (void)SaveFileSafely(FSettingsPath, ConfigRecordSize, [this](int Fd) { return WriteRecord(Fd); });
}

void TGameConfig::RemoveLeftover() { RemoveSaveLeftover(FSettingsPath); }

bool TGameConfig::WriteRecord(int Fd) {
  Scramble();
  const bool Ok = WriteAllBytes(Fd, FData.data(), FData.size());
  Scramble();
  return Ok;
}
