/*
 * Plays MIDI messages on a Windows output device, each at its frame on a clock that starts with
 * the port. Send files a message in a queue ordered by frame, ThreadMain sleeps until the first is
 * due, and Pump hands the due ones to the device. FOutLock guards the device and the channel
 * volumes, FQueueLock the queue; where both are held, FOutLock is taken first. A single port can
 * be shared by the whole process.
 */
#include "winmmport.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <system_error>

#include "builtinport.h"
#include "vclclasses.h"

namespace {

// The initial state a reset brings every channel back to, as a General MIDI device starts.
constexpr std::uint8_t CcBankSelect = 0, CcVolume = 7, CcPan = 10, CcBankSelectLow = 32, CcReverb = 91,
                       CcChorus = 93, CcAllSoundOff = 120, CcResetControllers = 121, CcAllNotesOff = 123;

std::string ResultText(const TMidiOutFunctions& F, unsigned Result) {
  std::string Text = F.ErrorText ? F.ErrorText(Result) : std::string();
  if (Text.empty()) Text = "error " + std::to_string(Result);
  return Text;
}

void Tell(const std::string& What) { std::fprintf(stderr, "%s: %s\n", MidiProgramName(), What.c_str()); }

}  // namespace

// The status goes in the lowest byte and the data bytes above it: 0x90, 60, 100 packs to 0x643C90.
// Program change and channel pressure have one data byte, so their third byte stays 0.
std::uint32_t PackShortMessage(const TMidiMessage& Msg) {
  const std::uint8_t Kind = Msg.Status & 0xF0;
  const bool OneDataByte = Kind == 0xC0 || Kind == 0xD0;
  return std::uint32_t(Msg.Status) | std::uint32_t(Msg.Data1 & 0x7F) << 8 |
         (OneDataByte ? 0u : std::uint32_t(Msg.Data2 & 0x7F) << 16);
}

TWinmmMidiPort::TWinmmMidiPort(TMidiOutFunctions Functions, bool OwnThread,
                               std::function<TSteadyClock::time_point()> Now)
    : FWinmm(std::move(Functions)), FNow(std::move(Now)) {
  // The same 100 that Silence sends, so a SetVolume before any message scales the right value.
  FChannelVolume.fill(100);
  const unsigned Devices = FWinmm.GetNumDevs();
  if (Devices == 0) throw Exception("No MIDI output device is present (midiOutGetNumDevs gives 0)");
  TMidiOutHandle Handle = nullptr;
  if (const unsigned R = FWinmm.Open(&Handle, 0); R != 0 || !Handle) {
    throw Exception("The MIDI output device could not be opened (midiOutOpen on device 0: " +
                    (R != 0 ? ResultText(FWinmm, R) : std::string("no handle")) + ")");
  }
  FHandle = Handle;
  // The timer thread (and the player's) wake at the millisecond only while the system
  // timer runs at its finest; without it they keep time at its usual 15.6 ms steps.
  FFinestPeriod = FWinmm.FinestTimerPeriod();
  if (FFinestPeriod == 0) Tell("timeGetDevCaps gives no timer period; the music keeps coarser time");
  // Set before the thread starts, because ThreadMain reads Clock.
  FOrigin = FNow();
  // Without a thread, queued messages go out only when the caller runs Pump.
  if (!OwnThread) return;
  try {
    FThread = std::thread(&TWinmmMidiPort::ThreadMain, this);
  } catch (const std::system_error& E) {
    // The destructor does not run when the constructor throws, so the device is closed here.
    FWinmm.Close(FHandle);
    throw Exception(std::string("The MIDI output's timer thread could not be started (") + E.what() + ")");
  }
}

// The thread is joined first, so it cannot send during the silencing; messages still queued are
// dropped. FTerminate changes under FQueueLock, or the thread could test it, miss the wake-up and
// sleep on.
TWinmmMidiPort::~TWinmmMidiPort() {
  if (FThread.joinable()) {
    {
      std::lock_guard<std::mutex> L(FQueueLock);
      FTerminate = true;
    }
    FWake.notify_all();
    FThread.join();
  }
  {
    std::lock_guard<std::mutex> O(FOutLock);
    Silence();
  }
  if (const unsigned R = FWinmm.Close(FHandle); R != 0)
    Tell("midiOutClose failed (" + ResultText(FWinmm, R) + ")");
  KeepFineTime(false);
}

