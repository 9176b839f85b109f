#include "mididata.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <utility>

#include "byteorder.h"

namespace {

std::uint32_t Be32(const std::uint8_t* P) {
  return (std::uint32_t(P[0]) << 24) | (std::uint32_t(P[1]) << 16) | (std::uint32_t(P[2]) << 8) | P[3];
}
std::uint16_t Be16(const std::uint8_t* P) { return static_cast<std::uint16_t>((P[0] << 8) | P[1]); }
bool IsId(const std::uint8_t* P, const char* Id) { return std::memcmp(P, Id, 4) == 0; }

// Reads the bytes of one track chunk. Every read is checked against the chunk's end, so a
// damaged track can only raise an error.
class TTrackReader {
 public:
  TTrackReader(const std::uint8_t* Data, std::size_t Size) : FData(Data), FSize(Size) {}
  bool AtEnd() const { return FPos >= FSize; }
  std::uint8_t Byte() {
    if (FPos >= FSize) throw Exception("Unexpected end of MIDI track");
    return FData[FPos++];
  }
  std::uint8_t Peek() const { return FData[FPos]; }
  // A variable-length number: at most four bytes of seven bits each.
  std::uint32_t Number() {
    std::uint32_t Value = 0;
    for (int I = 0; I < 4; ++I) {
      if (FPos >= FSize) throw Exception("Invalid MIDI variable-length number");
      std::uint8_t B = FData[FPos++];
      Value = (Value << 7) | (B & 0x7F);
      if ((B & 0x80) == 0) return Value;
    }
    throw Exception("Invalid MIDI variable-length number");
  }
  const std::uint8_t* Take(std::uint32_t Count) {
    if (Count > FSize - FPos) throw Exception("Unexpected end of MIDI track");
    const std::uint8_t* P = FData + FPos;
    FPos += Count;
    return P;
  }

 private:
  const std::uint8_t* FData;
  std::size_t FSize;
  std::size_t FPos = 0;
};

// Data bytes of a channel message by its kind: program change and channel pressure have one.
int DataBytes(std::uint8_t Status) {
  std::uint8_t Kind = Status & 0xF0;
  return Kind == 0xC0 || Kind == 0xD0 ? 1 : 2;
}

TMidiTrack ParseTrack(const std::uint8_t* Data, std::size_t Size) {
  TMidiTrack Track;
  TTrackReader R(Data, Size);
  std::uint64_t Tick = 0;
  std::uint8_t Running = 0;
  // Every event takes at least two bytes, so this never exceeds what the chunk can hold.
  Track.Events.reserve(Size / 3);
  while (!R.AtEnd()) {
    Tick += R.Number();
    std::uint8_t Status = R.Byte();
    if (Status == 0xFF) {
      std::uint8_t Type = R.Byte();
      std::uint32_t Len = R.Number();
      const std::uint8_t* P = R.Take(Len);
      if (Type == MidiMetaEndOfTrack) {
        TMidiEvent E;
        E.Tick = Tick;
        E.Status = MidiMetaEvent;
        E.Data1 = Type;
        Track.Events.push_back(E);
        break;  // whatever follows the end of the track is not part of it
      }
      if (Type == MidiMetaTempo && Len >= 3) {
        std::uint32_t Tempo = (std::uint32_t(P[0]) << 16) | (std::uint32_t(P[1]) << 8) | P[2];
        if (Tempo != 0) {  // a tempo of zero would stop time; such a change is ignored
          TMidiEvent E;
          E.Tick = Tick;
          E.Status = MidiMetaEvent;
          E.Data1 = Type;
          E.Tempo = Tempo;
          Track.Events.push_back(E);
        }
      }
      // Running status is kept across meta and system exclusive events: a strict file
      // never relies on it there, and some writers do.
      continue;
    }
    if (Status == 0xF0 || Status == 0xF7) {  // system exclusive, or its continuation
      R.Take(R.Number());
      continue;
    }
    if (Status >= 0xF0) throw Exception("Invalid MIDI event");
    TMidiEvent E;
    E.Tick = Tick;
    if (Status & 0x80) {
      Running = Status;
      E.Data1 = R.Byte();
    } else {
      if (Running == 0) throw Exception("Invalid MIDI event");
      E.Data1 = Status;  // running status: this byte is already the first data byte
    }
    E.Status = Running;
    if (DataBytes(Running) == 2) E.Data2 = R.Byte();
    if ((E.Data1 | E.Data2) & 0x80) throw Exception("Invalid MIDI event");
    Track.Events.push_back(E);
  }
  Track.Length = Tick;
  Track.Events.shrink_to_fit();
  return Track;
}

}  // namespace

