/*
 * Holds messages in a queue until the mixer's callback reaches their frames. Send and Reset only
 * append under the lock; MixInto moves what falls before the block's end into a list of its own,
 * then alternates between rendering up to a message and applying it. The queue keeps the order of
 * sending, so a message waits behind an earlier one with a later frame.
 */
#include "midiport.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "builtinport.h"

void StampFirstNote() {
  static const bool Wanted = std::getenv("KELPORAN_FIRST_FRAME_STAMP") != nullptr;
  static bool Done = false;
  if (!Wanted || Done) return;
  Done = true;
  // The steady clock is the monotonic clock that the benchmarks read from outside.
  const auto Ns = std::chrono::duration_cast<std::chrono::nanoseconds>(
                      std::chrono::steady_clock::now().time_since_epoch())
                      .count();
  // The nine padded digits keep the fraction right: 5000000042 ns prints as 5.000000042.
  std::fprintf(stderr, "%s: first note of music at %lld.%09lld\n", MidiProgramName(),
               static_cast<long long>(Ns / 1000000000), static_cast<long long>(Ns % 1000000000));
}

void TMixerMidiPort::Send(std::uint64_t Frame, const TMidiMessage& Msg) {
  std::lock_guard<std::mutex> L(FQueueLock);
  FQueue.push_back({Frame, Msg, false});
}

void TMixerMidiPort::Reset() {
  std::lock_guard<std::mutex> L(FQueueLock);
  FQueue.clear();
  // Frame 0 is never ahead of the clock, so the reset falls due in the next block, before anything
  // sent after it.
  FQueue.push_back({0, {}, true});
}

void TMixerMidiPort::SetVolume(float Gain) { FVolume.store(ClampGain(Gain), std::memory_order_relaxed); }

void TMixerMidiPort::MixInto(float* Out, int Frames) {
  if (Frames <= 0) return;
  const std::uint64_t Start = FClock.load(std::memory_order_relaxed);
  const std::uint64_t End = Start + static_cast<std::uint64_t>(Frames);
  FDue.clear();
  {
    // The lock is held only while copying, so senders never wait for rendering.
    std::lock_guard<std::mutex> L(FQueueLock);
    while (!FQueue.empty() && FQueue.front().Frame < End) {
      FDue.push_back(FQueue.front());
      FQueue.pop_front();
    }
  }
  int Pos = 0;
  for (const TQueued& Q : FDue) {
    // With Start 1000, a message for frame 1100 gives 100, so 100 frames are rendered before it
    // applies; one for 990 gives 0.
    int At = Q.Frame <= Start ? 0 : static_cast<int>(Q.Frame - Start);
    At = std::max(At, Pos);  // a message that comes late sounds as soon as possible
    if (At > Pos) {
      RenderSegment(Out + Pos * MixerChannels, At - Pos);
      Pos = At;
    }
    FCurrent = Start + static_cast<std::uint64_t>(Pos);
    if (Q.Reset) {
      // Whatever still sounds is faded out over the next few milliseconds instead of being
      // cut off with a click; the synthesizer itself starts afresh at once.
      if (FQuiet < QuietFrames) {
        FTail.resize(static_cast<std::size_t>(FadeFrames) * MixerChannels);
        // Must come before ApplyReset, which ends the voices this renders ahead.
        Render(FTail.data(), FadeFrames);
        for (int I = 0; I < FadeFrames; ++I) {
          float Gain = 1.0f - static_cast<float>(I + 1) / FadeFrames;
          FTail[I * 2] *= Gain;
          FTail[I * 2 + 1] *= Gain;
        }
        FTailPos = 0;
      }
      ApplyReset();
    } else {
      if ((Q.Msg.Status & 0xF0) == 0x90 && Q.Msg.Data2 > 0) StampFirstNote();
      ApplyMessage(Q.Msg);
      // Any message wakes rendering again, not just a note.
      FQuiet = 0;
    }
  }
  if (Pos < Frames) RenderSegment(Out + Pos * MixerChannels, Frames - Pos);
  if (Frames > FBlockFrames.load(std::memory_order_relaxed)) {
    FBlockFrames.store(Frames, std::memory_order_release);
  }
  // Stored last, so a reader of the clock sees only frames already mixed.
  FClock.store(End, std::memory_order_release);
}

void TMixerMidiPort::RenderSegment(float* Out, int Frames) {
  const float Volume = FVolume.load(std::memory_order_relaxed);
  if (FQuiet < QuietFrames) {
    std::size_t Need = static_cast<std::size_t>(Frames) * MixerChannels;
    if (FScratch.size() < Need) FScratch.resize(Need);
    Render(FScratch.data(), Frames);
    for (std::size_t I = 0; I < Need; ++I) Out[I] += FScratch[I] * Volume;
    FQuiet = Sounding() ? 0 : std::min(QuietFrames, FQuiet + Frames);
  }
  if (FTailPos < FadeFrames) {
    // A tail outlasting the segment carries on in the next: segments of 100 frames take 100, 100,
    // then 56.
    int N = std::min(Frames, FadeFrames - FTailPos);
    for (int I = 0; I < N * MixerChannels; ++I) Out[I] += FTail[FTailPos * MixerChannels + I] * Volume;
    FTailPos += N;
  }
}
