// The game's random generator: a 32-bit linear congruential generator,
// seed := seed * 134775813 + 1 (mod 2^32). Each game owns one, and every random choice of
// that game (its pieces, the title's fish and sea) draws from it, so a run is replayed
// exactly from its seed.
#pragma once

#include <cstdint>

class TRandom {
 public:
  explicit TRandom(std::uint32_t Seed = 0) : FSeed(Seed) {}

  // Advances the seed and returns a number from 0 to N - 1: the new seed times N, taken
  // in 64 bits, shifted right by 32. N of 0 or less gives 0.
  int Random(int N);

  std::uint32_t Seed() const { return FSeed; }
  void SetSeed(std::uint32_t Seed) { FSeed = Seed; }

 private:
  std::uint32_t FSeed;
};

// A seed from the clock, for a run that is not given one.
std::uint32_t ClockSeed();
