#include "midiplayer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

#include "recordingport.h"
#include "smfbuilder.h"

namespace {

// Everything a player needs, on the recording port.
struct TRig {
  TRecordingPortScope Scope;
  TMidiData Data;
  TTrackOutputs Outputs;
  std::atomic<int> Stops{0};
  std::atomic<bool> StopOnOtherThread{false};
  std::unique_ptr<TMidiPlayer> Player = std::make_unique<TMidiPlayer>();

  explicit TRig(const TBytes& Piece, TMidiTimerMode Mode = TMidiTimerMode::tmManual) {
    TMemoryStream S(Piece);
    Data.LoadFromStream(S);
    Outputs.SetMidiData(&Data);
    Outputs.SetActive(true);
    Player->SetTrackOutputs(&Outputs);
    Player->SetTimerMode(Mode);
    auto Main = std::this_thread::get_id();
    Player->OnStop = [this, Main] {
      StopOnOtherThread = std::this_thread::get_id() != Main;
      ++Stops;
    };
  }
  TRecordingPort& Port() { return Scope.Port; }
  // Plays to the end by hand: a timer step, then a block, like the renderer does.
  void RunManual(int Block) {
    for (int Guard = 0; Player->Tick() && Guard < 1000000; ++Guard) Port().Advance(Block);
  }
};

// Four notes on a second track; the first track halves the quarter note's length at tick 96.
TBytes TempoPiece() {
  TSmfTrack Conductor;
  Conductor.Tempo(0, 500000).Tempo(96, 250000).End(0);
  TSmfTrack Notes;
  Notes.Program(0, 0, 12)
      .NoteOn(0, 0, 60)
      .NoteOff(96, 0, 60)
      .NoteOn(0, 0, 62)
      .NoteOff(48, 0, 62)
      .NoteOn(0, 0, 64)
      .NoteOff(48, 0, 64)
      .NoteOn(0, 0, 65)
      .NoteOff(96, 0, 65)
      .End(0);
  return Smf(1, 96, {Conductor, Notes});
}

}  // namespace

TEST(MidiPlayer, MessagesSoundAtTheirFrameAlongTheTempo) {
  // Ticks 0, 96, 144, 192 are 0, 0.5, 0.625 and 0.75 s; the piece ends at 1 s.
  struct {
    int Percent;
    std::uint64_t Frames[4];
    std::uint64_t End;
  } Cases[] = {{100, {0, 22050, 27562, 33075}, 44100}, {200, {0, 11025, 13781, 16537}, 22050}};
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Percent);
    TRig Rig(TempoPiece());
    Rig.Port().Advance(1000);  // the port's clock is already running
    Rig.Player->SetTempoPercent(C.Percent);
    Rig.Player->SetPlay(true);
    EXPECT_EQ(Rig.Player->StartFrame(), 1000u);
    Rig.RunManual(300);  // blocks that do not line up with any event
    auto Notes = Rig.Port().NoteOns();
    ASSERT_EQ(Notes.size(), 4u);
    for (int I = 0; I < 4; ++I) EXPECT_EQ(Notes[I].Frame, 1000 + C.Frames[I]) << I;
    EXPECT_EQ(Rig.Player->EndFrame(), 1000 + C.End);
    // It stopped by itself at the first step once the end had sounded, and said so once.
    EXPECT_FALSE(Rig.Player->Play());
    EXPECT_EQ(Rig.Stops, 1);
    EXPECT_GE(Rig.Port().Clock(), Rig.Player->EndFrame());
    EXPECT_LE(Rig.Port().Clock(), Rig.Player->EndFrame() + 300);
  }
}

TEST(MidiPlayer, TracksAreMergedAndMutedTracksStaySilent) {
  TSmfTrack A, B;
  A.NoteOn(10, 0, 60).NoteOn(20, 0, 61).End();
  B.NoteOn(10, 1, 70).NoteOn(5, 1, 71).End();
  TRig Rig(Smf(1, 96, {A, B}));
  ASSERT_EQ(Rig.Outputs.Count(), 2);
  Rig.Player->SetPlay(true);
  Rig.RunManual(64);
  auto Notes = Rig.Port().NoteOns();
  ASSERT_EQ(Notes.size(), 4u);
  int Keys[] = {60, 70, 71, 61};  // at one time the earlier track comes first
  for (int I = 0; I < 4; ++I) EXPECT_EQ(Notes[I].Msg.Data1, Keys[I]);

  TRig Muted(Smf(1, 96, {A, B}));
  Muted.Outputs.Outputs(1).Muted = true;
  Muted.Player->SetPlay(true);
  Muted.RunManual(64);
  EXPECT_EQ(Muted.Port().NoteOns().size(), 2u);
}

TEST(MidiPlayer, EndlessZeroDeltaEventsPlayInOneInstant) {
  TSmfTrack Dense;
  Dense.NoteOn(0, 0, 60);
  for (int I = 0; I < 200000; ++I) Dense.Raw(0, {60, 1});
  TRig Rig(Smf(0, 96, {Dense}));
  Rig.Player->SetPlay(true);
  Rig.RunManual(512);
  EXPECT_EQ(Rig.Port().NoteOns().size(), 200001u);
  EXPECT_EQ(Rig.Port().NoteOns().back().Frame, 0u);
  EXPECT_EQ(Rig.Stops, 1);
}

