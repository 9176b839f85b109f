#include "replay.h"

#include <zlib.h>

#include <cerrno>
#include <cstring>

#include "byteorder.h"
#include "config.h"
#include "sysio.h"

// The command codes as the file stores them.
static_assert(static_cast<std::uint8_t>(TReplayCommand::Key) == 1);
static_assert(static_cast<std::uint8_t>(TReplayCommand::Pause) == 2);
static_assert(static_cast<std::uint8_t>(TReplayCommand::Resume) == 3);
static_assert(static_cast<std::uint8_t>(TReplayCommand::Focus) == 4);
static_assert(static_cast<std::uint8_t>(TReplayCommand::Answer) == 5);

namespace {

constexpr char Magic[8] = {'K', 'P', 'R', 'E', 'P', 'L', 'A', 'Y'};
// Magic, version, game type, ending, seed, score, level, frame count, event count.
constexpr std::size_t HeaderSize = 8 + 2 + 1 + 1 + 4 + 4 + 1 + 4 + 4;
constexpr std::size_t ChecksumSize = 4;
// The smallest an event can be: a one-byte frame step, the command and its value.
constexpr std::size_t MinEventSize = 3;
// A frame step never needs more than five bytes of seven bits.
constexpr int MaxVarintBytes = 5;

void Put8(std::string& B, std::uint8_t V) { B.push_back(char(V)); }
void PutVarint(std::string& B, std::uint32_t V) {
  while (V >= 0x80) {
    Put8(B, std::uint8_t(V | 0x80));
    V >>= 7;
  }
  Put8(B, std::uint8_t(V));
}

std::uint32_t Crc(const char* P, std::size_t N) {
  uLong C = crc32(0L, Z_NULL, 0);
  // zlib takes lengths as uInt; a replay is far below its range, but go in steps anyway.
  while (N > 0) {
    const uInt Step = N > 0x40000000u ? 0x40000000u : uInt(N);
    C = crc32(C, reinterpret_cast<const Bytef*>(P), Step);
    P += Step;
    N -= Step;
  }
  return std::uint32_t(C);
}

// Reads little-endian fields from the file's bytes; the caller has checked the room.
class TReader {
 public:
  TReader(const std::string& B, std::size_t End) : FB(B), FEnd(End) {}
  std::size_t Left() const { return FEnd - FPos; }
  std::size_t Pos() const { return FPos; }
  std::uint8_t U8() { return std::uint8_t(FB[FPos++]); }
  std::uint16_t U16() {
    const std::uint16_t V = GetLE16(At());
    FPos += 2;
    return V;
  }
  std::uint32_t U32() {
    const std::uint32_t V = GetLE32(At());
    FPos += 4;
    return V;
  }
  // An unsigned LEB128 number of at most 32 bits in its shortest form; false when the bytes
  // run out, it is longer than it needs to be, or it does not fit.
  bool Varint(std::uint32_t& Out) {
    std::uint32_t V = 0;
    for (int K = 0; K < MaxVarintBytes; ++K) {
      if (FPos >= FEnd) return false;
      const std::uint8_t B = U8();
      if (K == MaxVarintBytes - 1 && B > 0x0F) return false;
      V |= std::uint32_t(B & 0x7F) << (7 * K);
      if (!(B & 0x80)) {
        if (K > 0 && B == 0) return false;
        Out = V;
        return true;
      }
    }
    return false;
  }

 private:
  const std::uint8_t* At() const { return reinterpret_cast<const std::uint8_t*>(FB.data() + FPos); }
  const std::string& FB;
  std::size_t FEnd;
  std::size_t FPos = 0;
};

bool Fail(std::string& Why, const std::string& Reason) {
  Why = Reason;
  return false;
}

bool Damaged(std::string& Why, const std::string& What) {
  return Fail(Why, "the replay file is damaged (" + What + ")");
}

bool ValidValue(TReplayCommand Command, std::uint8_t Value) {
  switch (Command) {
    case TReplayCommand::Key:
      return Value >= 1 && Value <= ReplayLastKey;
    case TReplayCommand::Pause:
    case TReplayCommand::Resume:
      return Value == 0;
    case TReplayCommand::Focus:
    case TReplayCommand::Answer:
      return Value <= 1;
  }
  return false;
}

std::string ErrorText(int Error) { return std::strerror(Error); }

}  // namespace

