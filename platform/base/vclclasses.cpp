/*
 * Implements byte streams over memory and over C files, with a small helper that puts an argument
 * into a message text. Read and Write report how many bytes they moved; ReadBuffer and WriteBuffer
 * build on them and throw unless the full count went through. ReadAll sizes its result from the
 * distance between position and end, then fills it through ReadBuffer. The memory stream loads and
 * saves through a file stream that lives only for that call, so a failed open reaches its caller
 * as an Exception.
 */
#include "vclclasses.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>

#include "sysio.h"

std::string FormatMessage(const std::string& Pattern, const std::string& Arg) {
  std::string Out = Pattern;
  auto At = Out.find("%s");
  // Only the first "%s" is replaced; a pattern without one comes back unchanged and Arg is
  // dropped.
  if (At != std::string::npos) Out.replace(At, 2, Arg);
  return Out;
}

void TStream::ReadBuffer(void* Buffer, std::size_t Count) {
  if (Count != 0 && Read(Buffer, Count) != Count) throw Exception("Stream read error");
}

void TStream::WriteBuffer(const void* Buffer, std::size_t Count) {
  if (Count != 0 && Write(Buffer, Count) != Count) throw Exception("Stream write error");
}

std::vector<std::uint8_t> TStream::ReadAll() {
  // The position may lie past the end: size 10 and position 14 leave -4, which becomes an empty
  // result.
  std::int64_t Left = std::max<std::int64_t>(0, Remaining());
  std::vector<std::uint8_t> Bytes(static_cast<std::size_t>(Left));
  ReadBuffer(Bytes.data(), Bytes.size());
  return Bytes;
}

std::size_t TMemoryStream::Read(void* Buffer, std::size_t Count) {
  if (FPosition >= FData.size()) return 0;
  std::size_t N = std::min(Count, FData.size() - FPosition);
  std::memcpy(Buffer, FData.data() + FPosition, N);
  FPosition += N;
  return N;
}

std::size_t TMemoryStream::Write(const void* Buffer, std::size_t Count) {
  if (Count == 0) return 0;
  // Writing past the end fills the gap with zeros: with size 4 and position 6, two bytes grow the
  // data to 8 and bytes 4 and 5 are zero.
  if (FPosition + Count > FData.size()) FData.resize(FPosition + Count);
  std::memcpy(FData.data() + FPosition, Buffer, Count);
  FPosition += Count;
  return Count;
}

std::int64_t TMemoryStream::Seek(std::int64_t Offset, TSeekOrigin Origin) {
  std::int64_t Base = Origin == TSeekOrigin::soBeginning ? 0
                      : Origin == TSeekOrigin::soCurrent ? static_cast<std::int64_t>(FPosition)
                                                         : Size();
  std::int64_t Target = Base + Offset;
  // A target before the start stops at 0, while one past the end is kept; Read then returns 0.
  if (Target < 0) Target = 0;
  FPosition = static_cast<std::size_t>(Target);
  return Target;
}

void TMemoryStream::SetSize(std::size_t NewSize) {
  FData.resize(NewSize);
  if (FPosition > NewSize) FPosition = NewSize;
}

void TMemoryStream::LoadFromFile(const std::string& FileName) {
  TFileStream F(FileName, TFileMode::fmOpenRead);
  // FData is replaced only after the whole file is read, so an exception leaves the old content
  // and position.
  FData = F.ReadAll();
  FPosition = 0;
}

void TMemoryStream::SaveToFile(const std::string& FileName) const {
  TFileStream F(FileName, TFileMode::fmCreate);
  F.WriteBuffer(FData.data(), FData.size());
}

TFileStream::TFileStream(const std::string& FileName, TFileMode Mode) {
  // "r+b" needs an existing file; "w+b" creates one or empties it.
  const char* M = Mode == TFileMode::fmOpenRead ? "rb" : Mode == TFileMode::fmCreate ? "w+b" : "r+b";
  FFile = kpio::fopen(FileName.c_str(), M);
  if (!FFile) {
    // Taken before the message is built, since allocating strings may change errno.
    std::string Why = std::strerror(errno);
    throw Exception((Mode == TFileMode::fmCreate ? "Cannot create file \"" : "Cannot open file \"") +
                    FileName + "\". " + Why);
  }
}

TFileStream::~TFileStream() {
  if (FFile) std::fclose(FFile);
}

std::size_t TFileStream::Read(void* Buffer, std::size_t Count) { return std::fread(Buffer, 1, Count, FFile); }

std::size_t TFileStream::Write(const void* Buffer, std::size_t Count) {
  return std::fwrite(Buffer, 1, Count, FFile);
}

std::int64_t TFileStream::Seek(std::int64_t Offset, TSeekOrigin Origin) {
  int W = Origin == TSeekOrigin::soBeginning ? SEEK_SET
          : Origin == TSeekOrigin::soCurrent ? SEEK_CUR
                                             : SEEK_END;
  if (std::fseek(FFile, static_cast<long>(Offset), W) != 0) return -1;
  return std::ftell(FFile);
}

std::int64_t TFileStream::Size() {
  long Here = std::ftell(FFile);
  std::fseek(FFile, 0, SEEK_END);
  long End = std::ftell(FFile);
  // Measuring moves the real file position, so it is put back for the next Read or Write.
  std::fseek(FFile, Here, SEEK_SET);
  return End;
}
