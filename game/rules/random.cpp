/*
 * Keeps one global seed, which Random steps and Randomize replaces.
 */
#include "random.h"

#include <chrono>

std::uint32_t RandSeed = 0;

void Randomize() {
  auto Now = std::chrono::system_clock::now().time_since_epoch();
  auto Ticks = static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(Now).count());
  RandSeed = static_cast<std::uint32_t>(Ticks ^ (Ticks >> 32));
}

int Random(int N) {
  RandSeed = RandSeed * 134775813u + 1u;
  // Tested after the step, so such a call still uses up one draw.
  if (N <= 0) return 0;
  // Seed 0x80000000 with N = 6 gives 3.
  return static_cast<int>((static_cast<std::uint64_t>(RandSeed) * static_cast<std::uint64_t>(N)) >> 32);
}
