// What every MIDI player keeps the same way, whether it plays the piece message by message
// (midiplayer.cpp) or as its recording (midiplayer_web.cpp): its outputs, tempo and timer.
#include <algorithm>

#include "midiplayer.h"
#include "vclclasses.h"

void TMidiPlayer::SetTrackOutputs(TTrackOutputs* Value) {
  if (Play()) throw Exception("Cannot change the track outputs of a playing MIDI player");
  FTrackOutputs = Value;
}

void TMidiPlayer::SetTempoPercent(int Value) { FTempoPercent = std::clamp(Value, 1, 1000); }

void TMidiPlayer::SetTimerMode(TMidiTimerMode Value) {
  if (Play()) throw Exception("Cannot change the timer of a playing MIDI player");
  FTimerMode = Value;
}
