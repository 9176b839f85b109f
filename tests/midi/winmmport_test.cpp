// The Windows MIDI output port against a fake winmm: packed short messages, a file's events
// at their frames on the port's own timer thread, stopping, looping, closing, and failing or
// missing devices.
#include "winmmport.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

#include "binutil.h"
#include "config.h"
#include "dxsounds.h"
#include "midiplayer.h"
#include "smfbuilder.h"
#include "soundplayer.h"
#include "vclclasses.h"

namespace {

using namespace std::chrono_literals;
using TSteady = TWinmmMidiPort::TSteadyClock;

TMidiOutHandle const FakeHandle = reinterpret_cast<TMidiOutHandle>(0x5eed);

// winmm as the tests need it: every call recorded in order, with the port's clock when a
// short message went out, and any result asked for.
struct TFakeWinmm {
  struct TCall {
    std::string Name;
    std::uint32_t Message = 0;
    std::uint64_t Clock = 0;
  };
  unsigned Devices = 1;
  unsigned OpenResult = 0, ShortMsgResult = 0, ResetResult = 0, CloseResult = 0, BeginResult = 0;
  unsigned Finest = 1;
  // What the port's clock reads (set once the port exists).
  std::function<std::uint64_t()> Clock = [] { return std::uint64_t(0); };

  std::vector<TCall> Calls() {
    std::lock_guard<std::mutex> L(FLock);
    return FCalls;
  }
  // The short messages alone, with their clock.
  std::vector<TCall> Messages() {
    std::vector<TCall> Out;
    for (const TCall& C : Calls())
      if (C.Name == "ShortMsg") Out.push_back(C);
    return Out;
  }
  // Note-ons and note-offs, the music itself.
  std::vector<TCall> Notes() {
    std::vector<TCall> Out;
    for (const TCall& C : Messages())
      if ((C.Message & 0xE0) == 0x80) Out.push_back(C);
    return Out;
  }
  int Count(const std::string& Name) {
    auto C = Calls();
    return static_cast<int>(
        std::count_if(C.begin(), C.end(), [&](const TCall& X) { return X.Name == Name; }));
  }

  TMidiOutFunctions Table() {
    TMidiOutFunctions F;
    F.GetNumDevs = [this] {
      Record("GetNumDevs");
      return Devices;
    };
    F.Open = [this](TMidiOutHandle* Handle, unsigned Device) {
      Record("Open", Device);
      *Handle = OpenResult == 0 ? FakeHandle : nullptr;
      return OpenResult;
    };
    F.ShortMsg = [this](TMidiOutHandle Handle, std::uint32_t Message) {
      Record(Handle == FakeHandle ? "ShortMsg" : "ShortMsg to another handle", Message, Clock());
      return ShortMsgResult;
    };
    F.Reset = [this](TMidiOutHandle Handle) {
      Record(Handle == FakeHandle ? "Reset" : "Reset of another handle");
      return ResetResult;
    };
    F.Close = [this](TMidiOutHandle Handle) {
      Record(Handle == FakeHandle ? "Close" : "Close of another handle");
      return CloseResult;
    };
    F.ErrorText = [](unsigned Result) { return "fake error " + std::to_string(Result); };
    F.FinestTimerPeriod = [this] { return Finest; };
    F.BeginTimerPeriod = [this](unsigned Ms) {
      Record("BeginPeriod", Ms);
      return BeginResult;
    };
    F.EndTimerPeriod = [this](unsigned Ms) {
      Record("EndPeriod", Ms);
      return 0u;
    };
    return F;
  }

