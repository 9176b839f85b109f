// Plays a piece through its track outputs, timed by a periodic timer of its own. Each step
// of the timer sends the messages that fall due in the next few milliseconds to the port,
// stamped with the frame of the port's sample clock at which they are to sound, so the
// music keeps its time to the sample however the timer or the audio device's blocks jitter.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "midioutputs.h"

enum class TMidiTimerMode {
  tmThread,  // a timer thread of the player's own, one step every TimerResolution ms
  tmManual   // no thread: the owner calls Tick() before each block it renders (a clock
             // driven by rendering, faster than real time and deterministic)
};

class TMidiPlayer {
 public:
  // Period of the player's timer in milliseconds.
  static constexpr int TimerResolution = 4;

  TMidiPlayer() = default;  // no outputs, not playing
  // Freeing a playing player stops it (its sound with it) without raising OnStop. Once the
  // destructor has begun no OnStop starts; one already running is waited for.
  ~TMidiPlayer();
  TMidiPlayer(const TMidiPlayer&) = delete;
  TMidiPlayer& operator=(const TMidiPlayer&) = delete;

  // The outputs to play through: active while the player plays, and freed only after it.
  TTrackOutputs* TrackOutputs() const { return FTrackOutputs; }
  void SetTrackOutputs(TTrackOutputs* Value);

  // Raised once when the piece has played to its end and the player has stopped by itself:
  // in tmThread mode on the timer thread, in tmManual mode inside Tick(). It must not free
  // or stop the player; set it while the player is not playing.
  std::function<void()> OnStop;

  // Setting true plays the piece from its beginning (nothing when already playing; raises
  // when the outputs are not active). Setting false stops it without OnStop and silences
  // its port.
  bool Play() const { return FPlaying.load(std::memory_order_acquire); }
  void SetPlay(bool Value);

  // Speed in percent of the piece's own tempo (1 to 1000); takes effect at the next start.
  int TempoPercent() const { return FTempoPercent; }
  void SetTempoPercent(int Value);

  TMidiTimerMode TimerMode() const { return FTimerMode; }
  void SetTimerMode(TMidiTimerMode Value);  // while not playing
  // One step of the timer (tmManual mode). Returns whether the piece still plays.
  bool Tick();

  // The port frames at which the piece started and at which it ends.
  std::uint64_t StartFrame() const { return FStartFrame; }
  std::uint64_t EndFrame() const { return FEndFrame; }

 private:
  struct TScheduled {
    std::uint64_t Frame;  // from the start of the piece
    int Track;
    TMidiMessage Msg;
  };
  void BuildSchedule();
  bool Step();  // sends what is due; true when the piece has ended
  void ThreadMain();
  void StopThread();

  TTrackOutputs* FTrackOutputs = nullptr;
  IMidiOutputPort* FPort = nullptr;
  int FTempoPercent = 100;
  TMidiTimerMode FTimerMode = TMidiTimerMode::tmThread;
  std::vector<TScheduled> FSchedule;
  std::size_t FNext = 0;
  std::uint64_t FLength = 0;  // frames
  std::uint64_t FStartFrame = 0;
  std::uint64_t FEndFrame = 0;
  std::atomic<bool> FPlaying{false};

  std::thread FThread;
  std::mutex FLock;  // guards FTerminate, and is held while OnStop runs
  std::condition_variable FWake;
  bool FTerminate = false;
};
