// The platform's basic classes that every layer of the game shares: the exception type
// that carries the game's own message texts, and file and memory streams.
#pragma once

#include <SDL.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "exceptions.h"

enum class TSeekOrigin { soBeginning, soCurrent, soEnd };

// A byte stream with a position. Read returns the bytes it could read; ReadBuffer
// raises "Stream read error" when fewer bytes than asked are left.
class TStream {
 public:
  virtual ~TStream() = default;
  virtual std::size_t Read(void* Buffer, std::size_t Count) = 0;
  virtual std::size_t Write(const void* Buffer, std::size_t Count) = 0;
  virtual std::int64_t Seek(std::int64_t Offset, TSeekOrigin Origin) = 0;
  virtual std::int64_t Size() = 0;

  std::int64_t Position() { return Seek(0, TSeekOrigin::soCurrent); }
  void SetPosition(std::int64_t Pos) { Seek(Pos, TSeekOrigin::soBeginning); }
  std::int64_t Remaining() { return Size() - Position(); }
  void ReadBuffer(void* Buffer, std::size_t Count);
  void WriteBuffer(const void* Buffer, std::size_t Count);
  // Reads everything from the position to the end.
  std::vector<std::uint8_t> ReadAll();
};

// A stream over a growable block of memory.
class TMemoryStream : public TStream {
 public:
  TMemoryStream() = default;
  explicit TMemoryStream(std::vector<std::uint8_t> Bytes) : FData(std::move(Bytes)) {}
  std::size_t Read(void* Buffer, std::size_t Count) override;
  std::size_t Write(const void* Buffer, std::size_t Count) override;
  std::int64_t Seek(std::int64_t Offset, TSeekOrigin Origin) override;
  std::int64_t Size() override { return static_cast<std::int64_t>(FData.size()); }
  // Sets the size; the content up to the smaller size is kept, new bytes are zero.
  void SetSize(std::size_t NewSize);
  void Clear() {
    FData.clear();
    FPosition = 0;
  }
  const std::uint8_t* Memory() const { return FData.data(); }
  std::uint8_t* Memory() { return FData.data(); }
  const std::vector<std::uint8_t>& Bytes() const { return FData; }
  void LoadFromFile(const std::string& FileName);
  void SaveToFile(const std::string& FileName) const;

 private:
  std::vector<std::uint8_t> FData;
  std::size_t FPosition = 0;
};

enum class TFileMode { fmOpenRead, fmCreate, fmOpenReadWrite };

// A stream on a file. Opening fails with "Cannot open file \"%s\"" (or "Cannot create
// file \"%s\"" for fmCreate) and the system's reason.
class TFileStream : public TStream {
 public:
  TFileStream(const std::string& FileName, TFileMode Mode);
  ~TFileStream() override;
  TFileStream(const TFileStream&) = delete;
  TFileStream& operator=(const TFileStream&) = delete;
  std::size_t Read(void* Buffer, std::size_t Count) override;
  std::size_t Write(const void* Buffer, std::size_t Count) override;
  std::int64_t Seek(std::int64_t Offset, TSeekOrigin Origin) override;
  std::int64_t Size() override;

 private:
  std::FILE* FFile = nullptr;
};

// SDL surfaces owned by the game's objects.
struct SurfaceDeleter {
  void operator()(SDL_Surface* S) const { SDL_FreeSurface(S); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

// Colours as the platform stores them: 0x00BBGGRR.
using TColor = std::uint32_t;
constexpr TColor RGBColor(std::uint8_t R, std::uint8_t G, std::uint8_t B) {
  return TColor(R) | (TColor(G) << 8) | (TColor(B) << 16);
}
constexpr std::uint8_t GetRValue(TColor C) { return C & 0xFF; }
constexpr std::uint8_t GetGValue(TColor C) { return (C >> 8) & 0xFF; }
constexpr std::uint8_t GetBValue(TColor C) { return (C >> 16) & 0xFF; }
