// Recorded games for the replay tests, made up frame by frame from a seed.
#pragma once

#include <zlib.h>

#include <cstdint>
#include <string>

#include "replay.h"

// A game of about Minutes minutes at 30 frames a second: key presses every few frames, a
// pause of a minute half-way, focus lost and won back, an answered question.
inline TReplay MakeReplay(TGameType Type, std::uint32_t Seed, std::int32_t Score, double Minutes = 0.2) {
  TReplay R;
  R.GameType = Type;
  R.Seed = Seed;
  R.FinalScore = Score;
  R.FinalLevel = 2;
  R.Ending = TReplayEnding::GameOver;
  std::uint32_t State = Seed | 1;
  auto Next = [&State] {
    State ^= State << 13;
    State ^= State >> 17;
    State ^= State << 5;
    return State;
  };
  const std::uint32_t End = std::uint32_t(Minutes * 60 * 30);
  std::uint32_t Frame = 0;
  bool PauseDone = false;
  while (true) {
    Frame += 1 + Next() % 12;
    if (Frame >= End) break;
    if (!PauseDone && Frame > End / 2) {
      PauseDone = true;
      R.Events.push_back({Frame, TReplayCommand::Focus, 0});
      R.Events.push_back({Frame, TReplayCommand::Pause, 0});
      Frame += 1800;  // a paused minute: frames go on, the game does not
      R.Events.push_back({Frame, TReplayCommand::Focus, 1});
      R.Events.push_back({Frame, TReplayCommand::Answer, 1});
      R.Events.push_back({Frame + 1, TReplayCommand::Resume, 0});
      continue;
    }
    R.Events.push_back({Frame, TReplayCommand::Key, std::uint8_t(1 + Next() % ReplayLastKey)});
  }
  R.FrameCount = Frame;
  return R;
}

// Bytes with their last four replaced by the CRC-32 of the rest, as the writer would seal them.
inline std::string Resealed(std::string Bytes) {
  if (Bytes.size() < 4) return Bytes;
  const std::size_t Body = Bytes.size() - 4;
  const auto C =
      std::uint32_t(crc32(crc32(0L, Z_NULL, 0), reinterpret_cast<const Bytef*>(Bytes.data()), uInt(Body)));
  for (int K = 0; K < 4; ++K) Bytes[Body + std::size_t(K)] = char(std::uint8_t(C >> (8 * K)));
  return Bytes;
}
