// The sound and music player: voices per effect and the forced restart, the sound switch, no
// sound device, pieces starting, stopping and restarting, missing and damaged pieces, and the
// synthesizer made on a thread of its own.
#include "soundplayer.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <thread>

#include "binutil.h"
#include "config.h"
#include "dxsounds.h"
#include "recordingport.h"
#include "smfbuilder.h"

namespace {

constexpr int WaveFrames = 4410;  // every effect lasts 0.1 s

TWave MakeWave(int Frames) {
  TWave W;
  // WAVEFORMATEX: PCM, stereo, 44100 Hz, 16-bit, so the mixer takes it frame for frame.
  PutLe32(W.Format, 0x00020001);
  PutLe32(W.Format, 44100);
  PutLe32(W.Format, 44100 * 4);
  PutLe32(W.Format, 0x00100004);
  for (int I = 0; I < Frames * 2; ++I) {
    W.Data.push_back(0xE8);  // 1000
    W.Data.push_back(0x03);
  }
  return W;
}

// A piece of a few quarter notes at 600 per minute (0.1 s each), starting with FirstKey.
TBytes ShortPiece(int FirstKey, int Notes = 3) {
  TSmfTrack T;
  T.Tempo(0, 100000).Program(0, 0, 11);
  for (int I = 0; I < Notes; ++I) T.NoteOn(0, 0, FirstKey + I).NoteOff(96, 0, FirstKey + I);
  T.End();
  return Smf(0, 96, {T});
}

class SoundPlayerTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(SDL_Init(SDL_INIT_EVENTS), 0);
    ConfigPath = testing::TempDir() + "kp_mmp_test.dat";
    std::remove(ConfigPath.c_str());
    Config = std::make_unique<TGameConfig>(ConfigPath);
    Config->SetSound(1);

    Sound.InitializeWithoutDevice();
    for (const char* Name : {"rotate", "down", "mark", "force"}) {
      TWaveCollectionItem& W = Waves.Items.Add();
      W.Name = Name;
      W.Wave = MakeWave(WaveFrames);
    }
    Waves.Items.EndLoad();
    TSoundPlayer::ApplyWaveRules(Waves);

    AddItem("MTITLE", ShortPiece(60));
    AddItem("MWINSH", ShortPiece(72));
    AddItem("MPB1", ShortPiece(48, 40));
    AddItem("MBROKEN", {'N', 'O', 'T', 'M', 'I', 'D', 'I'});
    AddItem("MSHORTHEAD", {'M', 'T', 'h', 'd', 0, 0, 0, 2, 0, 0});

