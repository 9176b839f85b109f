/*
 * Steps a seed and scales it to a range, and makes a first seed from the clock.
 */
#include "random.h"

#include <chrono>

std::uint32_t ClockSeed() {
  auto Now = std::chrono::system_clock::now().time_since_epoch();
  auto Ticks = static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(Now).count());
  return static_cast<std::uint32_t>(Ticks ^ (Ticks >> 32));
}

int TRandom::Random(int N) {
  FSeed = FSeed * 134775813u + 1u;
  // The seed has already advanced here, so a call with N of 0 still uses up a draw.
  if (N <= 0) return 0;
  return static_cast<int>((static_cast<std::uint64_t>(FSeed) * static_cast<std::uint64_t>(N)) >> 32);
}