 private:
  void Record(const std::string& Name, std::uint32_t Message = 0, std::uint64_t Clock = 0) {
    std::lock_guard<std::mutex> L(FLock);
    FCalls.push_back({Name, Message, Clock});
  }
  std::mutex FLock;
  std::vector<TCall> FCalls;
};

// A steady clock that moves only when told to.
struct TFakeClock {
  std::atomic<std::int64_t> Ns{1'000'000'000};
  std::function<TSteady::time_point()> Now() {
    return [this] { return TSteady::time_point(std::chrono::nanoseconds(Ns.load())); };
  }
  void AdvanceFrames(std::uint64_t Frames) {
    // Rounded up, so that the port's clock reads whole frames as they are advanced.
    Ns += static_cast<std::int64_t>((Frames * 1'000'000'000 + MixerSampleRate - 1) / MixerSampleRate);
  }
};

// A port on the fake winmm standing as port 0, with a piece, its outputs and its player.
struct TRig {
  TFakeWinmm Winmm;
  TFakeClock FakeClock;
  std::unique_ptr<TWinmmMidiPort> Port;
  TMidiData Data;
  std::unique_ptr<TTrackOutputs> Outputs;
  std::unique_ptr<TMidiPlayer> Player;
  std::atomic<int> Stops{0};

  // Threaded: the port's and the player's own timer threads on the steady clock; otherwise
  // both are stepped by hand on the fake clock.
  TRig(const TBytes& Piece, bool Threaded) {
    Port = Threaded ? std::make_unique<TWinmmMidiPort>(Winmm.Table())
                    : std::make_unique<TWinmmMidiPort>(Winmm.Table(), false, FakeClock.Now());
    Winmm.Clock = [P = Port.get()] { return P->Clock(); };
    ReplaceMidiOutputPort(0, Port.get());
    TMemoryStream S(Piece);
    Data.LoadFromStream(S);
    MakePlayer(Threaded);
  }
  ~TRig() {
    Player.reset();
    Outputs.reset();
    ReplaceMidiOutputPort(0, nullptr);
  }
  // Fresh outputs and player, as the sound player makes them for every start of a piece.
  void MakePlayer(bool Threaded) {
    Player.reset();
    Outputs = std::make_unique<TTrackOutputs>();
    Outputs->SetMidiData(&Data);
    Outputs->SetActive(true);
    Player = std::make_unique<TMidiPlayer>();
    Player->SetTrackOutputs(Outputs.get());
    Player->SetTimerMode(Threaded ? TMidiTimerMode::tmThread : TMidiTimerMode::tmManual);
    Player->OnStop = [this] { ++Stops; };
  }
  // Plays to the end by hand: a step of the player, then Frames of time, then a step of the
  // port.
  void RunManual(std::uint64_t Frames) {
    for (int Guard = 0; Player->Tick() && Guard < 100000; ++Guard) {
      FakeClock.AdvanceFrames(Frames);
      Port->Pump();
    }
  }
  bool WaitForStops(int N) {
    for (auto Until = TSteady::now() + 20s; Stops < N && TSteady::now() < Until;)
      std::this_thread::sleep_for(1ms);
    return Stops >= N;
  }
};

// A program change and four notes; the first track halves the quarter note's length at tick
// 96, so the notes start at 0, 0.5, 0.625 and 0.75 s and the piece ends at 1 s.
TBytes TempoPiece() {
  TSmfTrack Conductor;
  Conductor.Tempo(0, 500000).Tempo(96, 250000).End(0);
  TSmfTrack Notes;
  Notes.Program(0, 0, 12);
  const int Lengths[] = {96, 48, 48, 96}, Keys[] = {60, 62, 64, 65};
  for (int I = 0; I < 4; ++I) Notes.NoteOn(0, 0, Keys[I]).NoteOff(Lengths[I], 0, Keys[I]);
  Notes.End(0);
  return Smf(1, 96, {Conductor, Notes});
}

// Eight notes of 25 ms on channel 2: the piece lasts 0.2 s.
TBytes QuickPiece() {
  TSmfTrack T;
  T.Tempo(0, 100000);
  for (int I = 0; I < 8; ++I) T.NoteOn(0, 2, 60 + I).NoteOff(24, 2, 60 + I);
  T.End();
  return Smf(0, 96, {T});
}

std::uint32_t Packed(std::uint8_t Status, std::uint8_t Data1, std::uint8_t Data2 = 0) {
  return PackShortMessage({Status, Data1, Data2});
}

bool IsNoteOn(std::uint32_t M) { return (M & 0xF0) == 0x90 && (M >> 16 & 0x7F) != 0; }

}  // namespace

TEST(WinmmPort, ShortMessagesArePackedAsMidiOutShortMsgTakesThem) {
  struct {
    TMidiMessage Msg;
    std::uint32_t Packed;
  } Cases[] = {
      {{0x93, 60, 100}, 0x00643C93},
      {{0xE1, 0x00, 0x40}, 0x004000E1},
      {{0xC5, 12, 99}, 0x00000CC5},  // program change: one data byte, whatever the second holds
      {{0xD0, 40, 7}, 0x000028D0},
  };
  for (const auto& C : Cases) EXPECT_EQ(PackShortMessage(C.Msg), C.Packed) << std::hex << C.Packed;
}

TEST(WinmmPort, EventsOfAFileGoOutInOrderAtTheirFrames) {
  TRig Rig(TempoPiece(), false);
  Rig.FakeClock.AdvanceFrames(1000);  // the device has been open a while
  Rig.Player->SetPlay(true);
  const std::uint64_t Start = Rig.Player->StartFrame();
  EXPECT_EQ(Start, 1000u);
  Rig.RunManual(300);  // steps that do not line up with any event
  EXPECT_EQ(Rig.Stops, 1);

  struct {
    std::uint32_t Message;
    std::uint64_t Frame;
  } Expected[] = {
      {Packed(0xC0, 12), 0},          {Packed(0x90, 60, 100), 0},     {Packed(0x80, 60), 22050},
      {Packed(0x90, 62, 100), 22050}, {Packed(0x80, 62), 27562},      {Packed(0x90, 64, 100), 27562},
      {Packed(0x80, 64), 33075},      {Packed(0x90, 65, 100), 33075}, {Packed(0x80, 65), 44100}};
  auto Sent = Rig.Winmm.Messages();
  ASSERT_EQ(Sent.size(), std::size(Expected));
  for (std::size_t I = 0; I < Sent.size(); ++I) {
    SCOPED_TRACE(I);
    EXPECT_EQ(Sent[I].Message, Expected[I].Message) << std::hex << Sent[I].Message;
    // Never before its frame, and at the first step of the port that comes after it.
    EXPECT_GE(Sent[I].Clock, Start + Expected[I].Frame);
    EXPECT_LE(Sent[I].Clock, Start + Expected[I].Frame + 300);
  }
  EXPECT_EQ(Rig.Winmm.Count("ShortMsg to another handle"), 0);
}

TEST(WinmmPort, OwnTimerThreadSendsEachMessageWhenItIsDue) {
  TRig Rig(QuickPiece(), true);
  Rig.Player->SetPlay(true);
  const std::uint64_t Start = Rig.Player->StartFrame();
  ASSERT_TRUE(Rig.WaitForStops(1));
  // The player ends once the port's clock has passed the last message's frame; the port's
  // thread may send that message a moment later on a busy machine.
  auto Notes = Rig.Winmm.Notes();
  for (auto Until = TSteady::now() + 5s; Notes.size() < 16u && TSteady::now() < Until;
       Notes = Rig.Winmm.Notes())
    std::this_thread::sleep_for(1ms);
  ASSERT_EQ(Notes.size(), 16u);
  for (int I = 0; I < 8; ++I) {
    SCOPED_TRACE(I);
    const auto& On = Notes[2 * I];
    EXPECT_EQ(On.Message, Packed(0x92, 60 + I, 100)) << std::hex << On.Message;
    EXPECT_EQ(Notes[2 * I + 1].Message, Packed(0x82, 60 + I));
    // Not early; late only as a busy machine may make it (half a second at most).
    const std::uint64_t Due = Start + std::uint64_t(I) * MixerSampleRate / 40;
    EXPECT_GE(On.Clock, Due);
    EXPECT_LT(On.Clock, Due + MixerSampleRate / 2);
  }
  EXPECT_GE(Rig.Port->Clock(), Rig.Player->EndFrame());
}

TEST(WinmmPort, StopDropsWhatWasSentAheadSilencesEveryChannelAndResetsTheDevice) {
  TRig Rig(TempoPiece(), false);
  Rig.Player->SetPlay(true);
  Rig.Player->Tick();
  Rig.FakeClock.AdvanceFrames(100);
  Rig.Port->Pump();                                         // the program and the first note sound
  Rig.Port->Send(Rig.Port->Clock() + 500, {0x90, 70, 90});  // and a note is queued ahead
  const std::size_t Before = Rig.Winmm.Calls().size();
  Rig.Player->SetPlay(false);
  Rig.FakeClock.AdvanceFrames(MixerSampleRate);
  Rig.Port->Pump();

  auto Calls = Rig.Winmm.Calls();
  Calls.erase(Calls.begin(), Calls.begin() + static_cast<std::ptrdiff_t>(Before));
  auto ResetAt = std::find_if(Calls.begin(), Calls.end(), [](const auto& C) { return C.Name == "Reset"; });
  ASSERT_NE(ResetAt, Calls.end());
  // Before midiOutReset: all sounds off and all notes off on every channel.
  std::vector<std::uint32_t> Off;
  for (auto It = Calls.begin(); It != ResetAt; ++It) Off.push_back(It->Message);
  for (int Chan = 0; Chan < 16; ++Chan) {
    for (std::uint8_t Cc : {120, 123}) {
      EXPECT_NE(std::find(Off.begin(), Off.end(), Packed(0xB0 | Chan, Cc)), Off.end())
          << Chan << " " << int(Cc);
    }
  }
  // After it: every channel back to its first program and its controllers reset; nothing of
  // the piece, not even the note that was queued.
  std::vector<std::uint32_t> After;
  for (auto It = ResetAt + 1; It != Calls.end(); ++It) After.push_back(It->Message);
  for (int Chan = 0; Chan < 16; ++Chan) {
    EXPECT_NE(std::find(After.begin(), After.end(), Packed(0xC0 | Chan, 0)), After.end()) << Chan;
    EXPECT_NE(std::find(After.begin(), After.end(), Packed(0xB0 | Chan, 121)), After.end()) << Chan;
    EXPECT_NE(std::find(After.begin(), After.end(), Packed(0xE0 | Chan, 0, 0x40)), After.end()) << Chan;
  }
  EXPECT_EQ(std::count_if(Calls.begin(), Calls.end(), [](const auto& C) { return IsNoteOn(C.Message); }), 0);
  EXPECT_EQ(Rig.Winmm.Count("Reset"), 1);
  EXPECT_EQ(Rig.Stops, 0);
  // The system timer back at its usual resolution once nothing plays.
  ASSERT_FALSE(Calls.empty());
  EXPECT_EQ(Calls.back().Name, "EndPeriod");
  EXPECT_EQ(Rig.Winmm.Count("BeginPeriod"), 1);
}

TEST(WinmmPort, VolumeScalesEveryChannelsVolumeAndSendsThemAgainWhenItChanges) {
  TFakeWinmm Winmm;
  TFakeClock Clock;
  TWinmmMidiPort Port(Winmm.Table(), false, Clock.Now());
  std::size_t Seen = 0;
  // The volume controllers that went out since the last look, by channel (-1: none).
  auto Volumes = [&] {
    std::vector<int> Level(16, -1);
    const auto Messages = Winmm.Messages();
    for (std::size_t I = Seen; I < Messages.size(); ++I)
      if ((Messages[I].Message & 0xF0) == 0xB0 && (Messages[I].Message >> 8 & 0x7F) == 7)
        Level[Messages[I].Message & 0x0F] = static_cast<int>(Messages[I].Message >> 16 & 0x7F);
    Seen = Messages.size();
    return Level;
  };
  auto Send = [&](const TMidiMessage& Msg) {
    Port.Send(Port.Clock(), Msg);
    Port.Pump();
  };
  Send({0xB3, 7, 120});
  EXPECT_EQ(Volumes()[3], 120) << "at the full level the music's own volume";
  Port.SetVolume(0.25f);  // half the controller, a quarter of the loudness
  std::vector<int> Expected(16, 50);
  Expected[3] = 60;
  EXPECT_EQ(Volumes(), Expected);
  Send({0xB3, 7, 80});
  EXPECT_EQ(Volumes()[3], 40);
  Port.SetVolume(0.25f);
  EXPECT_EQ(Volumes(), std::vector<int>(16, -1)) << "the same level sends nothing";
  Port.Reset();
  EXPECT_EQ(Volumes(), std::vector<int>(16, 50)) << "a reset's volume at the port's level";
  Port.SetVolume(0);
  EXPECT_EQ(Volumes(), std::vector<int>(16, 0));
  Port.SetVolume(1);
  EXPECT_EQ(Volumes(), std::vector<int>(16, 100));
}

TEST(WinmmPort, PieceLoopsThroughTheSameDeviceWithAResetBetween) {
  // As the sound player loops a piece: at its end the player and outputs go (which resets
  // the port) and new ones play it again from its beginning.
  TRig Rig(QuickPiece(), true);
  Rig.Player->SetPlay(true);
  ASSERT_TRUE(Rig.WaitForStops(1));
  const std::uint64_t FirstEnd = Rig.Player->EndFrame();
  Rig.MakePlayer(true);
  Rig.Player->SetPlay(true);
  ASSERT_TRUE(Rig.WaitForStops(2));

  std::vector<int> Keys;
  std::vector<std::uint64_t> Clocks;
  for (const auto& C : Rig.Winmm.Messages()) {
    if (!IsNoteOn(C.Message)) continue;
    Keys.push_back(C.Message >> 8 & 0x7F);
    Clocks.push_back(C.Clock);
  }
  ASSERT_EQ(Keys.size(), 16u);
  for (int I = 0; I < 16; ++I) EXPECT_EQ(Keys[I], 60 + I % 8) << I;
  EXPECT_GE(Clocks[8], FirstEnd);  // the second time round starts after the first has ended
  EXPECT_TRUE(std::is_sorted(Clocks.begin(), Clocks.end()));
  // One reset between the two, the device opened once, the timer made fine again.
  EXPECT_EQ(Rig.Winmm.Count("Reset"), 1);
  EXPECT_EQ(Rig.Winmm.Count("Open"), 1);
  EXPECT_EQ(Rig.Winmm.Count("BeginPeriod"), 2);
  EXPECT_EQ(Rig.Winmm.Count("EndPeriod"), 1);
}

TEST(WinmmPort, ClosingSilencesTheDeviceThenClosesItAndRestoresTheTimer) {
  TFakeWinmm Winmm;
  {
    TWinmmMidiPort Port(Winmm.Table());  // its timer thread runs, and waits for work
    Port.Send(Port.Clock() + MixerSampleRate * 10, {0x90, 60, 100});  // which makes the timer fine
  }
  auto Calls = Winmm.Calls();
  ASSERT_GE(Calls.size(), 5u);
  EXPECT_EQ(Calls[0].Name, "GetNumDevs");
  EXPECT_EQ(Calls[1].Name, "Open");
  EXPECT_EQ(Calls[1].Message, 0u);  // device 0
  EXPECT_EQ(Calls[2].Name, "BeginPeriod");
  EXPECT_EQ(Calls[2].Message, 1u);
  EXPECT_EQ(Winmm.Count("Reset"), 1);
  EXPECT_EQ(Calls[Calls.size() - 2].Name, "Close");
  EXPECT_EQ(Calls.back().Name, "EndPeriod");
  EXPECT_EQ(Calls.back().Message, 1u);
  for (const auto& C : Calls) EXPECT_FALSE(IsNoteOn(C.Message)) << "a note queued at closing sounded";
}

TEST(WinmmPort, FailingCallsAreToldOnceEachAndThePortGoesOn) {
  struct {
    const char* Name;
    void (*Fail)(TFakeWinmm&);
    const char* Told;
  } Cases[] = {
      {"short message", [](TFakeWinmm& W) { W.ShortMsgResult = 11; },
       "midiOutShortMsg failed (fake error 11); some of the music may not sound"},
      {"reset", [](TFakeWinmm& W) { W.ResetResult = 5; }, "midiOutReset failed (fake error 5)"},
      {"close", [](TFakeWinmm& W) { W.CloseResult = 5; }, "midiOutClose failed (fake error 5)"},
      {"timer period", [](TFakeWinmm& W) { W.BeginResult = 97; },
       "timeBeginPeriod(1) failed (result 97); the music keeps coarser time"},
      {"no timer period", [](TFakeWinmm& W) { W.Finest = 0; },
       "timeGetDevCaps gives no timer period; the music keeps coarser time"},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    TFakeWinmm Winmm;
    C.Fail(Winmm);
    TFakeClock Clock;
    testing::internal::CaptureStderr();
    {
      TWinmmMidiPort Port(Winmm.Table(), false, Clock.Now());
      for (int I = 0; I < 3; ++I) Port.Send(0, {0x90, 60, 100});
      Port.Pump();
      Port.Reset();
      Port.Reset();
    }
    const std::string Said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(std::count(Said.begin(), Said.end(), '\n'), 1) << Said;
    EXPECT_NE(Said.find(C.Told), std::string::npos) << Said;
    EXPECT_EQ(Winmm.Count("Close"), 1);
    EXPECT_EQ(Winmm.Count("BeginPeriod"), Winmm.Count("EndPeriod") + (Winmm.BeginResult != 0));
  }
}

TEST(WinmmPort, NoDeviceRaisesItsOwnMessageEachTimeAndLeavesNothingOpen) {
  struct {
    const char* Name;
    unsigned Devices, OpenResult;
    const char* Message;
  } Cases[] = {
      {"no device", 0, 0, "No MIDI output device is present (midiOutGetNumDevs gives 0)"},
      {"open fails", 1, 4,
       "The MIDI output device could not be opened (midiOutOpen on device 0: fake error 4)"},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    TFakeWinmm Winmm;
    Winmm.Devices = C.Devices;
    Winmm.OpenResult = C.OpenResult;
    for (int Try = 0; Try < 2; ++Try) {
      try {
        TWinmmMidiPort::Shared(Winmm.Table());
        ADD_FAILURE() << "opened";
      } catch (const Exception& E) {
        EXPECT_EQ(E.Message(), C.Message);
      }
      EXPECT_EQ(TWinmmMidiPort::SharedFailure(), C.Message);
    }
    EXPECT_EQ(Winmm.Count("GetNumDevs"), 2);  // tried again
    EXPECT_EQ(Winmm.Count("Close"), 0);
    EXPECT_EQ(Winmm.Count("BeginPeriod"), 0);
    // Once the device is there, it opens, and the failure is forgotten.
    Winmm.Devices = 1;
    Winmm.OpenResult = 0;
    TWinmmMidiPort& Port = TWinmmMidiPort::Shared(Winmm.Table());
    EXPECT_EQ(&TWinmmMidiPort::Shared(Winmm.Table()), &Port);
    EXPECT_EQ(TWinmmMidiPort::SharedFailure(), "");
    TWinmmMidiPort::ReleaseShared();
    EXPECT_EQ(Winmm.Count("Close"), 1);
  }
}

TEST(WinmmPort, WithoutADeviceTheGameRunsWithoutMusicAndSaysSoOnce) {
  ASSERT_EQ(SDL_Init(SDL_INIT_EVENTS), 0);
  TFakeWinmm Winmm;
  Winmm.Devices = 0;
  ReplaceMidiOutputPortOpener(0, [&]() -> IMidiOutputPort& { return TWinmmMidiPort::Shared(Winmm.Table()); });
  TDXWaveList Waves;
  TBinList Items;
  for (const char* Name : {"MTITLE", "MPB1"}) {
    tbinitem& I = Items.items().Add();
    I.setname(Name);
    TBytes Piece = QuickPiece();
    I.bin().WriteBuffer(Piece.data(), Piece.size());
  }
  {
    TSoundPlayer Player(&Waves);
    Player.SetItemList(&Items);
    Player.SetMusicFromItems(true);
    testing::internal::CaptureStderr();
    EXPECT_NO_THROW(Player.PlayMusic("mtitle"));
    EXPECT_TRUE(Player.MusicUnavailable());
    EXPECT_EQ(Player.Player(), nullptr);
    // Later pieces and the sound button say nothing more.
    EXPECT_NO_THROW(Player.PlayMusic("mpb1"));
    EXPECT_NO_THROW(Player.RestartMusic());
    const std::string Said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(std::count(Said.begin(), Said.end(), '\n'), 1) << Said;
    EXPECT_NE(
        Said.find(
            "no MIDI output device is present (midiOutGetNumDevs gives 0); the game runs without music"),
        std::string::npos)
        << Said;
  }
  ReplaceMidiOutputPortOpener(0, nullptr);
  SDL_Quit();
}