// Whole seconds and the rest are converted apart, as Ns times the rate could overflow 64 bits
// within days. At 48000 frames a second, 1.5 s gives 48000 + 24000 = 72000.
std::uint64_t TWinmmMidiPort::Clock() const {
  const auto Elapsed = std::chrono::duration_cast<std::chrono::nanoseconds>(FNow() - FOrigin).count();
  if (Elapsed <= 0) return 0;
  const auto Ns = static_cast<std::uint64_t>(Elapsed);
  constexpr std::uint64_t PerSecond = 1000000000;
  return Ns / PerSecond * MixerSampleRate + Ns % PerSecond * MixerSampleRate / PerSecond;
}

void TWinmmMidiPort::Send(std::uint64_t Frame, const TMidiMessage& Msg) {
  const std::uint64_t Now = Clock();
  bool First;
  {
    std::lock_guard<std::mutex> L(FQueueLock);
    // Finds the place after all messages of the same frame, so equal frames keep the order they
    // were sent in.
    auto At = std::upper_bound(FQueue.begin(), FQueue.end(), Frame,
                               [](std::uint64_t F, const TQueued& Q) { return F < Q.Frame; });
    First = At == FQueue.begin();
    FQueue.insert(At, {Frame, Now, Msg});
  }
  // The thread waits for the message that was first until now.
  if (First) FWake.notify_one();
  if (!FPeriodBegun.load(std::memory_order_acquire)) KeepFineTime(true);
}

// FOutLock is held throughout: a Pump under way finishes first, and a later one finds the old
// messages gone, so none sounds after the silence.
void TWinmmMidiPort::Reset() {
  std::lock_guard<std::mutex> O(FOutLock);
  {
    std::lock_guard<std::mutex> L(FQueueLock);
    FQueue.clear();
  }
  Silence();
  KeepFineTime(false);
}

// Windows wants each timeBeginPeriod matched by a timeEndPeriod of the same value; FPeriodBegun
// makes repeated requests do nothing.
void TWinmmMidiPort::KeepFineTime(bool Fine) {
  std::lock_guard<std::mutex> L(FTimerLock);
  if (FFinestPeriod == 0 || Fine == FPeriodBegun.load(std::memory_order_relaxed)) return;
  const std::string Call =
      (Fine ? "timeBeginPeriod(" : "timeEndPeriod(") + std::to_string(FFinestPeriod) + ")";
  if (const unsigned R = Fine ? FWinmm.BeginTimerPeriod(FFinestPeriod) : FWinmm.EndTimerPeriod(FFinestPeriod);
      R != 0) {
    Tell(Call + " failed (result " + std::to_string(R) + ")" +
         (Fine ? "; the music keeps coarser time" : ""));
    FFinestPeriod = 0;  // not tried again: the timer keeps the resolution it has
    return;
  }
  FPeriodBegun.store(Fine, std::memory_order_release);
}

// Due messages move to FDue under FQueueLock and are sent after its release, so slow device calls
// do not hold up Send.
void TWinmmMidiPort::Pump() {
  std::lock_guard<std::mutex> O(FOutLock);
  FDue.clear();
  const std::uint64_t Now = Clock();
  {
    std::lock_guard<std::mutex> L(FQueueLock);
    while (!FQueue.empty() && FQueue.front().Frame <= Now) {
      FDue.push_back(FQueue.front());
      FQueue.pop_front();
    }
  }
  int Late = 0;
  for (const TQueued& Q : FDue) {
    Out(Q.Msg);
    // Only what came in time tells how late the port wakes.
    if (Q.SentAt < Q.Frame)
      Late = std::max(Late, static_cast<int>(std::min<std::uint64_t>(Now - Q.Frame, MaxBlockFrames)));
  }
  // Keeps the largest lateness seen: a message for frame 1000 sent at 1200 counts 200, up to
  // MaxBlockFrames.
  if (Late > FBlockFrames.load(std::memory_order_relaxed))
    FBlockFrames.store(Late, std::memory_order_release);
}

void TWinmmMidiPort::ThreadMain() {
  std::unique_lock<std::mutex> L(FQueueLock);
  while (!FTerminate) {
    if (FQueue.empty()) {
      FWake.wait(L, [this] { return FTerminate || !FQueue.empty(); });
      continue;
    }
    const std::uint64_t Due = FQueue.front().Frame;
    const std::uint64_t Now = Clock();
    if (Due > Now) {
      // Rounded up, so that the thread does not wake a moment before the frame.
      const auto Wait = std::chrono::nanoseconds((Due - Now) * 1000000000 / MixerSampleRate + 1);
      FWake.wait_for(L, Wait);
      continue;  // a message sent meanwhile may be due sooner; the end may be asked for
    }
    // Pump takes FOutLock and then FQueueLock itself, so calling it with the queue locked would
    // deadlock.
    L.unlock();
    Pump();
    L.lock();
  }
}