std::string EncodeReplay(const TReplay& Replay) {
  std::string B;
  B.reserve(HeaderSize + Replay.Events.size() * MinEventSize + ChecksumSize);
  B.append(Magic, sizeof Magic);
  PutLE16(B, ReplayFormatVersion);
  Put8(B, GameTypeByte(Replay.GameType));
  Put8(B, std::uint8_t(Replay.Ending));
  PutLE32(B, Replay.Seed);
  PutLE32(B, std::uint32_t(Replay.FinalScore));
  Put8(B, Replay.FinalLevel);
  PutLE32(B, Replay.FrameCount);
  PutLE32(B, std::uint32_t(Replay.Events.size()));
  // Each event's frame as the step from the one before; events out of order give a step
  // that wraps round, which the reader refuses as a frame beyond the game's end.
  std::uint32_t Previous = 0;
  for (const TReplayEvent& E : Replay.Events) {
    PutVarint(B, E.Frame - Previous);
    Previous = E.Frame;
    Put8(B, std::uint8_t(E.Command));
    Put8(B, E.Value);
  }
  PutLE32(B, Crc(B.data(), B.size()));
  return B;
}

namespace {

// The start every replay file shares: the magic, then the version, which comes before the
// checksum (a newer format may end differently). Bytes: the file's first bytes (all of it, or
// at least its header); Size: the whole file's.
bool CheckStart(const std::string& Bytes, std::size_t Size, std::string& Why) {
  if (Size == 0 || Bytes.empty()) return Fail(Why, "the replay file is empty");
  // A start that is not the magic is another kind of file; a file that stops inside the
  // magic was cut short.
  const std::size_t MagicSeen = Bytes.size() < sizeof Magic ? Bytes.size() : sizeof Magic;
  if (std::memcmp(Bytes.data(), Magic, MagicSeen) != 0) return Fail(Why, "not a replay file");
  if (Size < sizeof Magic + 2 || Bytes.size() < sizeof Magic + 2)
    return Fail(Why, "the replay file is cut short");
  const std::uint16_t Version = GetLE16(reinterpret_cast<const std::uint8_t*>(Bytes.data() + sizeof Magic));
  if (Version > ReplayFormatVersion)
    return Fail(
        Why, "the replay was made by a newer version of the game (format " + std::to_string(Version) + ")");
  if (Version < 1) return Fail(Why, "the replay file is of an unknown format (format 0)");
  if (Size < HeaderSize + ChecksumSize) return Fail(Why, "the replay file is cut short");
  return true;
}

// The header's fields past the magic and the version, each against its range; Count: the
// events it claims.
bool ReadFields(TReader& R, TReplay& Replay, std::uint32_t& Count, std::string& Why) {
  for (std::size_t K = 0; K < sizeof Magic + 2; ++K) R.U8();
  const std::uint8_t Type = R.U8();
  const std::uint8_t Ending = R.U8();
  Replay.Seed = R.U32();
  Replay.FinalScore = std::int32_t(R.U32());
  Replay.FinalLevel = R.U8();
  Replay.FrameCount = R.U32();
  Count = R.U32();
  if (Type > 1) return Damaged(Why, "unknown game type " + std::to_string(Type));
  Replay.GameType = GameTypeOfByte(Type);
  if (Ending < std::uint8_t(TReplayEnding::GameOver) || Ending > std::uint8_t(TReplayEnding::Reset))
    return Damaged(Why, "unknown ending " + std::to_string(Ending));
  Replay.Ending = TReplayEnding(Ending);
  if (Replay.FinalScore < 0 || Replay.FinalScore > MaxScore) return Damaged(Why, "its score is out of range");
  if (Replay.FinalLevel < 1 || Replay.FinalLevel > MaxLevel)
    return Damaged(Why, "unknown level " + std::to_string(Replay.FinalLevel));
  if (Replay.FrameCount > MaxReplayFrames) return Damaged(Why, "the game is longer than any game can be");
  // The count is held to the bytes that follow before anything is reserved for it.
  if (Count > MaxReplayEvents) return Damaged(Why, "it claims more commands than any game can hold");
  return true;
}

}  // namespace

