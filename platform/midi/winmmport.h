// The MIDI output port on Windows: the system's first MIDI output device through winmm (on
// a Windows machine, its built-in GS wavetable synthesizer). Messages are sent with
// midiOutShortMsg at their frame by a timer thread of the port's own; the port's clock counts
// frames at MixerSampleRate from a steady clock, so that the players schedule against it as
// against a port that renders into the mixer.
//
// The winmm functions come through a table: the Windows build fills it from winmm
// (WinmmFunctions), tests fill it with fakes, so that the port's logic builds and is tested
// on every platform.
#pragma once

#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "midiport.h"

// A device handle, as midiOutOpen gives it.
using TMidiOutHandle = void*;

// The winmm functions the port calls. Each returns winmm's result code, 0 for success.
struct TMidiOutFunctions {
  std::function<unsigned()> GetNumDevs;
  std::function<unsigned(TMidiOutHandle* Handle, unsigned Device)> Open;
  std::function<unsigned(TMidiOutHandle Handle, std::uint32_t Message)> ShortMsg;
  std::function<unsigned(TMidiOutHandle Handle)> Reset;
  std::function<unsigned(TMidiOutHandle Handle)> Close;
  // midiOutGetErrorText's words for a result code.
  std::function<std::string(unsigned Result)> ErrorText;
  // The system timer: the finest period it offers in milliseconds (timeGetDevCaps; 0 when it
  // cannot tell), and timeBeginPeriod / timeEndPeriod, which raise and restore its resolution.
  std::function<unsigned()> FinestTimerPeriod;
  std::function<unsigned(unsigned Milliseconds)> BeginTimerPeriod;
  std::function<unsigned(unsigned Milliseconds)> EndTimerPeriod;
};

// The table filled from winmm (Windows builds only).
TMidiOutFunctions WinmmFunctions();

// midiOutShortMsg's packing of a channel message: status, then the data bytes that the
// status has (program change and channel pressure have one).
std::uint32_t PackShortMessage(const TMidiMessage& Msg);

class TWinmmMidiPort : public IMidiOutputPort {
 public:
  using TSteadyClock = std::chrono::steady_clock;
  // The timer thread wakes when the next message falls due, and sends it then. How late it
  // may wake is what the port gives as its block: at least the step of the system timer at
  // its usual resolution (15.6 ms, in case a finer one is refused), more when messages have
  // gone out later than that, and never more than MaxBlockFrames (a machine that stalls for
  // a moment does not push every later piece's start back for good).
  static constexpr int MinBlockFrames = MixerSampleRate * 16 / 1000;
  static constexpr int MaxBlockFrames = 4096;

  // Opens device 0. Raises "No MIDI output device is present (...)" when winmm has none and
  // "The MIDI output device could not be opened (...)" when opening it fails. With
  // OwnThread false no timer thread runs: the owner calls Pump() (tests). Now is the
  // steady clock the port's clock counts from.
  explicit TWinmmMidiPort(TMidiOutFunctions Functions, bool OwnThread = true,
                          std::function<TSteadyClock::time_point()> Now = TSteadyClock::now);
  // Stops the timer thread, silences the device as Reset does, and closes it.
  ~TWinmmMidiPort() override;
  TWinmmMidiPort(const TWinmmMidiPort&) = delete;
  TWinmmMidiPort& operator=(const TWinmmMidiPort&) = delete;

  std::uint64_t Clock() const override;
  // From the start MinBlockFrames: the port's step is known before its first one.
  int BlockFrames() const override { return FBlockFrames.load(std::memory_order_acquire); }
  void Send(std::uint64_t Frame, const TMidiMessage& Msg) override;
  // Drops the queued messages; every channel gets all sounds off and all notes off, then
  // midiOutReset, then its controllers, bank, volume, pan, effects, pitch bend and program
  // are set back to their initial values. The system timer returns to its usual resolution
  // until the next message.
  void Reset() override;

  // The device has one level for every program that plays through it, on many systems the
  // system mixer's own, so the port keeps a level of its own: every channel's volume
  // controller goes out scaled by the square root of Gain (which a General MIDI device hears
  // as Gain times the loudness), and goes out again at once when the level changes.
  void SetVolume(float Gain) override;

  // One step of the timer: sends every queued message whose frame has come.
  void Pump();

  // The port shared by the program, opened through Functions on first use and kept until
  // the process ends (or ReleaseShared). Raises as the constructor does, and tries again the
  // next time.
  static TWinmmMidiPort& Shared(const TMidiOutFunctions& Functions);
  // Why the shared port could not be opened the last time it was tried ("" when it was).
  static std::string SharedFailure();
  // Closes the shared port (tests; the end of the process).
  static void ReleaseShared();

 private:
  struct TQueued {
    std::uint64_t Frame;
    std::uint64_t SentAt;  // the clock when it was queued
    TMidiMessage Msg;
  };
  void ThreadMain();
  // Sends one message, a channel volume at the port's level; a failure is told once for
  // each call that fails.
  void Out(const TMidiMessage& Msg);
  void OutAsItIs(const TMidiMessage& Msg);
  // A channel volume at the port's level.
  std::uint8_t Scaled(std::uint8_t Volume) const;
  // All sounds and notes off, midiOutReset, every channel back to its initial state.
  void Silence();

  TMidiOutFunctions FWinmm;
  std::function<TSteadyClock::time_point()> FNow;
  TSteadyClock::time_point FOrigin;
  TMidiOutHandle FHandle = nullptr;

  // The system timer runs at its finest period while the port plays: from the first message
  // after the opening or a reset until the next reset or the closing.
  void KeepFineTime(bool Fine);
  std::mutex FTimerLock;
  unsigned FFinestPeriod = 0;  // 0: unknown, or refused
  std::atomic<bool> FPeriodBegun{false};

  std::mutex FQueueLock;  // the queue and FTerminate
  std::condition_variable FWake;
  std::deque<TQueued> FQueue;  // by frame; messages of one frame in the order they came
  bool FTerminate = false;
  std::atomic<int> FBlockFrames{MinBlockFrames};

  // Held while messages go to the device, so that nothing taken from the queue before a
  // reset reaches the device after it.
  std::mutex FOutLock;
  std::vector<TQueued> FDue;
  bool FShortMsgTold = false;
  bool FResetTold = false;
  // The port's level, and each channel's volume as the music set it (a reset's 100 at first).
  float FVolume = 1.0f;
  std::array<std::uint8_t, 16> FChannelVolume;

  std::thread FThread;
};
