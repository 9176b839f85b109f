// The frame timer: ticks from the application's idle processing, at least Interval
// milliseconds apart. Time lost to a slow frame or a stall is not made up: after a long
// pause there is one tick, then the next a full interval later.
#pragma once

#include <cstdint>
#include <functional>

#include "vclidle.h"

class TDXTimer : public IIdleHandler {
 public:
  // A millisecond clock; the default reads SDL's tick counter. Tests pass their own.
  using TClock = std::function<std::uint64_t()>;

  explicit TDXTimer(TClock Clock = {});

  int Interval = 30;
  // Called once per tick with the milliseconds since the previous tick.
  std::function<void(int ElapsedMs)> OnTimer;

  bool Enabled() const { return FEnabled; }
  // Enabling (also when already enabled) restarts the interval clock: the next tick comes
  // a full interval later. Disabling stops the ticks.
  void SetEnabled(bool Value);
  // Enables the timer with its first tick due at once, as if an interval had just passed:
  // a window's first frame comes as soon as the loop runs, not an interval later.
  void EnableDueNow();

  // Ticks when at least Interval ms have passed since the previous tick (or since it was
  // enabled). Returns the milliseconds until the next tick is due (at least 1 while one is
  // not yet due, 0 when one is due now), or -1 while disabled.
  int DoIdle() override;

  void SetClock(TClock Clock);

 private:
  int EffectiveInterval() const { return Interval > 0 ? Interval : 1; }
  int UntilDue(std::uint64_t Now) const;

  TClock FClock;
  bool FEnabled = false;
  bool FInTick = false;
  std::uint64_t FLast = 0;
};
