// The sound device's mixer: sound-effect voices and the music synthesizer meet here, in
// one audio callback. It can also be advanced by hand (Render), so that tests and the
// music renderer need no audio device and no wall clock.
#pragma once

#include <cstdint>

// Something that adds its own sound to the mix: the music synthesizer.
class IMixerSource {
public:
  virtual ~IMixerSource() = default;
  // Adds Frames stereo frames (interleaved left, right, full scale -1..1) into Out.
  // Called with the mixer's lock held, on the audio thread or the thread calling Render.
  virtual void MixInto(float* Out, int Frames) = 0;
};

// The mixer's fixed output format.
constexpr int MixerSampleRate = 44100;
constexpr int MixerChannels = 2;
