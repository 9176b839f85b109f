// The resource pack loader. The pack is an 87-byte header holding the byte lengths of its
// three sections, then one zlib stream whose inflated body holds the picture section, the
// wave section and the item section, end to end, each a component stream.
#pragma once

#include <SDL.h>

#include <cstddef>
#include <cstdint>
#include <exception>
#include <memory>
#include <string>

#include "vclclasses.h"

class TDXDraw;
class TDXImageList;
class TDXWaveList;
class TBinList;
class TComponentReader;
class TPictureCollection;
class TWaveCollection;
struct TWave;

// Loads the pack FileName into the given lists; a list that is null has its section
// skipped by the section's size field. Raises on failure (zlib's text for a damaged body,
// "DIB is invalid", "Wave is invalid", or a message naming the framing error) and leaves
// the lists with whatever had been read.
void LoadResourcePack(const std::string& FileName, TDXImageList* Pictures, TDXWaveList* Waves,
                      TBinList* Items);

class TPackReading;
// The same for a pack read ahead: waits until its reading has ended, then reads the lists
// from its body, or raises what reading the file raised. A reading is taken once.
void LoadResourcePack(TPackReading& Reading, TDXImageList* Pictures, TDXWaveList* Waves, TBinList* Items);

// --- The pieces of the loader, for the pack tool, tests and benchmarks --------------------

constexpr std::size_t PackHeaderSize = 87;
constexpr std::size_t PackBlockSize = 32768;
constexpr std::size_t PackPictureSizeAt = 10;
constexpr std::size_t PackWaveSizeAt = 14;
constexpr std::size_t PackItemSizeAt = 18;
// The most a pack's inflated body may hold: some ten times the game's own pack, yet a
// bound that a damaged or hostile pack cannot talk the loader past. Section
// sizes beyond it are refused before anything is inflated, and a body that inflates past it
// is refused as soon as it does.
constexpr std::uint64_t MaxPackBodySize = 32u << 20;

// A pack read from a stream (the file, or memory in tests).
void LoadResourcePack(TStream& File, TDXImageList* Pictures, TDXWaveList* Waves, TBinList* Items);

struct TPackHeader {
  std::int32_t PictureSectionSize = 0;
  std::int32_t WaveSectionSize = 0;
  std::int32_t ItemSectionSize = 0;
};

// Reads the 87-byte header; a stream shorter than that has no body ("buffer error").
TPackHeader ReadPackHeader(TStream& File);

// The body's size as the header declares it: the sum of the positive section sizes.
// Raises "Invalid pack: ..." when a section or their sum is larger than MaxPackBodySize.
std::uint64_t DeclaredBodySize(const TPackHeader& Header);

// Inflates the rest of File, read in 32768-byte blocks, into Body, which then holds the
// body from its first byte. Room for InitialSize bytes, reduced to what the compressed bytes
// left in File can give at most, is made first, and the body grows when the stream really
// gives more; it is at least InitialSize bytes long. Raises zlib's text for a
// negative result code ("need dictionary" for a stream that needs a preset dictionary).
// Bytes after the end of the zlib stream are ignored. A stream that inflates to more than
// Limit bytes raises "Invalid pack: ..." once it passes it, so no more than that is made.
void InflatePackBody(TStream& File, TMemoryStream& Body, std::uint64_t InitialSize,
                     std::uint64_t Limit = MaxPackBodySize);

// The section readers: each reads one section from the reader's position and leaves it
// right after the section. The list is emptied first and its EndLoad called at the end.
void ReadPictureSection(TComponentReader& Reader, TPictureCollection& List);
void ReadWaveSection(TComponentReader& Reader, TWaveCollection& List);

// A picture value ("Picture.Data"): the kind's short-string name, then its data.
SurfacePtr DecodePictureData(const std::uint8_t* Data, std::size_t Size);
// A RIFF WAVE value ("Wave.WAVE"). Raises "Wave is invalid".
TWave DecodeWaveData(const std::uint8_t* Data, std::size_t Size);

// A pack file read and inflated on a thread of its own, begun before the pack is needed
// (the program makes its main window meanwhile), for LoadResourcePack to take. Without a
// thread to spare it is read when taken instead. The thread also reads the picture section
// and makes each picture ready for drawing on a draw surface (whose format is always the
// same), so that the taking list gets them finished.
class TPackReading {
 public:
  explicit TPackReading(std::string FileName);
  ~TPackReading();
  TPackReading(const TPackReading&) = delete;
  TPackReading& operator=(const TPackReading&) = delete;
  const std::string& FileName() const { return FFileName; }

 private:
  friend void LoadResourcePack(TPackReading&, TDXImageList*, TDXWaveList*, TBinList*);
  void Read() noexcept;
  // Waits for the reading (or reads now); raises what it raised.
  void Wait();

  std::string FFileName;
  // An SDL thread, so that what SDL keeps for the thread (the text of its last error, say)
  // goes when the thread ends.
  SDL_Thread* FThread = nullptr;
  bool FRead = false;
  TPackHeader FHeader;
  TMemoryStream FBody;
  std::exception_ptr FFailure;
  // The pictures, read by the thread, and where the picture section ended in the body.
  std::unique_ptr<TDXDraw> FDraw;
  std::unique_ptr<TDXImageList> FPictures;
  std::size_t FAfterPictures = 0;
  std::exception_ptr FPictureFailure;
};
