/*
 * Mixes the sounding voices and an optional music source into 16-bit output for an audio callback.
 * Start puts a voice in FVoices, and Render adds its samples to a float buffer, drops it once it
 * has played out, then lets the music add itself and converts the sum. One recursive lock guards
 * the voices, the gain and the music pointer, so control calls wait while a block is being
 * rendered.
 */
#include "dxmixer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {
// Room for the device's usual period, so the audio thread does not allocate.
constexpr std::size_t ReservedFrames = 4096;
constexpr float SampleScale = 1.0f / 32768.0f;
}  // namespace

// NaN needs its own test because std::clamp would pass it through; it counts as full gain.
float ClampGain(float Gain) { return std::isnan(Gain) ? 1.0f : std::clamp(Gain, 0.0f, 1.0f); }

TMixer::TMixer() {
  FMix.reserve(ReservedFrames * MixerChannels);
  FVoices.reserve(64);
}

TMixer::~TMixer() = default;

// Render holds the same lock while it calls the source, so once this returns to another thread the
// previous source is no longer being mixed.
void TMixer::SetMusicSource(IMixerSource* Source) {
  std::lock_guard<std::recursive_mutex> Guard(FLock);
  FMusic = Source;
}

void TMixer::SetEffectsGain(float Gain) {
  std::lock_guard<std::recursive_mutex> Guard(FLock);
  FEffectsGain = ClampGain(Gain);
}

float TMixer::EffectsGain() {
  std::lock_guard<std::recursive_mutex> Guard(FLock);
  return FEffectsGain;
}

void TMixer::Start(const std::shared_ptr<TMixerVoice>& Voice, bool Looped) {
  if (!Voice) return;
  std::lock_guard<std::recursive_mutex> Guard(FLock);
  Voice->FPosition = 0;
  Voice->FLooped = Looped;
  if (!Voice->FBuffer || Voice->FBuffer->Frames() == 0) {
    // Nothing to play: over as soon as it starts.
    Remove(Voice.get());
    return;
  }
  // A voice that is already sounding just restarts from frame 0; a second entry in the list would
  // mix it twice and advance it twice per block.
  if (!Voice->FSounding) {
    Voice->FSounding = true;
    FVoices.push_back(Voice);
  }
}

void TMixer::Stop(const std::shared_ptr<TMixerVoice>& Voice) {
  if (!Voice) return;
  std::lock_guard<std::recursive_mutex> Guard(FLock);
  Remove(Voice.get());
}

bool TMixer::Sounding(const std::shared_ptr<TMixerVoice>& Voice) {
  if (!Voice) return false;
  std::lock_guard<std::recursive_mutex> Guard(FLock);
  return Voice->FSounding;
}

void TMixer::StopAll() {
  std::lock_guard<std::recursive_mutex> Guard(FLock);
  // The flags must go down along with the list: a voice left marked as sounding would not be added
  // again by Start.
  for (auto& V : FVoices) V->FSounding = false;
  FVoices.clear();
}

int TMixer::SoundingCount() {
  std::lock_guard<std::recursive_mutex> Guard(FLock);
  return static_cast<int>(FVoices.size());
}

// Called with FLock held. FSounding is true exactly while the voice is in FVoices, so a voice that
// isn't sounding needs no search.
void TMixer::Remove(TMixerVoice* Voice) {
  if (!Voice->FSounding) return;
  Voice->FSounding = false;
  FVoices.erase(
      std::remove_if(FVoices.begin(), FVoices.end(), [&](const auto& V) { return V.get() == Voice; }),
      FVoices.end());
}

void TMixer::Render(std::int16_t* Out, int Frames) {
  if (!Out || Frames <= 0) return;
  std::lock_guard<std::recursive_mutex> Guard(FLock);
  const std::size_t Count = static_cast<std::size_t>(Frames) * MixerChannels;
  FMix.assign(Count, 0.0f);
  const float VoiceScale = SampleScale * FEffectsGain;

  for (std::size_t I = 0; I < FVoices.size();) {
    TMixerVoice& V = *FVoices[I];
    const std::int16_t* Src = V.FBuffer->Samples.data();
    const std::size_t Length = V.FBuffer->Frames();
    std::size_t Done = 0;
    // A looped voice may wrap several times in one block: 100 frames of sound in a block of 250
    // are copied as runs of 100, 100 and 50, leaving FPosition at 50. Start turns empty buffers
    // away, since a looped one would never advance here.
    while (Done < static_cast<std::size_t>(Frames)) {
      std::size_t Run = std::min(Length - V.FPosition, static_cast<std::size_t>(Frames) - Done);
      const std::int16_t* From = Src + V.FPosition * MixerChannels;
      float* To = FMix.data() + Done * MixerChannels;
      for (std::size_t S = 0; S < Run * MixerChannels; ++S) To[S] += From[S] * VoiceScale;
      Done += Run;
      V.FPosition += Run;
      if (V.FPosition >= Length) {
        // FPosition stays at Length, which tells the test below that the voice has ended.
        if (!V.FLooped) break;
        V.FPosition = 0;
      }
    }
    if (V.FPosition >= Length && !V.FLooped) {
      V.FSounding = false;
      FVoices.erase(FVoices.begin() + static_cast<std::ptrdiff_t>(I));
    } else {
      ++I;
    }
  }

  // Music is added after the voices and doesn't pass through the effects gain.
  if (FMusic) FMusic->MixInto(FMix.data(), Frames);

  // Clipping waits until everything is summed: two samples of 30000 make 60000, which is held to
  // 32767 instead of wrapping around.
  for (std::size_t S = 0; S < Count; ++S) {
    float V = FMix[S] * 32768.0f;
    if (std::isnan(V)) V = 0;
    V = std::clamp(V, -32768.0f, 32767.0f);
    Out[S] = static_cast<std::int16_t>(std::lrint(V));
  }
  FFramesRendered.fetch_add(static_cast<std::uint64_t>(Frames), std::memory_order_relaxed);
}

void TMixer::AudioCallback(void* Userdata, std::uint8_t* Stream, int Len) {
  auto* Mixer = static_cast<TMixer*>(Userdata);
  const int FrameBytes = MixerChannels * static_cast<int>(sizeof(std::int16_t));
  int Frames = Len / FrameBytes;
  // The stream is byte memory; mix through an aligned buffer only if it is not aligned.
  if (reinterpret_cast<std::uintptr_t>(Stream) % alignof(std::int16_t) == 0) {
    Mixer->Render(reinterpret_cast<std::int16_t*>(Stream), Frames);
  } else {
    std::vector<std::int16_t> Tmp(static_cast<std::size_t>(Frames) * MixerChannels);
    Mixer->Render(Tmp.data(), Frames);
    std::memcpy(Stream, Tmp.data(), Tmp.size() * sizeof(std::int16_t));
  }
  // Bytes beyond the last whole frame are silenced, as Render writes whole frames only.
  if (Len > Frames * FrameBytes)
    std::memset(Stream + Frames * FrameBytes, 0, static_cast<std::size_t>(Len - Frames * FrameBytes));
}
