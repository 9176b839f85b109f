// Only the instruments a program's music plays: the presets that a set of pieces can make
// the synthesizer sound with, and a SoundFont 2 file cut down to those presets. The cut
// file is never written out: it is read in order, its own headers and preset tables from
// memory and its sample data straight from the original file, so that only the samples of
// the kept instruments are ever read.
#pragma once

#include <compare>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

class TMidiData;

// A soundfont preset: bank and program number.
struct TMidiPreset {
  int Bank = 0;
  int Program = 0;
  auto operator<=>(const TMidiPreset&) const = default;
};
using TMidiPresetSet = std::set<TMidiPreset>;

// General MIDI channel 10 plays the drum kits of this bank.
constexpr int MidiDrumBank = 128;

// Every preset the synthesizer can choose while playing the pieces: each channel's starting
// preset (bank 0 program 0, the drum kit 0 on channel 10), the presets the program changes
// pick, and the presets the synthesizer falls back to when one is missing (program 0 of the
// same bank, bank 0 for an instrument). None (std::nullopt) when a piece selects banks,
// which leaves the choice to the synthesizer's own bank rules.
std::optional<TMidiPresetSet> PresetsPlayedBy(const std::vector<const TMidiData*>& Pieces);

class TSoundFontSubset {
 public:
  // The soundfont at Path cut down to the presets in Keep (those it has), with the
  // instruments and samples they use. Null when the file is not an uncompressed SoundFont 2
  // file that can be read, or when it has none of the presets; Why (when given) then says
  // which. The cut goes in four steps: read the RIFF structure, read the preset tables, mark
  // what is kept, write the cut file's layout.
  static std::unique_ptr<TSoundFontSubset> Make(const std::string& Path, const TMidiPresetSet& Keep,
                                                std::string* Why = nullptr);
  ~TSoundFontSubset();
  TSoundFontSubset(const TSoundFontSubset&) = delete;
  TSoundFontSubset& operator=(const TSoundFontSubset&) = delete;

  // The size of the cut file, and Count bytes of it from Offset (false when they cannot all
  // be given: past the end, or the original file could not be read).
  std::uint64_t Size() const { return FSize; }
  bool Read(std::uint64_t Offset, void* Buffer, std::uint64_t Count) const;

  int PresetCount() const { return FPresets; }
  int SampleCount() const { return FSamples; }
  // Bytes of sample data the cut file holds (16-bit points, plus the 24-bit extension).
  std::uint64_t SampleBytes() const { return FSampleBytes; }

 private:
  TSoundFontSubset() = default;
  // A stretch of the cut file: bytes of its own, or bytes of the original file.
  struct TPiece {
    std::uint64_t At = 0;
    std::uint64_t Size = 0;
    std::vector<std::uint8_t> Bytes;  // empty: from the original file
    std::uint64_t FileOffset = 0;
  };
  // What the first three steps found; Write lays the cut file out from it (null, or why not).
  struct TCut;
  const char* Write(const TCut& Cut);
  void AddBytes(std::vector<std::uint8_t> Bytes);
  void AddFile(std::uint64_t FileOffset, std::uint64_t Size);

  std::FILE* FFile = nullptr;
  std::vector<TPiece> FPieces;
  std::uint64_t FSize = 0;
  int FPresets = 0;
  int FSamples = 0;
  std::uint64_t FSampleBytes = 0;
};