// ---------------------------------------------------------------------------------------------

TMidiTempoMap::TMidiTempoMap(std::uint16_t Division,
                             std::vector<std::pair<std::uint64_t, std::uint32_t>> Changes) {
  if (Division & 0x8000) {
    // SMPTE time: frames per second (negative in the high byte; 29 means 29.97 drop frame)
    // times ticks per frame.
    int Fps = -static_cast<std::int8_t>(Division >> 8);
    std::uint64_t TicksPerFrame = Division & 0xFF;
    FSmpte = true;
    if (Fps == 29) {
      FSmpteNumerator = 1000000ull * 1001;
      FDivisor = 30000ull * TicksPerFrame;
    } else {
      FSmpteNumerator = 1000000ull;
      FDivisor = std::uint64_t(Fps) * TicksPerFrame;
    }
    if (FDivisor == 0) FDivisor = 1;
    return;
  }
  FDivisor = Division == 0 ? 1 : Division;
  std::stable_sort(Changes.begin(), Changes.end(),
                   [](const auto& A, const auto& B) { return A.first < B.first; });
  FSegments.push_back({0, 0, MidiDefaultTempo});
  for (const auto& [Tick, Tempo] : Changes) {
    TSegment& Last = FSegments.back();
    if (Tick == Last.Tick) {
      Last.Tempo = Tempo;  // of two changes at one tick the later in the file wins
      continue;
    }
    unsigned __int128 Scaled = Last.Scaled + (unsigned __int128)(Tick - Last.Tick) * Last.Tempo;
    FSegments.push_back({Tick, Scaled, Tempo});
  }
}

std::uint64_t TMidiTempoMap::Microseconds(std::uint64_t Tick) const {
  unsigned __int128 Scaled;
  if (FSmpte) {
    Scaled = (unsigned __int128)Tick * FSmpteNumerator;
  } else if (FSegments.empty()) {
    Scaled = (unsigned __int128)Tick * MidiDefaultTempo;
  } else {
    auto It = std::upper_bound(FSegments.begin(), FSegments.end(), Tick,
                               [](std::uint64_t T, const TSegment& S) { return T < S.Tick; });
    const TSegment& S = *(It - 1);
    Scaled = S.Scaled + (unsigned __int128)(Tick - S.Tick) * S.Tempo;
  }
  unsigned __int128 Us = Scaled / FDivisor;
  constexpr std::uint64_t Max = std::numeric_limits<std::uint64_t>::max() / 4;
  return Us > Max ? Max : static_cast<std::uint64_t>(Us);
}

// ---------------------------------------------------------------------------------------------

void TMidiData::Clear() {
  FTracks.clear();
  FOffsets.clear();
  FFormat = 0;
  FDivision = 96;
  FLoaded = false;
  FActive = false;
  FSourceCrc = 0;
}

void TMidiData::LoadFromStream(TStream& Stream) {
  // Only the bytes that are really there are read: declared lengths are checked against them.
  if (Stream.Remaining() <= 4) return;
  std::vector<std::uint8_t> Bytes = Stream.ReadAll();
  LoadFromMemory(Bytes.data(), Bytes.size());
}

void TMidiData::LoadFromMemory(const std::uint8_t* Data, std::size_t Size) {
  if (Size <= 4) return;
  Clear();
  const std::uint32_t Crc = static_cast<std::uint32_t>(crc32_z(0L, Data, Size));
  if (IsId(Data, "RIFF")) {
    // A RIFF "RMID" file: its "data" chunk holds the Standard MIDI File.
    if (Size < 12 || !IsId(Data + 8, "RMID")) throw Exception("Invalid MIDI file ID");
    std::size_t End = std::min<std::uint64_t>(Size, std::uint64_t(GetLE32(Data + 4)) + 8);
    std::size_t Pos = 12;
    while (Pos + 8 <= End) {
      std::uint64_t Len = GetLE32(Data + Pos + 4);
      std::size_t Body = Pos + 8;
      std::size_t Avail = End - Body;
      if (IsId(Data + Pos, "data")) {
        ParseSmf(Data + Body, static_cast<std::size_t>(std::min<std::uint64_t>(Len, Avail)));
        FLoaded = FActive = true;
        FSourceCrc = Crc;
        return;
      }
      if (Len >= Avail) break;
      Pos = Body + static_cast<std::size_t>(Len) + (Len & 1);  // chunks are padded to even length
    }
    throw Exception("Invalid MIDI file ID");
  }
  ParseSmf(Data, Size);
  FLoaded = FActive = true;
  FSourceCrc = Crc;
}