// General MIDI loudness goes roughly with the square of the volume, hence the root: volume 100 at
// gain 0.25 becomes 50, a quarter of the amplitude.
std::uint8_t TWinmmMidiPort::Scaled(std::uint8_t Volume) const {
  return static_cast<std::uint8_t>(std::clamp(std::lrint(Volume * std::sqrt(FVolume)), 0L, 127L));
}

void TWinmmMidiPort::SetVolume(float Gain) {
  std::lock_guard<std::mutex> O(FOutLock);
  const float Level = ClampGain(Gain);
  if (Level == FVolume) return;
  FVolume = Level;
  // Sent past Out, which would store the scaled values as the music's own.
  for (std::uint8_t Chan = 0; Chan < 16; ++Chan)
    OutAsItIs({static_cast<std::uint8_t>(0xB0 | Chan), CcVolume, Scaled(FChannelVolume[Chan])});
}

void TWinmmMidiPort::Out(const TMidiMessage& Msg) {
  if ((Msg.Status & 0xF0) == 0xB0 && Msg.Data1 == CcVolume) {
    FChannelVolume[Msg.Status & 0x0F] = Msg.Data2 & 0x7F;
    OutAsItIs({Msg.Status, Msg.Data1, Scaled(Msg.Data2 & 0x7F)});
    return;
  }
  OutAsItIs(Msg);
}

void TWinmmMidiPort::OutAsItIs(const TMidiMessage& Msg) {
  // A note-on with velocity 0 is a note-off and does not count.
  if ((Msg.Status & 0xF0) == 0x90 && Msg.Data2 > 0) StampFirstNote();
  const unsigned R = FWinmm.ShortMsg(FHandle, PackShortMessage(Msg));
  if (R != 0 && !FShortMsgTold) {
    FShortMsgTold = true;
    Tell("midiOutShortMsg failed (" + ResultText(FWinmm, R) + "); some of the music may not sound");
  }
}

// The caller holds FOutLock. Controllers are set after midiOutReset, and the bank before the
// program change, which is what makes it take effect.
void TWinmmMidiPort::Silence() {
  for (std::uint8_t Chan = 0; Chan < 16; ++Chan) {
    const std::uint8_t Cc = 0xB0 | Chan;
    Out({Cc, CcAllSoundOff, 0});
    Out({Cc, CcAllNotesOff, 0});
  }
  if (const unsigned R = FWinmm.Reset(FHandle); R != 0 && !FResetTold) {
    FResetTold = true;
    Tell("midiOutReset failed (" + ResultText(FWinmm, R) + ")");
  }
  for (std::uint8_t Chan = 0; Chan < 16; ++Chan) {
    const std::uint8_t Cc = 0xB0 | Chan;
    Out({Cc, CcResetControllers, 0});
    Out({Cc, CcBankSelect, 0});
    Out({Cc, CcBankSelectLow, 0});
    // Goes through Out, so the current gain still applies.
    Out({Cc, CcVolume, 100});
    Out({Cc, CcPan, 64});
    Out({Cc, CcReverb, 40});
    Out({Cc, CcChorus, 0});
    Out({static_cast<std::uint8_t>(0xE0 | Chan), 0x00, 0x40});  // pitch bend at its centre
    Out({static_cast<std::uint8_t>(0xC0 | Chan), 0, 0});
  }
}

namespace {
std::mutex SharedLock;
// Destroyed at the end of the process, which closes the device.
std::unique_ptr<TWinmmMidiPort> SharedPort;
std::string SharedOpenFailure;
}  // namespace

// Functions matters only when a port is opened. After a failure SharedPort stays null, so the next
// call tries again.
TWinmmMidiPort& TWinmmMidiPort::Shared(const TMidiOutFunctions& Functions) {
  std::lock_guard<std::mutex> L(SharedLock);
  if (!SharedPort) {
    try {
      SharedPort = std::make_unique<TWinmmMidiPort>(Functions);
    } catch (const std::exception& E) {
      SharedOpenFailure = E.what();
      throw;
    }
    SharedOpenFailure.clear();
  }
  return *SharedPort;
}

std::string TWinmmMidiPort::SharedFailure() {
  std::lock_guard<std::mutex> L(SharedLock);
  return SharedOpenFailure;
}

// Port outlives the inner block, so the join and the closing happen without SharedLock. References
// from Shared are invalid afterwards.
void TWinmmMidiPort::ReleaseShared() {
  std::unique_ptr<TWinmmMidiPort> Port;
  {
    std::lock_guard<std::mutex> L(SharedLock);
    Port = std::move(SharedPort);
    SharedOpenFailure.clear();
  }
}