TEST(MidiPlayer, EmptyPieceEndsAtOnce) {
  for (const TBytes& Piece : {Smf(1, 96, {}), TBytes{}}) {
    TRig Rig(Piece);
    Rig.Player->SetPlay(true);
    EXPECT_FALSE(Rig.Player->Tick());
    EXPECT_EQ(Rig.Stops, 1);
  }
}

TEST(MidiPlayer, StoppingDropsWhatWasSentAheadAndResetsThePort) {
  TRig Rig(TempoPiece());
  Rig.Player->SetPlay(true);
  Rig.Player->Tick();
  Rig.Port().Advance(20000);
  Rig.Player->Tick();  // the next notes are now queued ahead in the port
  Rig.Player->SetPlay(false);
  Rig.Port().Advance(44100);
  auto R = Rig.Port().Records();
  ASSERT_FALSE(R.empty());
  EXPECT_TRUE(R.back().Reset);
  EXPECT_EQ(Rig.Port().NoteOns().size(), 1u);
  EXPECT_EQ(Rig.Stops, 0);

  Rig.Player->SetPlay(true);  // plays again from the beginning
  Rig.RunManual(441);
  EXPECT_EQ(Rig.Port().NoteOns().size(), 5u);
}

TEST(MidiPlayer, ThreadedPlayerStopsByItselfOnItsOwnThread) {
  TSmfTrack T;
  T.Tempo(0, 100000);  // a quarter of 0.1 s: the piece lasts 0.2 s
  for (int I = 0; I < 8; ++I) T.NoteOn(0, 0, 60 + I).NoteOff(24, 0, 60 + I);
  T.End();
  TRig Rig(Smf(0, 96, {T}), TMidiTimerMode::tmThread);
  Rig.Player->SetPlay(true);
  // The audio device's part, by hand: blocks of 256 frames at about real time.
  auto Until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (Rig.Stops == 0 && std::chrono::steady_clock::now() < Until) {
    Rig.Port().Advance(256);
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  EXPECT_EQ(Rig.Stops, 1);
  EXPECT_TRUE(Rig.StopOnOtherThread);
  EXPECT_FALSE(Rig.Player->Play());
  auto Notes = Rig.Port().NoteOns();
  ASSERT_EQ(Notes.size(), 8u);
  for (int I = 0; I < 8; ++I) EXPECT_EQ(Notes[I].Msg.Data1, 60 + I);
  EXPECT_GE(Rig.Port().Clock(), Rig.Player->EndFrame());
}

TEST(MidiPlayer, FreeingStopsWithoutOnStop) {
  // Freed in the middle of a piece: silent from then on, and no stop event.
  {
    TSmfTrack T;
    for (int I = 0; I < 40; ++I) T.NoteOn(0, 0, 60).NoteOff(96, 0, 60);
    T.End();
    TRig Rig(Smf(0, 96, {T}), TMidiTimerMode::tmThread);
    Rig.Player->SetPlay(true);
    for (int I = 0; I < 20; ++I) {
      Rig.Port().Advance(256);
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    Rig.Player.reset();
    std::size_t Heard = Rig.Port().NoteOns().size();
    Rig.Port().Advance(44100 * 3);
    EXPECT_EQ(Rig.Port().NoteOns().size(), Heard);
    EXPECT_TRUE(Rig.Port().Records().back().Reset);
    EXPECT_EQ(Rig.Stops, 0);
  }
  // Freed right around the end of a very short piece, many times: a stop event either ran
  // before the destructor returned or never runs.
  TSmfTrack Short;
  Short.NoteOn(0, 0, 60).End(1);
  for (int Round = 0; Round < 50; ++Round) {
    auto Rig = std::make_unique<TRig>(Smf(0, 96, {Short}), TMidiTimerMode::tmThread);
    Rig->Player->SetPlay(true);
    Rig->Port().Advance(4096);
    std::this_thread::sleep_for(std::chrono::microseconds(100 * (Round % 60)));
    Rig->Player.reset();
    int After = Rig->Stops;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_EQ(Rig->Stops, After);
    EXPECT_LE(After, 1);
  }
}

TEST(TrackOutputs, OneOutputPerTrackOnPortZeroAndAResetWhenFreed) {
  TRecordingPortScope Scope;
  TSmfTrack A, B, C;
  A.End();
  B.End();
  C.End();
  TMidiData Data;
  TMemoryStream S(Smf(1, 96, {A, B, C}));
  Data.LoadFromStream(S);
  {
    TTrackOutputs Outputs;
    EXPECT_EQ(Outputs.DefaultOutputPort(), 0);
    Outputs.SetMidiData(&Data);
    Outputs.SetActive(true);
    EXPECT_EQ(Outputs.Count(), 3);
    EXPECT_EQ(Outputs.Port(), &Scope.Port);
    EXPECT_THROW(Outputs.SetMidiData(nullptr), Exception);
  }
  Scope.Port.Advance(64);
  ASSERT_EQ(Scope.Port.Records().size(), 1u);
  EXPECT_TRUE(Scope.Port.Records()[0].Reset);

  TTrackOutputs Elsewhere;
  Elsewhere.SetDefaultOutputPort(1);
  try {
    Elsewhere.SetActive(true);
    FAIL() << "port 1 opened";
  } catch (const Exception& E) {
    EXPECT_EQ(E.Message(), "Unable to open port");
  }
  EXPECT_FALSE(Elsewhere.Active());
}