void TMidiData::ParseSmf(const std::uint8_t* Data, std::size_t Size) {
  try {
    if (Size < 4 || !IsId(Data, "MThd")) throw Exception("Invalid MIDI file ID");
    if (Size < 8) throw Exception("Invalid MIDI header size");
    std::uint32_t HeaderSize = Be32(Data + 4);
    if (HeaderSize < 6 || HeaderSize > Size - 8) throw Exception("Invalid MIDI header size");
    int Format = Be16(Data + 8);
    std::uint32_t Declared = Be16(Data + 10);
    std::uint16_t Division = Be16(Data + 12);
    if (Format > 2) throw Exception("Invalid MIDI file format");
    if (Division == 0 || ((Division & 0x8000) && (Division & 0xFF) == 0)) {
      throw Exception("Invalid MIDI time division");
    }
    if (Division & 0x8000) {
      int Fps = -static_cast<std::int8_t>(Division >> 8);
      if (Fps != 24 && Fps != 25 && Fps != 29 && Fps != 30) throw Exception("Invalid MIDI time division");
    }
    std::vector<TMidiTrack> Tracks;
    std::size_t Pos = 8 + HeaderSize;
    // The header's track count is only believed as far as the chunks are really there.
    while (Tracks.size() < Declared && Size - Pos >= 8) {
      std::uint32_t Len = Be32(Data + Pos + 4);
      std::size_t Body = Pos + 8;
      if (Len > Size - Body) throw Exception("Invalid MIDI track length");
      if (IsId(Data + Pos, "MTrk")) Tracks.push_back(ParseTrack(Data + Body, Len));
      // Chunks of other kinds are skipped, as the file format asks.
      Pos = Body + Len;
    }
    FFormat = Format;
    FDivision = Division;
    FTracks = std::move(Tracks);
    FOffsets.assign(FTracks.size(), 0);
    if (Format == 2) {
      std::uint64_t Offset = 0;
      for (std::size_t I = 0; I < FTracks.size(); ++I) {
        FOffsets[I] = Offset;
        Offset += FTracks[I].Length;
      }
    }
  } catch (...) {
    Clear();
    throw;
  }
}

void TMidiData::SetActive(bool Value) {
  if (Value == FActive) return;
  if (!Value) {
    Clear();
    return;
  }
  if (!FLoaded && !FFileName.empty()) {
    TFileStream F(FFileName, TFileMode::fmOpenRead);
    LoadFromStream(F);
  }
  FActive = true;
}

void TMidiData::SetFileName(const std::string& Value) {
  if (Value == FFileName) return;
  if (FActive) Clear();
  FFileName = Value;
}

std::uint64_t TMidiData::TrackOffset(int Index) const { return FOffsets.at(static_cast<std::size_t>(Index)); }

std::size_t TMidiData::EventCount() const {
  std::size_t N = 0;
  for (const auto& T : FTracks) N += T.Events.size();
  return N;
}

std::uint64_t TMidiData::LengthTicks() const {
  std::uint64_t Len = 0;
  for (int I = 0; I < TrackCount(); ++I) {
    Len = std::max(Len, TrackOffset(I) + FTracks[static_cast<std::size_t>(I)].Length);
  }
  return Len;
}

TMidiTempoMap TMidiData::TempoMap() const {
  std::vector<std::pair<std::uint64_t, std::uint32_t>> Changes;
  for (int I = 0; I < TrackCount(); ++I) {
    std::uint64_t Offset = TrackOffset(I);
    for (const auto& E : FTracks[static_cast<std::size_t>(I)].Events) {
      if (E.IsMeta(MidiMetaTempo)) Changes.emplace_back(Offset + E.Tick, E.Tempo);
    }
  }
  return TMidiTempoMap(FDivision, std::move(Changes));
}
