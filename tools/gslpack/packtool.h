// The pack tool's work: reading a manifest, turning pictures, sounds and files into the
// pack's three sections, writing the pack, and listing or extracting a pack through the
// game's own loader.
#pragma once

#include <cstddef>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "vclclasses.h"

using TByteVector = std::vector<std::uint8_t>;

enum class TEntryKind { Picture, Wave, Item };

// One line of a manifest.
struct TManifestEntry {
  TEntryKind Kind = TEntryKind::Item;
  std::string Name;
  std::string File;  // resolved against the manifest's folder
  int Line = 0;
  // Pictures
  int PatternWidth = 0, PatternHeight = 0, SkipWidth = 0, SkipHeight = 0;
  bool Transparent = false;
  TColor Key = 0;  // 0x00BBGGRR
  bool SystemMemory = false;
  // Waves
  bool Looped = false;
  int MaxPlayingCount = 0;
};

// Reads a manifest. Raises "MANIFEST:LINE: what is wrong" for a line it cannot take.
std::vector<TManifestEntry> ReadManifest(const std::string& ManifestFile);
std::vector<TManifestEntry> ParseManifest(const std::string& Text, const std::string& ManifestName,
                                          const std::string& BaseDir);

// A picture file (PNG or BMP) as an ARGB8888 surface. In a PNG with an alpha channel,
// pixels under half opacity become the key colour, and opaque pixels that happen to have
// the key colour are moved one step off it, so that the key marks exactly the clear ones.
SurfacePtr LoadPictureFile(const std::string& File, bool Transparent, TColor Key);

// The "TDIB" picture value for a surface: 8 bits with a palette when it has at most 256
// colours, else 24 bits; rows bottom-up.
TByteVector EncodeDIBPicture(SDL_Surface* Picture);

// A WAV file rewritten as the game reads it: "RIFF", "WAVE", its "fmt " chunk and its
// "data" chunk and nothing else. Raises for a file that is not 8- or 16-bit PCM sound.
TByteVector NormaliseWaveFile(const TByteVector& Bytes, const std::string& File);
// A RIFF WAVE file from a format record and samples.
TByteVector BuildWaveFile(const TByteVector& Format, const TByteVector& Data);

// The three sections of a pack from its entries.
struct TPackSections {
  TByteVector Pictures, Waves, Items;
};
TPackSections BuildSections(const std::vector<TManifestEntry>& Entries);

// A pack: the 87-byte header (unused bytes zero) and the zlib body of the three sections.
TByteVector AssemblePack(const TPackSections& Sections);

// The commands. Each raises on failure with the message to show.
void BuildPack(const std::string& ManifestFile, const std::string& OutFile);
void ListPack(const std::string& PackFile, bool SkipWaves, std::ostream& Out);
void ExtractPack(const std::string& PackFile, const std::string& Dir, std::ostream& Out);

// A name made safe as one file name: no folder separators or control characters, no "."
// or "..", not empty, and at most MaxFileNameBytes long (cut at a character's boundary).
constexpr std::size_t MaxFileNameBytes = 200;
std::string SafeFileName(const std::string& Name);

// Text from a pack made safe to print on a terminal, so that it can neither move the cursor
// nor fake lines of the listing: control characters (ESC, CR, NUL, newline, ...), DEL, C1
// controls, the characters that reorder text, and bytes that are not UTF-8 become \xNN
// escapes (a backslash becomes \\). Spaces are escaped too unless KeepSpaces, so that a name
// stays one field of its line. Text longer than MaxBytes (counted after escaping) is cut
// there and ends in "...(N-bytes)", N its whole length (one field, like the name).
std::string TerminalText(const std::string& Text, bool KeepSpaces = false, std::size_t MaxBytes = 80);