bool DecodeReplay(const std::string& Bytes, TReplay& Out, std::string& Why) {
  const std::size_t Size = Bytes.size();
  if (!CheckStart(Bytes, Size, Why)) return false;

  const std::size_t Body = Size - ChecksumSize;
  const auto* Tail = reinterpret_cast<const std::uint8_t*>(Bytes.data() + Body);
  if (GetLE32(Tail) != Crc(Bytes.data(), Body)) return Damaged(Why, "its checksum does not match");

  TReader R(Bytes, Body);
  TReplay Replay;
  std::uint32_t Count = 0;
  if (!ReadFields(R, Replay, Count, Why)) return false;
  if (std::size_t(Count) > R.Left() / MinEventSize)
    return Damaged(Why, "it claims more commands than it holds");

  Replay.Events.reserve(Count);
  std::uint64_t Frame = 0;
  for (std::uint32_t I = 0; I < Count; ++I) {
    std::uint32_t Step = 0;
    if (!R.Varint(Step)) return Damaged(Why, "a command's frame cannot be read");
    Frame += Step;
    if (Frame > Replay.FrameCount) return Damaged(Why, "a command comes after the game's end");
    if (R.Left() < 2) return Damaged(Why, "a command is cut short");
    TReplayEvent E;
    E.Frame = std::uint32_t(Frame);
    const std::uint8_t Command = R.U8();
    E.Value = R.U8();
    if (Command < std::uint8_t(TReplayCommand::Key) || Command > std::uint8_t(TReplayCommand::Answer))
      return Damaged(Why, "unknown command " + std::to_string(Command));
    E.Command = TReplayCommand(Command);
    if (!ValidValue(E.Command, E.Value))
      return Damaged(
          Why, "command " + std::to_string(Command) + " has the unknown value " + std::to_string(E.Value));
    Replay.Events.push_back(E);
  }
  if (R.Left() != 0) return Damaged(Why, "it holds bytes after its last command");
  Out = std::move(Replay);
  return true;
}

