// Builds Standard MIDI Files (and RMID files) in memory, byte by byte, for the music tests.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

using TBytes = std::vector<std::uint8_t>;

inline void PutVlq(TBytes& Out, std::uint32_t Value) {
  std::uint8_t Buf[5];
  int N = 0;
  Buf[N++] = Value & 0x7F;
  while (Value >>= 7) Buf[N++] = static_cast<std::uint8_t>(0x80 | (Value & 0x7F));
  while (N) Out.push_back(Buf[--N]);
}

inline void PutBe(TBytes& Out, std::uint32_t Value, int Bytes) {
  for (int I = Bytes - 1; I >= 0; --I) Out.push_back(static_cast<std::uint8_t>(Value >> (8 * I)));
}

inline void PutLe32(TBytes& Out, std::uint32_t Value) {
  for (int I = 0; I < 4; ++I) Out.push_back(static_cast<std::uint8_t>(Value >> (8 * I)));
}

inline void PutId(TBytes& Out, const char* Id) {
  for (int I = 0; I < 4; ++I) Out.push_back(static_cast<std::uint8_t>(Id[I]));
}

// The body of one track chunk.
struct TSmfTrack {
  TBytes Body;
  // An event: delta time, then its bytes as they stand in the file.
  TSmfTrack& Raw(std::uint32_t Delta, std::initializer_list<std::uint8_t> Bytes) {
    PutVlq(Body, Delta);
    Body.insert(Body.end(), Bytes);
    return *this;
  }
  // Bytes exactly as given, without a delta time.
  TSmfTrack& Put(std::initializer_list<std::uint8_t> Bytes) {
    Body.insert(Body.end(), Bytes);
    return *this;
  }
  TSmfTrack& NoteOn(std::uint32_t Delta, int Chan, int Key, int Vel = 100) {
    return Raw(Delta, {std::uint8_t(0x90 | Chan), std::uint8_t(Key), std::uint8_t(Vel)});
  }
  TSmfTrack& NoteOff(std::uint32_t Delta, int Chan, int Key) {
    return Raw(Delta, {std::uint8_t(0x80 | Chan), std::uint8_t(Key), 0});
  }
  TSmfTrack& Program(std::uint32_t Delta, int Chan, int Prog) {
    return Raw(Delta, {std::uint8_t(0xC0 | Chan), std::uint8_t(Prog)});
  }
  TSmfTrack& Tempo(std::uint32_t Delta, std::uint32_t UsPerQuarter) {
    return Raw(Delta, {0xFF, 0x51, 0x03, std::uint8_t(UsPerQuarter >> 16), std::uint8_t(UsPerQuarter >> 8),
                       std::uint8_t(UsPerQuarter)});
  }
  TSmfTrack& Text(std::uint32_t Delta, const std::string& S) {
    PutVlq(Body, Delta);
    Body.push_back(0xFF);
    Body.push_back(0x01);
    PutVlq(Body, static_cast<std::uint32_t>(S.size()));
    Body.insert(Body.end(), S.begin(), S.end());
    return *this;
  }
  TSmfTrack& End(std::uint32_t Delta = 0) { return Raw(Delta, {0xFF, 0x2F, 0x00}); }
};

// A whole file. DeclaredTracks < 0: the number of tracks given.
inline TBytes Smf(int Format, std::uint16_t Division, const std::vector<TSmfTrack>& Tracks,
                  int DeclaredTracks = -1) {
  TBytes Out;
  PutId(Out, "MThd");
  PutBe(Out, 6, 4);
  PutBe(Out, static_cast<std::uint32_t>(Format), 2);
  PutBe(Out, static_cast<std::uint32_t>(DeclaredTracks < 0 ? int(Tracks.size()) : DeclaredTracks), 2);
  PutBe(Out, Division, 2);
  for (const auto& T : Tracks) {
    PutId(Out, "MTrk");
    PutBe(Out, static_cast<std::uint32_t>(T.Body.size()), 4);
    Out.insert(Out.end(), T.Body.begin(), T.Body.end());
  }
  return Out;
}

// The file wrapped as a RIFF "RMID" file, after a chunk of another kind.
inline TBytes Rmid(const TBytes& SmfBytes) {
  TBytes Body;
  PutId(Body, "RMID");
  PutId(Body, "INFO");
  PutLe32(Body, 3);
  Body.insert(Body.end(), {'a', 'b', 'c', 0});  // odd length, padded
  PutId(Body, "data");
  PutLe32(Body, static_cast<std::uint32_t>(SmfBytes.size()));
  Body.insert(Body.end(), SmfBytes.begin(), SmfBytes.end());
  TBytes Out;
  PutId(Out, "RIFF");
  PutLe32(Out, static_cast<std::uint32_t>(Body.size()));
  Out.insert(Out.end(), Body.begin(), Body.end());
  return Out;
}
