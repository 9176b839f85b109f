// The game's one random generator: a 32-bit linear congruential generator,
// seed := seed * 134775813 + 1 (mod 2^32). Every random choice of the game draws from it,
// so a run is replayed exactly from its seed.
#pragma once

#include <cstdint>

extern std::uint32_t RandSeed;

// Seeds the generator from the clock (start-up does this once).
void Randomize();
// Advances the seed and returns a number from 0 to N - 1: the new seed times N, taken
// in 64 bits, shifted right by 32. N of 0 or less gives 0.
int Random(int N);
