#include "midiplayer.h"

#include <algorithm>
#include <chrono>

#include "vclclasses.h"

namespace {

constexpr std::uint64_t TimerFrames = std::uint64_t(MixerSampleRate) * TMidiPlayer::TimerResolution / 1000;
// Until the port has rendered its first block, its block size is taken to be this.
constexpr std::uint64_t AssumedBlockFrames = 2048;
constexpr std::uint64_t MaxFrame = std::uint64_t(1) << 62;

std::uint64_t FramesOf(std::uint64_t Microseconds, int TempoPercent) {
  unsigned __int128 F = (unsigned __int128)Microseconds * MixerSampleRate * 100;
  F /= (unsigned __int128)1000000 * static_cast<unsigned>(TempoPercent);
  return F > MaxFrame ? MaxFrame : static_cast<std::uint64_t>(F);
}

}  // namespace

TMidiPlayer::~TMidiPlayer() {
  bool WasPlaying = Play();
  StopThread();
  if (WasPlaying && FTrackOutputs && FTrackOutputs->Active()) FTrackOutputs->Reset();
}

void TMidiPlayer::SetPlay(bool Value) {
  if (Value == Play()) return;
  if (!Value) {
    StopThread();
    if (FTrackOutputs && FTrackOutputs->Active()) FTrackOutputs->Reset();
    return;
  }
  StopThread();  // the thread of an earlier run that ended by itself
  if (!FTrackOutputs || !FTrackOutputs->Active()) throw Exception("MIDI track outputs are not active");
  FPort = FTrackOutputs->Port();
  BuildSchedule();
  FNext = 0;
  std::uint64_t Now = FPort->Clock();
  if (FTimerMode == TMidiTimerMode::tmThread) {
    // Start far enough ahead that the first messages reach the port before the audio
    // device renders their block.
    std::uint64_t Block = FPort->BlockFrames() > 0 ? std::uint64_t(FPort->BlockFrames()) : AssumedBlockFrames;
    Now += Block + TimerFrames;
  }
  FStartFrame = Now;
  FEndFrame = FStartFrame + FLength;
  FPlaying.store(true, std::memory_order_release);
  if (FTimerMode == TMidiTimerMode::tmThread) {
    FTerminate = false;
    FThread = std::thread(&TMidiPlayer::ThreadMain, this);
  }
}

void TMidiPlayer::BuildSchedule() {
  FSchedule.clear();
  FLength = 0;
  TMidiData* Data = FTrackOutputs->MidiData();
  if (!Data || !Data->Active()) return;
  TMidiTempoMap Map = Data->TempoMap();
  int Tracks = std::min(Data->TrackCount(), FTrackOutputs->Count());
  FSchedule.reserve(Data->EventCount());
  for (int T = 0; T < Tracks; ++T) {
    std::uint64_t Offset = Data->TrackOffset(T);
    for (const TMidiEvent& E : Data->Track(T).Events) {
      if (!E.IsChannelMessage()) continue;
      FSchedule.push_back(
          {FramesOf(Map.Microseconds(Offset + E.Tick), FTempoPercent), T, {E.Status, E.Data1, E.Data2}});
    }
  }
  // Tracks are merged by time; at one time the earlier track comes first, and within a
  // track the file's order is kept.
  std::stable_sort(FSchedule.begin(), FSchedule.end(),
                   [](const TScheduled& A, const TScheduled& B) { return A.Frame < B.Frame; });
  FLength = FramesOf(Map.Microseconds(Data->LengthTicks()), FTempoPercent);
}

bool TMidiPlayer::Step() {
  std::uint64_t Now = FPort->Clock();
  std::uint64_t Block = FPort->BlockFrames() > 0 ? std::uint64_t(FPort->BlockFrames()) : AssumedBlockFrames;
  // Messages go out one timer period plus two audio blocks ahead of the clock: the port
  // may be rendering the current block already when they arrive.
  std::uint64_t Horizon = Now + 2 * Block + TimerFrames;
  while (FNext < FSchedule.size() && FStartFrame + FSchedule[FNext].Frame < Horizon) {
    const TScheduled& S = FSchedule[FNext++];
    FTrackOutputs->Outputs(S.Track).Send(FStartFrame + S.Frame, S.Msg);
  }
  // The piece has ended once its end (that of its longest track) has come and its last
  // message has been rendered.
  if (FNext < FSchedule.size() || Now < FEndFrame) return false;
  return FSchedule.empty() || Now > FStartFrame + FSchedule.back().Frame;
}

bool TMidiPlayer::Tick() {
  if (FTimerMode != TMidiTimerMode::tmManual || !Play()) return Play();
  if (!Step()) return true;
  FPlaying.store(false, std::memory_order_release);
  if (OnStop) OnStop();
  return false;
}

void TMidiPlayer::ThreadMain() {
  using Clock = std::chrono::steady_clock;
  const auto Period = std::chrono::milliseconds(TimerResolution);
  auto Due = Clock::now();
  for (;;) {
    {
      std::unique_lock<std::mutex> L(FLock);
      if (FWake.wait_until(L, Due, [this] { return FTerminate; })) return;
    }
    if (Step()) {
      FPlaying.store(false, std::memory_order_release);
      std::lock_guard<std::mutex> L(FLock);
      if (!FTerminate && OnStop) OnStop();
      return;
    }
    Due += Period;
    auto Now = Clock::now();
    if (Due < Now) Due = Now + Period;  // a late step is not made up for with a burst
  }
}

void TMidiPlayer::StopThread() {
  if (FThread.joinable()) {
    {
      std::lock_guard<std::mutex> L(FLock);
      FTerminate = true;
    }
    FWake.notify_all();
    FThread.join();
  }
  FPlaying.store(false, std::memory_order_release);
}