    Player = std::make_unique<TSoundPlayer>(&Waves);
    Player->SetItemList(&Items);
    Player->SetSettings(Config.get());
    Player->SetMusicFromItems(true);
    // The music is heard through the recording port in place of the synthesizer.
    Sound.Mixer().SetMusicSource(&Port());
  }
  void TearDown() override {
    Player.reset();
    Sound.Mixer().SetMusicSource(nullptr);
    std::remove(ConfigPath.c_str());
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    SDL_Quit();
  }

  void AddItem(const std::string& Name, const TBytes& Bytes) {
    tbinitem& I = Items.items().Add();
    I.setname(Name);
    I.bin().WriteBuffer(Bytes.data(), Bytes.size());
  }
  TRecordingPort& Port() { return Recorder.Port; }
  // Advances the mix by hand, as the audio device would.
  void Advance(int Frames) {
    std::vector<std::int16_t> Buf(static_cast<std::size_t>(Frames) * 2);
    Sound.Mixer().Render(Buf.data(), Frames);
  }
  // Renders at a few times real speed (so the player's thread keeps up) until the player's
  // end event reaches the main thread's queue; false after Seconds of audio without one.
  bool WaitForMusicEnd(SDL_Event& Event, double Seconds = 10) {
    for (int Frames = 0; Frames < Seconds * MixerSampleRate; Frames += 512) {
      Advance(512);
      std::this_thread::sleep_for(std::chrono::milliseconds(3));
      while (SDL_PollEvent(&Event))
        if (Event.type == TSoundPlayer::MusicEndedEventType()) return true;
    }
    return false;
  }
  std::vector<int> KeysHeard() {
    std::vector<int> Keys;
    for (const auto& R : Port().NoteOns()) Keys.push_back(R.Msg.Data1);
    return Keys;
  }
  // Renders until Done holds (the player's thread may be slow to get going on a busy
  // machine); false when it still does not after Seconds of audio.
  template <typename F>
  bool PlayUntil(F Done, double Seconds = 10) {
    for (int Frames = 0; Frames < Seconds * MixerSampleRate; Frames += 512) {
      if (Done()) return true;
      Advance(512);
      std::this_thread::sleep_for(std::chrono::milliseconds(3));
    }
    return Done();
  }
  void PlayFor(double Seconds) {
    for (int Frames = 0; Frames < Seconds * MixerSampleRate; Frames += 512) {
      Advance(512);
      std::this_thread::sleep_for(std::chrono::milliseconds(3));
    }
  }

  std::string ConfigPath;
  std::unique_ptr<TGameConfig> Config;
  TDXSound Sound;
  TDXWaveList Waves{&Sound};
  TBinList Items;
  TRecordingPortScope Recorder;
  std::unique_ptr<TSoundPlayer> Player;
};

}  // namespace

TEST_F(SoundPlayerTest, WaveRulesGiveOneVoiceEachAndTenToMark) {
  for (const char* Name : {"rotate", "down", "force"})
    EXPECT_EQ(Waves.Items.Find(Name).MaxPlayingCount(), 1) << Name;
  EXPECT_EQ(Waves.Items.Find("mark").MaxPlayingCount(), 10);

  TDXWaveList NoMark(&Sound);
  NoMark.Items.Add().Name = "rotate";
  EXPECT_THROW(TSoundPlayer::ApplyWaveRules(NoMark), Exception);
  EXPECT_EQ(NoMark.Items.Find("rotate").MaxPlayingCount(), 1);
}

TEST_F(SoundPlayerTest, EffectsAreDroppedOrRestartedByTheirFlag) {
  struct {
    const char* Name;
    bool Restart;
    bool SoundingAfterFirstEnds;  // only if the second call started it over
  } Cases[] = {{"rotate", false, false}, {"down", true, true}};
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    TWaveCollectionItem& W = Waves.Items.Find(C.Name);
    Player->PlaySound(C.Name, C.Restart);
    EXPECT_TRUE(W.LatestInstanceSounding());
    Advance(WaveFrames / 2);
    Player->PlaySound(C.Name, C.Restart);
    Advance(WaveFrames / 2 + 100);
    EXPECT_EQ(W.LatestInstanceSounding(), C.SoundingAfterFirstEnds);
    EXPECT_EQ(W.InstanceCount(), 1);
    Advance(WaveFrames);
    EXPECT_EQ(Sound.Mixer().SoundingCount(), 0);
  }
}

TEST_F(SoundPlayerTest, MarkSoundsTenTimesAndTheEleventhRestartsTheOldest) {
  // Eleven calls, 10 frames apart.
  for (int I = 0; I < 11; ++I) {
    Player->PlaySound("mark", true);
    Advance(10);
  }
  EXPECT_EQ(Waves.Items.Find("mark").InstanceCount(), 10);
  EXPECT_EQ(Sound.Mixer().SoundingCount(), 10);
  // At frame WaveFrames + 15 the voice of the second call (started at 10) has ended; the
  // first voice, started over by the eleventh call at 100, still sounds.
  Advance(WaveFrames + 15 - 110);
  EXPECT_EQ(Sound.Mixer().SoundingCount(), 9);
}