namespace {

// Opens the plain file at Path (a link to one is followed) for reading, of at most MaxSize
// bytes; anything else (a folder, a pipe, a device) is refused without blocking.
bool OpenPlainFile(const std::string& Path, const std::string& What, std::size_t MaxSize, int& Fd,
                   kpio::FileInfo& St, std::string& Why) {
  // Not blocking on open: a pipe or a device of that name must not hang the game.
  Fd = kpio::open(Path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (Fd < 0) {
    const int Error = errno;
    return Fail(Why, "the " + What + " cannot be opened (" + ErrorText(Error) + ")");
  }
  if (kpio::fstat(Fd, &St) != 0 || !S_ISREG(St.st_mode)) {
    kpio::close(Fd);
    return Fail(Why, "the " + What + " is not a plain file");
  }
  if (St.st_size < 0 || std::uint64_t(St.st_size) > MaxSize) {
    kpio::close(Fd);
    return Fail(Why, "the " + What + " is too large");
  }
  return true;
}

}  // namespace

bool ReadWholeFile(const std::string& Path, const std::string& What, std::size_t MaxSize, std::string& Out,
                   std::string& Why) {
  int Fd = -1;
  kpio::FileInfo St;
  if (!OpenPlainFile(Path, What, MaxSize, Fd, St, Why)) return false;
  std::string Bytes(std::size_t(St.st_size), '\0');
  std::size_t Got = 0;
  // One byte beyond the size it had is read, in case it grew meanwhile.
  char Extra = 0;
  for (;;) {
    char* Into = Got < Bytes.size() ? &Bytes[Got] : &Extra;
    const std::size_t Want = Got < Bytes.size() ? Bytes.size() - Got : 1;
    const ssize_t N = kpio::read(Fd, Into, Want);
    if (N < 0 && errno == EINTR) continue;
    if (N < 0) {
      const int Error = errno;
      kpio::close(Fd);
      return Fail(Why, "the " + What + " cannot be read (" + ErrorText(Error) + ")");
    }
    if (N == 0) break;
    if (Got >= Bytes.size()) {
      kpio::close(Fd);
      return Fail(Why, "the " + What + " changed while it was read");
    }
    Got += std::size_t(N);
  }
  kpio::close(Fd);
  Bytes.resize(Got);
  Out = std::move(Bytes);
  return true;
}

bool WriteFileAtomically(const std::string& Path, const std::string& What, const std::string& Bytes,
                         std::string& Why) {
  // The bytes go to a new file beside Path, which takes Path's name once they are all on
  // disk: a write cut off halfway leaves the old file whole. Whatever stands at the new
  // file's name is a leftover of such a write and goes first; the file is then made anew,
  // so that nothing there (a link above all) is written through.
  const std::string Temp = Path + ".new";
  kpio::unlink(Temp.c_str());
  const int Fd = kpio::open(Temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
  if (Fd < 0) {
    const int Error = errno;
    return Fail(Why, "the " + What + " cannot be written (" + ErrorText(Error) + ")");
  }
  const char* P = Bytes.data();
  std::size_t Left = Bytes.size();
  int Error = 0;
  while (Left > 0) {
    const ssize_t N = kpio::write(Fd, P, Left);
    if (N < 0 && errno == EINTR) continue;
    if (N <= 0) {
      Error = N < 0 ? errno : EIO;
      break;
    }
    P += N;
    Left -= std::size_t(N);
  }
  if (Error == 0 && kpio::fsync(Fd) != 0) Error = errno;
  if (kpio::close(Fd) != 0 && Error == 0) Error = errno;
  if (Error == 0 && kpio::rename(Temp.c_str(), Path.c_str()) != 0) Error = errno;
  if (Error != 0) {
    kpio::unlink(Temp.c_str());
    return Fail(Why, "the " + What + " cannot be written (" + ErrorText(Error) + ")");
  }
  return true;
}

bool ReadReplayFile(const std::string& Path, TReplay& Out, std::string& Why) {
  std::string Bytes;
  return ReadWholeFile(Path, "replay file", MaxReplayFileSize, Bytes, Why) && DecodeReplay(Bytes, Out, Why);
}

bool WriteReplayFile(const std::string& Path, const TReplay& Replay, std::string& Why) {
  // A replay no reader would take is not written: it would only fail later, as a damaged file.
  const std::string Bytes = EncodeReplay(Replay);
  TReplay Check;
  if (!DecodeReplay(Bytes, Check, Why)) {
    const std::string Prefix = "the replay file is damaged";
    if (Why.compare(0, Prefix.size(), Prefix) == 0) Why.replace(0, Prefix.size(), "the replay is not valid");
    return false;
  }
  return WriteFileAtomically(Path, "replay file", Bytes, Why);
}

bool ReadReplayHeader(const std::string& Path, TReplay& Out, std::string& Why) {
  int Fd = -1;
  kpio::FileInfo St;
  if (!OpenPlainFile(Path, "replay file", MaxReplayFileSize, Fd, St, Why)) return false;
  std::string Bytes(HeaderSize, '\0');
  std::size_t Got = 0;
  while (Got < Bytes.size()) {
    const ssize_t N = kpio::read(Fd, &Bytes[Got], Bytes.size() - Got);
    if (N < 0 && errno == EINTR) continue;
    if (N <= 0) break;
    Got += std::size_t(N);
  }
  kpio::close(Fd);
  Bytes.resize(Got);
  if (!CheckStart(Bytes, std::size_t(St.st_size), Why)) return false;
  if (Got < HeaderSize) return Fail(Why, "the replay file is cut short");
  TReader R(Bytes, Bytes.size());
  TReplay Replay;
  std::uint32_t Count = 0;
  if (!ReadFields(R, Replay, Count, Why)) return false;
  Out = std::move(Replay);
  return true;
}
