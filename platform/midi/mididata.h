// A piece of music: the tracks of a Standard MIDI File (formats 0, 1 and 2), read from a
// stream or a file, either bare ("MThd" ...) or wrapped in a RIFF "RMID" file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "vclclasses.h"

// One event of a track. Channel messages keep their status byte (0x80..0xEF) and data bytes;
// of the meta events only those that matter for playing are kept (tempo, end of track).
// System exclusive messages and text meta events are read past and dropped.
struct TMidiEvent {
  std::uint64_t Tick = 0;   // from the start of the track, in the file's time units
  std::uint8_t Status = 0;  // channel message status, or MidiMetaEvent
  std::uint8_t Data1 = 0;   // first data byte; for a meta event its type
  std::uint8_t Data2 = 0;   // second data byte (0 for one-byte messages)
  std::uint32_t Tempo = 0;  // MidiMetaTempo: microseconds per quarter note

  bool IsChannelMessage() const { return Status >= 0x80 && Status < 0xF0; }
  bool IsMeta(std::uint8_t Type) const { return Status == 0xFF && Data1 == Type; }
  std::uint8_t Channel() const { return Status & 0x0F; }
};

constexpr std::uint8_t MidiMetaEvent = 0xFF;
constexpr std::uint8_t MidiMetaEndOfTrack = 0x2F;
constexpr std::uint8_t MidiMetaTempo = 0x51;
// 120 beats per minute: the tempo until a piece sets its own.
constexpr std::uint32_t MidiDefaultTempo = 500000;

struct TMidiTrack {
  std::vector<TMidiEvent> Events;  // in time order
  std::uint64_t Length = 0;        // tick of the last event (end of track included)
};

// Converts ticks of a piece to microseconds along the piece's tempo changes (or its fixed
// SMPTE frame rate). Exact integer arithmetic: no drift over long pieces.
class TMidiTempoMap {
 public:
  TMidiTempoMap() = default;
  // Division as the header holds it; tempo changes (tick, microseconds per quarter) in any order.
  TMidiTempoMap(std::uint16_t Division, std::vector<std::pair<std::uint64_t, std::uint32_t>> Changes);
  std::uint64_t Microseconds(std::uint64_t Tick) const;

 private:
  struct TSegment {
    std::uint64_t Tick;
    unsigned __int128 Scaled;  // time at Tick in microseconds x FDivisor
    std::uint32_t Tempo;
  };
  std::vector<TSegment> FSegments;
  std::uint64_t FDivisor = 1;  // ticks per quarter; for SMPTE time, the denominator below
  bool FSmpte = false;
  std::uint64_t FSmpteNumerator = 0;  // microseconds x FDivisor per tick in SMPTE time
};

class TMidiData {
 public:
  TMidiData() = default;  // an empty piece, not active

  // Reads a piece from the stream's position to its end. Four bytes or fewer load nothing
  // (the piece stays as it was). On success the piece is active. Raises "Invalid MIDI file
  // ID" or "Invalid MIDI header size" for a bad header, and a MIDI-track message for a
  // damaged track; the piece is then empty and not active.
  void LoadFromStream(TStream& Stream);
  // The same from bytes in memory.
  void LoadFromMemory(const std::uint8_t* Data, std::size_t Size);

  // Making the piece active loads FileName when nothing is loaded and a file name is set;
  // with neither it gives an active empty piece. Making it inactive empties it.
  bool Active() const { return FActive; }
  void SetActive(bool Value);
  // A MIDI file loaded when the piece becomes active. Changing it empties an active piece.
  const std::string& FileName() const { return FFileName; }
  void SetFileName(const std::string& Value);

  int Format() const { return FFormat; }
  std::uint16_t Division() const { return FDivision; }
  int TrackCount() const { return static_cast<int>(FTracks.size()); }
  const TMidiTrack& Track(int Index) const { return FTracks.at(static_cast<std::size_t>(Index)); }
  // Where a track starts on the piece's time line: 0, except in format 2, whose tracks
  // are independent sequences played one after another.
  std::uint64_t TrackOffset(int Index) const;
  // Every event of every track.
  std::size_t EventCount() const;
  // The piece's length in ticks and in microseconds (0 for an empty piece).
  std::uint64_t LengthTicks() const;
  std::uint64_t LengthMicroseconds() const { return TempoMap().Microseconds(LengthTicks()); }
  // The tempo changes of all tracks, on the piece's time line.
  TMidiTempoMap TempoMap() const;

  // The CRC-32 (zlib's) of the bytes the piece was loaded from, RIFF wrapping and all (0 for
  // an empty piece): what tells one piece from another by its file, wherever it was read
  // from (the browser's music, rendered from the same files, is found by it).
  std::uint32_t SourceCrc() const { return FSourceCrc; }

  void Clear();

 private:
  void ParseSmf(const std::uint8_t* Data, std::size_t Size);
  bool FActive = false;
  bool FLoaded = false;
  std::string FFileName;
  int FFormat = 0;
  std::uint16_t FDivision = 96;
  std::vector<TMidiTrack> FTracks;
  std::vector<std::uint64_t> FOffsets;
  std::uint32_t FSourceCrc = 0;
};
