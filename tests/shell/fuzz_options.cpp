// Fuzz target: options.conf as any text a player, an editor or a newer game may leave. Reading
// it must never fail, and what it gives must be options the game can hold: volumes of 0 to
// 100 in steps of 10, repeats within their ranges, no key or pad button bound twice, no
// reserved key bound. Written out again, they must read back the same with no line ignored.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "options.h"

namespace {

void Check(bool Holds) {
  if (!Holds) std::abort();
}

void CheckOptions(const TOptions& O) {
  for (int V : {O.MusicVolume, O.EffectsVolume}) Check(V >= 0 && V <= MaxVolume && V % VolumeStep == 0);
  for (const auto* Repeats : {&O.KeyRepeat, &O.PadRepeat})
    for (const TRepeat& R : *Repeats)
      Check(R.Delay >= MinRepeatDelay && R.Delay <= MaxRepeatDelay && R.Interval >= MinRepeatInterval &&
            R.Interval <= MaxRepeatInterval);
  for (int A = 0; A < ActionCount; ++A)
    for (int S = 0; S < KeySlots; ++S) {
      const TKeyBinding& K = O.Keys[std::size_t(A)][std::size_t(S)];
      if (K.Empty()) continue;
      Check(ReservedKeyWhy(K).empty());
      Check(O.ActionOfKey(K.Key, K.Modifiers) == TAction(A));
      for (int B = 0; B < ActionCount; ++B)
        for (int T = 0; T < KeySlots; ++T)
          if (A != B || S != T) Check(O.Keys[std::size_t(B)][std::size_t(T)] != K);
    }
  for (int A = 0; A < ActionCount; ++A)
    if (const auto& P = O.Pad[std::size_t(A)]) Check(O.ActionOfPad(*P) == TAction(A));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  const TOptionsRead Read = ParseOptions(std::string_view(reinterpret_cast<const char*>(Data), Size));
  CheckOptions(Read.Options);
  const TOptionsRead Again = ParseOptions(FormatOptions(Read.Options));
  Check(Again.Problems.empty() && !Again.Newer());
  Check(Again.Options == Read.Options);
  return 0;
}