TEST_F(SoundPlayerTest, SoundSwitchOffSilencesEffectsAndMusicUntilTurnedOn) {
  Config->SetSound(0);
  Player->PlaySound("rotate", false);
  Player->PlaySound("down", true);
  Player->PlayMusic("mwinsh");
  EXPECT_EQ(Sound.Mixer().SoundingCount(), 0);
  EXPECT_TRUE(Player->Playing());
  ASSERT_NE(Player->Player(), nullptr);
  EXPECT_FALSE(Player->Player()->Play());
  PlayFor(0.2);
  EXPECT_EQ(Sound.Mixer().SoundingCount(), 0);
  EXPECT_TRUE(KeysHeard().empty());

  // The sound button: on again, the piece starts from its beginning.
  Config->SetSound(1);
  Player->RestartMusic();
  EXPECT_EQ(Player->MusicName(), "mwinsh");
  EXPECT_TRUE(Player->Player()->Play());
  ASSERT_TRUE(PlayUntil([&] { return !KeysHeard().empty(); }));
  EXPECT_EQ(KeysHeard().front(), 72);
}

TEST_F(SoundPlayerTest, WithoutASoundDeviceNothingIsLookedUpOrPlayed) {
  Config->SetSoundAvailable(false);
  EXPECT_NO_THROW(Player->PlaySound("no such wave", true));
  Player->PlayMusic("mtitle");
  EXPECT_FALSE(Player->Playing());
  EXPECT_EQ(Player->Player(), nullptr);
  Player->RestartMusic();
  Player->StopMusic();
  EXPECT_EQ(Player->Player(), nullptr);

  Config->SetSoundAvailable(true);
  try {
    Player->PlaySound("no such wave", true);
    FAIL() << "no error";
  } catch (const Exception& E) {
    EXPECT_EQ(E.Message(), "Wave 'no such wave' not found");
  }
}

TEST_F(SoundPlayerTest, PieceStartsAgainFromItsBeginningOnTheMainThread) {
  Player->PlayMusic("mtitle");
  TMidiPlayer* First = Player->Player();
  SDL_Event E;
  ASSERT_TRUE(WaitForMusicEnd(E));
  // The end has arrived as an event; nothing has been touched on the player's thread.
  EXPECT_EQ(Player->Player(), First);
  EXPECT_FALSE(First->Play());
  EXPECT_TRUE(Player->HandleEvent(E));
  ASSERT_NE(Player->Player(), nullptr);
  EXPECT_TRUE(Player->Player()->Play());
  std::uint64_t SecondStart = Player->Player()->StartFrame();
  EXPECT_GE(SecondStart, Port().Clock());

  ASSERT_TRUE(WaitForMusicEnd(E));
  EXPECT_EQ(KeysHeard(), (std::vector<int>{60, 61, 62, 60, 61, 62}));
  EXPECT_GE(Port().NoteOns()[3].Frame, SecondStart);

  // An end event that arrives after the music was stopped is ignored.
  Player->StopMusic();
  EXPECT_TRUE(Player->HandleEvent(E));
  EXPECT_EQ(Player->Player(), nullptr);
  // Other events are not the player's.
  SDL_Event Other{};
  Other.type = SDL_USEREVENT;
  EXPECT_FALSE(Player->HandleEvent(Other));
}

TEST_F(SoundPlayerTest, StopThenRestartAndReplayStartFromTheBeginning) {
  Player->RestartMusic();  // nothing was ever started
  EXPECT_EQ(Player->Player(), nullptr);
  EXPECT_FALSE(Player->Playing());

  Player->PlayMusic("mpb1");
  ASSERT_TRUE(PlayUntil([&] { return KeysHeard().size() >= 3; }));
  Player->StopMusic();
  EXPECT_FALSE(Player->Playing());
  EXPECT_EQ(Player->Player(), nullptr);
  EXPECT_EQ(Player->MusicName(), "mpb1");
  Advance(512);
  EXPECT_TRUE(Port().Records().back().Reset);
  auto Heard = KeysHeard().size();
  PlayFor(0.3);
  EXPECT_EQ(KeysHeard().size(), Heard);  // nothing more after the stop

  Player->RestartMusic();
  EXPECT_TRUE(Player->Playing());
  ASSERT_TRUE(PlayUntil([&] { return KeysHeard().size() > Heard; }));
  EXPECT_EQ(KeysHeard()[Heard], 48);

  // The piece that is playing, asked for again, starts over.
  PlayFor(0.3);
  Port().Clear();
  Player->PlayMusic("mpb1");
  ASSERT_TRUE(PlayUntil([&] { return !KeysHeard().empty(); }));
  EXPECT_EQ(KeysHeard().front(), 48);
}

