// The sound device's mixer: sound-effect voices and the music synthesizer meet here, in
// one audio callback. It can also be advanced by hand (Render), so that tests and the
// music renderer need no audio device and no wall clock.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

// Something that adds its own sound to the mix: the music synthesizer.
class IMixerSource {
 public:
  virtual ~IMixerSource() = default;
  // Adds Frames stereo frames (interleaved left, right, full scale -1..1) into Out.
  // Called with the mixer's lock held, on the audio thread or the thread calling Render.
  virtual void MixInto(float* Out, int Frames) = 0;
};

// A level as the mixer and the music ports take it: 0 to 1, a value outside taken to the
// nearer end, and one that is no number at all as 1 (the sound left as it is).
float ClampGain(float Gain);

// The mixer's fixed output format.
constexpr int MixerSampleRate = 44100;
constexpr int MixerChannels = 2;

// A sound in the mixer's format: interleaved stereo 16-bit frames at MixerSampleRate.
struct TSoundBuffer {
  std::vector<std::int16_t> Samples;
  std::size_t Frames() const { return Samples.size() / MixerChannels; }
};

// One sounding instance of a sound buffer. The wave list owns its voices; the mixer plays
// them. Its state is read and changed only through the mixer, under the mixer's lock.
class TMixerVoice {
 public:
  explicit TMixerVoice(std::shared_ptr<const TSoundBuffer> Buffer) : FBuffer(std::move(Buffer)) {}

 private:
  friend class TMixer;
  std::shared_ptr<const TSoundBuffer> FBuffer;
  std::size_t FPosition = 0;  // next frame to play
  bool FLooped = false;
  bool FSounding = false;
};

class TMixer {
 public:
  TMixer();
  ~TMixer();
  TMixer(const TMixer&) = delete;
  TMixer& operator=(const TMixer&) = delete;

  // Attaches the music synthesizer (nullptr detaches). Safe while the device runs: it
  // takes the mixer's lock, so once it returns the old source is no longer called.
  void SetMusicSource(IMixerSource* Source);

  // The level of every sound-effect voice: 1 (the default) as recorded, 0 silent, values
  // between scale the samples (outside 0 to 1 they are taken to the nearer end). The music
  // source sets its own level. Safe while the device runs; it applies from the next mix on.
  void SetEffectsGain(float Gain);
  float EffectsGain();

  // Mixes the next Frames stereo frames of every sounding voice and the music into Out,
  // clipped to 16 bits. The audio device's callback calls it; with no device open, tests
  // and tools call it to advance the mix by hand.
  void Render(std::int16_t* Out, int Frames);
  // Frames mixed so far: the music's clock.
  std::uint64_t FramesRendered() const { return FFramesRendered.load(std::memory_order_relaxed); }

  // The mixer's lock: held while mixing, while voices change and around the music
  // source's MixInto. It may be taken more than once by one thread.
  void Lock() { FLock.lock(); }
  void Unlock() { FLock.unlock(); }

  // Voices. Start (re)starts a voice from its first frame; a looped voice plays until it
  // is stopped, any other one until its last frame has been mixed.
  void Start(const std::shared_ptr<TMixerVoice>& Voice, bool Looped);
  void Stop(const std::shared_ptr<TMixerVoice>& Voice);
  bool Sounding(const std::shared_ptr<TMixerVoice>& Voice);
  // Stops every voice.
  void StopAll();
  // Voices sounding now.
  int SoundingCount();

  // SDL audio callback: Userdata is the mixer, Stream takes 16-bit stereo frames.
  static void AudioCallback(void* Userdata, std::uint8_t* Stream, int Len);

 private:
  void Remove(TMixerVoice* Voice);

  std::recursive_mutex FLock;
  std::vector<std::shared_ptr<TMixerVoice>> FVoices;  // the sounding ones
  IMixerSource* FMusic = nullptr;
  float FEffectsGain = 1.0f;
  std::vector<float> FMix;
  std::atomic<std::uint64_t> FFramesRendered{0};
};
