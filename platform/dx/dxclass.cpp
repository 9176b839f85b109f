#include "dxclass.h"

#include <SDL.h>

TDXTimer::TDXTimer(TClock Clock) { SetClock(std::move(Clock)); }

void TDXTimer::SetClock(TClock Clock) {
  FClock = Clock ? std::move(Clock) : TClock([] { return static_cast<std::uint64_t>(SDL_GetTicks64()); });
  FLast = FClock();
}

void TDXTimer::SetEnabled(bool Value) {
  FEnabled = Value;
  if (Value) FLast = FClock();
}

void TDXTimer::EnableDueNow() {
  SetEnabled(true);
  const std::uint64_t Step = static_cast<std::uint64_t>(EffectiveInterval());
  FLast = FLast >= Step ? FLast - Step : 0;
}

int TDXTimer::UntilDue(std::uint64_t Now) const {
  std::uint64_t Due = FLast + static_cast<std::uint64_t>(EffectiveInterval());
  return Now >= Due ? 0 : static_cast<int>(Due - Now);
}

int TDXTimer::DoIdle() {
  if (!FEnabled) return -1;
  // A tick never runs inside another: a modal loop opened by the tick's handler calls us
  // again, and waits out the interval instead.
  if (FInTick) return EffectiveInterval();
  std::uint64_t Now = FClock();
  if (Now < FLast) FLast = Now;  // a clock that went back: start the interval over
  if (UntilDue(Now) == 0) {
    std::uint64_t Elapsed = Now - FLast;
    // The next tick is measured from this one, whatever was lost before it.
    FLast = Now;
    if (OnTimer) {
      FInTick = true;
      try {
        OnTimer(Elapsed > INT32_MAX ? INT32_MAX : static_cast<int>(Elapsed));
      } catch (...) {
        FInTick = false;
        throw;
      }
      FInTick = false;
    }
    if (!FEnabled) return -1;
    Now = FClock();
    if (Now < FLast) FLast = Now;
  }
  return UntilDue(Now);
}