TEST_F(SoundPlayerTest, MissingPieceIsSilentAndDoesNotRestartOverAndOver) {
  Player->PlayMusic("nothere");
  EXPECT_TRUE(Player->Playing());
  TMidiPlayer* Silent = Player->Player();
  SDL_Event E;
  ASSERT_TRUE(WaitForMusicEnd(E, 1));
  EXPECT_TRUE(Player->HandleEvent(E));
  EXPECT_EQ(Player->Player(), Silent);  // left ended, not started again
  EXPECT_FALSE(WaitForMusicEnd(E, 0.5));
  EXPECT_TRUE(KeysHeard().empty());
}

TEST_F(SoundPlayerTest, DamagedPieceRaisesItsMessage) {
  struct {
    const char* Name;
    const char* Message;
  } Cases[] = {{"mbroken", "Invalid MIDI file ID"}, {"mshorthead", "Invalid MIDI header size"}};
  for (const auto& C : Cases) {
    try {
      Player->PlayMusic(C.Name);
      ADD_FAILURE() << C.Name << " played";
    } catch (const Exception& Ex) {
      EXPECT_EQ(Ex.Message(), C.Message);
    }
    EXPECT_FALSE(Player->Playing());
  }
}

TEST_F(SoundPlayerTest, MusicSoundsThroughTheSoundDeviceAndStopsDead) {
  // The real synthesizer this time, bound to the device's mixer by the player.
  Sound.Mixer().SetMusicSource(nullptr);
  ReplaceMidiOutputPort(0, nullptr);
  Player.reset();
  Player = std::make_unique<TSoundPlayer>(&Waves);
  Player->SetItemList(&Items);
  Player->SetMusicFromItems(true);
  // Made here and now: this test has no event loop to hear of a synthesizer made meanwhile.
  Player->SetStartInBackground(false);
  Player->PlayMusic("mpb1");
  auto Peak = [&](int Blocks, int Enough = 1 << 16) {
    int P = 0;
    std::vector<std::int16_t> Buf(1024);
    for (int B = 0; B < Blocks && P < Enough; ++B) {
      Sound.Mixer().Render(Buf.data(), 512);
      for (auto S : Buf) P = std::max(P, std::abs(int(S)));
      std::this_thread::sleep_for(std::chrono::milliseconds(3));
    }
    return P;
  };
  EXPECT_GT(Peak(800, 301), 300);
  Player->StopMusic();
  Peak(1);  // the fade
  EXPECT_LE(Peak(8), 40);
  Player.reset();
  ReplaceMidiOutputPort(0, &Port());
}

// The root mean square of the next block of the mix, on the left channel.
double MixRms(TMixer& Mixer, int Frames = 1024) {
  std::vector<std::int16_t> Buf(static_cast<std::size_t>(Frames) * 2);
  Mixer.Render(Buf.data(), Frames);
  double Sum = 0;
  for (int I = 0; I < Frames; ++I) Sum += double(Buf[std::size_t(I) * 2]) * Buf[std::size_t(I) * 2];
  return std::sqrt(Sum / Frames);
}

