// MIDI output ports: where the players' messages go. A port keeps its own sample clock (the
// frames it has rendered into the mixer) and takes every message with the frame at which it
// is to sound, so that timing does not depend on when the player's thread runs or how large
// the audio device's blocks are.
#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <vector>

#include "dxmixer.h"

// A short MIDI message: a channel message's status and data bytes.
struct TMidiMessage {
  std::uint8_t Status = 0;
  std::uint8_t Data1 = 0;
  std::uint8_t Data2 = 0;
};

class IMidiOutputPort {
 public:
  virtual ~IMidiOutputPort() = default;
  // Frames rendered so far at MixerSampleRate: the clock players schedule against.
  virtual std::uint64_t Clock() const = 0;
  // The largest number of frames the port has rendered in one step (0 before the first):
  // a message meant for frame F must be sent before the step that renders F begins.
  virtual int BlockFrames() const = 0;
  // Queues a message to take effect at the given frame of the port's clock; a frame that
  // has already been rendered means "as soon as possible".
  virtual void Send(std::uint64_t Frame, const TMidiMessage& Msg) = 0;
  // Drops every queued message and silences the port: every sound on every channel stops
  // (after a fade of a few milliseconds, so that nothing clicks) and every channel returns
  // to its initial program and controllers.
  virtual void Reset() = 0;
  // The level of everything the port sounds: 1 (the default) as the music asks, 0 silent,
  // values between scale its loudness (outside 0 to 1 they are taken to the nearer end). It
  // stays through resets. A port that cannot change its level leaves it.
  virtual void SetVolume(float Gain) { static_cast<void>(Gain); }
};

// With KELPORAN_FIRST_FRAME_STAMP set, the first note the program plays prints the monotonic
// clock to stderr, so that the benchmarks can time the music's start from outside. Each port
// calls it as a note-on takes effect.
void StampFirstNote();

// A port that renders into the mixer's callback. Messages are applied inside the block
// being rendered, at their own frame, by splitting the rendering at each message.
class TMixerMidiPort : public IMidiOutputPort, public IMixerSource {
 public:
  // Frames of the fade that a reset applies to whatever still sounds.
  static constexpr int FadeFrames = 256;
  // After this long without any voice sounding (a reverb tail included) the port stops
  // rendering until the next message arrives.
  static constexpr int QuietFrames = 2 * MixerSampleRate;

  std::uint64_t Clock() const override { return FClock.load(std::memory_order_acquire); }
  int BlockFrames() const override { return FBlockFrames.load(std::memory_order_acquire); }
  void Send(std::uint64_t Frame, const TMidiMessage& Msg) override;
  void Reset() override;
  // Scales the rendered sound, from the next block on.
  void SetVolume(float Gain) override;
  void MixInto(float* Out, int Frames) override;

 protected:
  // Called on the rendering thread only, never two at a time.
  virtual void ApplyMessage(const TMidiMessage& Msg) = 0;
  virtual void ApplyReset() = 0;
  // Writes (does not add) Frames interleaved stereo frames into Buffer.
  virtual void Render(float* Buffer, int Frames) = 0;
  // True while any voice (or an effect's tail) may still be audible.
  virtual bool Sounding() = 0;
  // While a message is applied: the frame of the port's clock at which it takes effect.
  std::uint64_t CurrentFrame() const { return FCurrent; }

 private:
  struct TQueued {
    std::uint64_t Frame;
    TMidiMessage Msg;
    bool Reset;
  };
  void RenderSegment(float* Out, int Frames);

  std::mutex FQueueLock;
  std::deque<TQueued> FQueue;
  std::atomic<std::uint64_t> FClock{0};
  std::atomic<int> FBlockFrames{0};
  std::atomic<float> FVolume{1.0f};

  // Rendering thread only.
  std::vector<TQueued> FDue;
  std::vector<float> FScratch;
  std::vector<float> FTail;   // the faded-out sound that a reset cut off
  int FTailPos = FadeFrames;  // FadeFrames: no tail left to play
  int FQuiet = QuietFrames;   // frames rendered since anything sounded
  std::uint64_t FCurrent = 0;
};

// The program's MIDI output ports by number. Port 0 is the built-in port (builtinport.h:
// opened on first use, shared for the life of the process); there are no others. Raises "Unable to
// open port" for a port that does not exist or cannot be opened.
IMidiOutputPort& OpenMidiOutputPort(int Index);
// Puts another port in place of a numbered one (tests, tools); nullptr restores it.
void ReplaceMidiOutputPort(int Index, IMidiOutputPort* Port);
// Puts a port opened on each OpenMidiOutputPort in place of a numbered one (tests: a port
// that may fail to open, as the built-in one may); an empty Open restores it.
void ReplaceMidiOutputPortOpener(int Index, std::function<IMidiOutputPort&()> Open);
// Whether OpenMidiOutputPort(Index) would return at once: the port exists already (or stands
// replaced), or cannot exist. False while the built-in port is still to be made.
bool MidiOutputPortReady(int Index);
// Starts making port Index on a thread of its own, when it still has to be made, and runs
// Done on that thread once it is made or could not be; does nothing (Done does not run) when
// the port is ready already. For one thread at a time.
void PrepareMidiOutputPort(int Index, std::function<void()> Done);