struct VolumeCase {
  int Asked;
  int Kept;     // on the scale of ten steps
  double Gain;  // the level measured against 100 %
};
const VolumeCase VolumeCases[] = {{100, 100, 1.0}, {50, 50, 0.25}, {0, 0, 0.0},   {54, 50, 0.25},
                                  {55, 60, 0.36},  {10, 10, 0.01}, {130, 100, 1}, {-20, 0, 0}};

TEST_F(SoundPlayerTest, EffectsVolumeSetsTheMixersLevelOfEveryEffectAndLeavesTheSwitch) {
  // Each effect a constant 1000 while it sounds: its level in the mix is its RMS.
  for (const VolumeCase& C : VolumeCases) {
    SCOPED_TRACE(C.Asked);
    Player->SetEffectsVolume(C.Asked);
    EXPECT_EQ(Player->EffectsVolume(), C.Kept);
    Player->PlaySound("down", true);
    EXPECT_TRUE(Waves.Items.Find("down").LatestInstanceSounding()) << "0 % is silent, not off";
    EXPECT_NEAR(MixRms(Sound.Mixer()), 1000 * C.Gain, 1);
    // What sounds already follows a change at once.
    Player->SetEffectsVolume(100);
    EXPECT_NEAR(MixRms(Sound.Mixer()), 1000, 1);
    Advance(WaveFrames);
  }
  EXPECT_EQ(Config->GetSound(), 1);
}

TEST_F(SoundPlayerTest, MusicVolumeSetsTheLevelOfTheMusicsOutputOnly) {
  // A port that sounds a steady 0.1 from the piece's first note on.
  struct TTonePort : TRecordingPort {
   protected:
    void Render(float* Buffer, int Frames) override { std::fill(Buffer, Buffer + Frames * 2, 0.1f); }
    bool Sounding() override { return true; }
  } Tone;
  ReplaceMidiOutputPort(0, &Tone);
  Sound.Mixer().SetMusicSource(&Tone);
  Player->SetMusicVolume(50);
  Player->PlayMusic("mpb1");  // set before the piece: the piece's port takes it
  ASSERT_TRUE(PlayUntil([&] { return !Tone.NoteOns().empty(); }));
  const double Full = 0.1 * 32768;
  EXPECT_NEAR(MixRms(Sound.Mixer()), Full * 0.25, 1);
  for (const VolumeCase& C : VolumeCases) {
    SCOPED_TRACE(C.Asked);
    Player->SetMusicVolume(C.Asked);
    EXPECT_EQ(Player->MusicVolume(), C.Kept);
    EXPECT_NEAR(MixRms(Sound.Mixer()), Full * C.Gain, 1);
  }
  Player->SetMusicVolume(0);
  Player->PlaySound("down", true);
  EXPECT_NEAR(MixRms(Sound.Mixer()), 1000, 1) << "the effects keep their own level";
  EXPECT_TRUE(Player->Player()->Play()) << "0 % is silent, not stopped";
  Player->StopMusic();
  Sound.Mixer().SetMusicSource(&Port());
  ReplaceMidiOutputPort(0, &Port());
}

namespace {

// The built-in synthesizer in place of the recording port, made from KELPORAN_SOUNDFONT
// (unset: the system's soundfont) on the player's own thread.
class SynthesizerStartTest : public SoundPlayerTest {
 protected:
  void UseBuiltInSynthesizer(const char* SoundFont) {
    ReplaceMidiOutputPort(0, nullptr);
    Sound.Mixer().SetMusicSource(nullptr);
    if (SoundFont)
      setenv("KELPORAN_SOUNDFONT", SoundFont, 1);
    else
      unsetenv("KELPORAN_SOUNDFONT");
  }
  void TearDown() override {
    unsetenv("KELPORAN_SOUNDFONT");
    SoundPlayerTest::TearDown();
  }
  // Waits for the news that the synthesizer has been made (or could not be) and hands it
  // to the player; false when none comes.
  bool DeliverSynthesizerNews() {
    SDL_Event E;
    for (int I = 0; I < 3000; ++I) {
      while (SDL_PollEvent(&E))
        if (E.type == TSoundPlayer::MusicEndedEventType() && E.user.data1 == nullptr)
          return Player->HandleEvent(E);
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
  }
  // The loudest sample of the next Seconds of the mix.
  int PeakOfMix(double Seconds) {
    int Peak = 0;
    std::vector<std::int16_t> Buf(1024);
    for (int Frames = 0; Frames < Seconds * MixerSampleRate; Frames += 512) {
      Sound.Mixer().Render(Buf.data(), 512);
      for (std::int16_t S : Buf) Peak = std::max(Peak, std::abs(int(S)));
      std::this_thread::sleep_for(std::chrono::milliseconds(3));
    }
    return Peak;
  }
};

}  // namespace

TEST_F(SynthesizerStartTest, FirstPieceStartsOnceTheSynthesizerIsMadeWithoutHoldingUpTheCaller) {
  UseBuiltInSynthesizer(nullptr);
  Player->PlayMusic("mtitle");
  // The caller goes on at once: the piece is meant to sound, but no player runs yet.
  EXPECT_TRUE(Player->Playing());
  EXPECT_EQ(Player->Player(), nullptr);
  // A piece asked for meanwhile is the one that starts.
  Player->PlayMusic("mwinsh");
  ASSERT_TRUE(DeliverSynthesizerNews());
  ASSERT_NE(Player->Player(), nullptr);
  EXPECT_TRUE(Player->Player()->Play());
  EXPECT_EQ(Player->MusicName(), "mwinsh");
  EXPECT_FALSE(Player->MusicUnavailable());
  EXPECT_GT(PeakOfMix(1.0), 100);
}

TEST_F(SynthesizerStartTest, StoppedBeforeTheSynthesizerIsMadeStaysSilent) {
  UseBuiltInSynthesizer(nullptr);
  Player->PlayMusic("mtitle");
  Player->StopMusic();
  ASSERT_TRUE(DeliverSynthesizerNews());
  EXPECT_EQ(Player->Player(), nullptr);
  EXPECT_EQ(PeakOfMix(0.5), 0);
}

TEST_F(SynthesizerStartTest, WithoutASoundFontTheGameRunsWithoutMusicSaysSoOnceAndEffectsPlay) {
  const std::string Missing = testing::TempDir() + "kp_no_such_soundfont.sf2";
  for (bool Background : {true, false}) {
    SCOPED_TRACE(Background ? "made in the background" : "made by the caller");
    UseBuiltInSynthesizer(Missing.c_str());
    Player = std::make_unique<TSoundPlayer>(&Waves);
    Player->SetItemList(&Items);
    Player->SetSettings(Config.get());
    Player->SetMusicFromItems(true);
    Player->SetStartInBackground(Background);
    testing::internal::CaptureStderr();
    EXPECT_NO_THROW(Player->PlayMusic("mtitle"));
    if (Background) {
      ASSERT_TRUE(DeliverSynthesizerNews());
    }
    EXPECT_TRUE(Player->MusicUnavailable());
    EXPECT_EQ(Player->Player(), nullptr);
    // Later pieces, the sound button and the end of the title say nothing more.
    EXPECT_NO_THROW(Player->PlayMusic("mpb1"));
    EXPECT_NO_THROW(Player->RestartMusic());
    Player->StopMusic();
    const std::string Said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(std::count(Said.begin(), Said.end(), '\n'), 1) << Said;
    EXPECT_NE(Said.find("no soundfont could be read (looked for " + Missing), std::string::npos) << Said;
    EXPECT_NE(Said.find("the game runs without music"), std::string::npos) << Said;
    // Damaged pieces are still refused as before.
    EXPECT_THROW(Player->PlayMusic("mbroken"), Exception);
    // Effects still play.
    Player->PlaySound("rotate", true);
    EXPECT_EQ(Sound.Mixer().SoundingCount(), 1);
    Advance(WaveFrames + 10);
  }
}
