#include "dxsounds.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace {

std::vector<std::uint8_t> FormatRecord(std::uint16_t Tag, std::uint16_t Channels, std::uint32_t Rate,
                                       std::uint16_t Bits) {
  std::uint16_t Align = static_cast<std::uint16_t>(Channels * Bits / 8);
  std::uint32_t PerSec = Rate * Align;
  std::vector<std::uint8_t> F;
  auto Put = [&](std::uint32_t V, int Bytes) {
    for (int I = 0; I < Bytes; ++I) F.push_back(static_cast<std::uint8_t>(V >> (8 * I)));
  };
  Put(Tag, 2);
  Put(Channels, 2);
  Put(Rate, 4);
  Put(PerSec, 4);
  Put(Align, 2);
  Put(Bits, 2);
  Put(0, 2);  // cbSize
  return F;
}

// A 16-bit stereo wave at the mixer's rate whose frame i holds Value(i) on both sides.
TWave MixerWave(int Frames, const std::function<int(int)>& Value) {
  TWave W;
  W.Format = FormatRecord(1, 2, 44100, 16);
  for (int I = 0; I < Frames; ++I)
    for (int C = 0; C < 2; ++C) {
      std::uint16_t V = static_cast<std::uint16_t>(static_cast<std::int16_t>(Value(I)));
      W.Data.push_back(V & 0xFF);
      W.Data.push_back(V >> 8);
    }
  return W;
}

TEST(WaveConversion, PlaysAnyRateMonoOrStereoEightOrSixteenBit) {
  struct Case {
    std::uint16_t Channels;
    std::uint32_t Rate;
    std::uint16_t Bits;
    std::uint8_t Byte;      // every byte of the data
    std::int16_t Expected;  // the converted sample, both sides
  };
  // 8-bit is unsigned around 0x80; 16-bit 0x1010 = 4112.
  const Case Cases[] = {{1, 44100, 16, 0x10, 4112},  {2, 44100, 16, 0x10, 4112}, {1, 22050, 8, 0xC0, 16384},
                        {2, 11025, 8, 0x40, -16384}, {1, 48000, 16, 0x10, 4112}, {2, 8000, 16, 0x10, 4112}};
  for (const Case& C : Cases) {
    const int SourceFrames = 4000;
    TWave W;
    W.Format = FormatRecord(1, C.Channels, C.Rate, C.Bits);
    W.Data.assign(std::size_t(SourceFrames) * C.Channels * C.Bits / 8, C.Byte);
    W.Data.push_back(C.Byte);  // a partial frame at the end is left out
    auto B = ConvertWave(W, "w");
    double ExpectedFrames = SourceFrames * 44100.0 / C.Rate;
    EXPECT_NEAR(double(B->Frames()), ExpectedFrames, ExpectedFrames * 0.01) << C.Rate;
    // The resampler's filter may shade the level by a fraction of a percent.
    std::size_t Mid = B->Frames() / 2 * 2;
    double Tolerance = C.Rate == 44100 ? 0 : std::abs(C.Expected) * 0.005;
    EXPECT_NEAR(B->Samples[Mid], C.Expected, Tolerance) << C.Rate << " " << C.Bits;
    EXPECT_NEAR(B->Samples[Mid + 1], C.Expected, Tolerance) << C.Rate << " " << C.Bits;
  }
}

TEST(WaveConversion, RejectsWhatTheMixerCannotPlay) {
  auto Extensible = [](std::uint16_t SubTag) {
    auto F = FormatRecord(0xFFFE, 2, 44100, 16);
    F[16] = 22;
    const std::uint8_t Rest[] = {
        16, 0,    3, 0,    0,    0,   static_cast<std::uint8_t>(SubTag), 0, 0, 0, 0, 0, 0x10, 0, 0x80, 0,
        0,  0xAA, 0, 0x38, 0x9B, 0x71};
    F.insert(F.end(), std::begin(Rest), std::end(Rest));
    return F;
  };
  const std::vector<std::vector<std::uint8_t>> Bad = {
      FormatRecord(3, 2, 44100, 32),  // float
      FormatRecord(2, 1, 22050, 4),   // ADPCM
      FormatRecord(1, 2, 44100, 24),  // 24-bit
      FormatRecord(1, 3, 44100, 16),  // three channels
      FormatRecord(1, 0, 44100, 16),  // no channels
      FormatRecord(1, 2, 0, 16),      // no rate
      {1, 0, 2, 0},                   // cut short
      Extensible(3),                  // extensible float
  };
  for (const auto& F : Bad) {
    TWave W;
    W.Format = F;
    W.Data.assign(64, 0);
    try {
      ConvertWave(W, "mark");
      ADD_FAILURE() << "accepted format tag " << int(F[0]);
    } catch (const Exception& E) {
      EXPECT_EQ(E.Message(), "Wave 'mark' is not 8- or 16-bit PCM sound");
    }
  }
  TWave Ok;
  Ok.Format = Extensible(1);
  Ok.Data.assign(64, 0);
  EXPECT_EQ(ConvertWave(Ok, "pcm")->Frames(), 16u);
  EXPECT_EQ(ConvertWave(TWave{}, "silent")->Frames(), 0u);
}

TEST(Mixer, ClipsTheSumInsteadOfWrappingAndAddsTheMusic) {
  TMixer M;
  auto Loud = std::make_shared<TSoundBuffer>();
  Loud->Samples = {30000, -30000, 30000, -30000};
  auto A = std::make_shared<TMixerVoice>(Loud), B = std::make_shared<TMixerVoice>(Loud);
  M.Start(A, false);
  M.Start(B, false);
  std::int16_t Out[8];
  M.Render(Out, 4);
  EXPECT_EQ(Out[0], 32767);
  EXPECT_EQ(Out[1], -32768);
  EXPECT_EQ(Out[4], 0);  // both ended after two frames
  EXPECT_FALSE(M.Sounding(A));
  EXPECT_EQ(M.FramesRendered(), 4u);

  struct Music : IMixerSource {
    void MixInto(float* Out, int Frames) override {
      for (int I = 0; I < Frames * 2; ++I) Out[I] += 0.25f;
    }
  } Source;
  M.SetMusicSource(&Source);
  M.Start(A, true);
  M.Render(Out, 4);  // a looped voice wraps around
  EXPECT_EQ(Out[0], 32767);
  EXPECT_EQ(Out[5], -30000 + 8192);
  EXPECT_TRUE(M.Sounding(A));
  M.SetMusicSource(nullptr);
  M.Stop(A);
  M.Render(Out, 4);
  EXPECT_EQ(Out[0], 0);
  EXPECT_EQ(M.FramesRendered(), 12u);
}

TEST(Mixer, EffectsGainScalesTheVoicesButNotTheMusic) {
  TMixer M;
  auto Wave = std::make_shared<TSoundBuffer>();
  Wave->Samples = {16000, -16000, -16000, 16000};
  auto V = std::make_shared<TMixerVoice>(Wave);
  struct Music : IMixerSource {
    float Level = 0;
    void MixInto(float* Out, int Frames) override {
      for (int I = 0; I < Frames * 2; ++I) Out[I] += Level;
    }
  } Source;
  M.SetMusicSource(&Source);
  // Gain asked for, gain kept, first two samples mixed (voice, then voice and music).
  struct {
    float Asked, Kept;
    std::int16_t Alone, WithMusic;
  } Cases[] = {{1, 1, 16000, 16000 + 8192},
               {0.25f, 0.25f, 4000, 4000 + 8192},
               {0, 0, 0, 8192},
               {2, 1, 16000, 16000 + 8192},
               {-1, 0, 0, 8192},
               {NAN, 1, 16000, 16000 + 8192}};
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Asked);
    M.SetEffectsGain(C.Asked);
    EXPECT_EQ(M.EffectsGain(), C.Kept);
    std::int16_t Out[4];
    Source.Level = 0;
    M.Start(V, false);
    M.Render(Out, 2);
    EXPECT_EQ(Out[0], C.Alone);
    EXPECT_EQ(Out[1], -C.Alone);
    Source.Level = 0.25f;
    M.Start(V, false);
    M.Render(Out, 2);
    EXPECT_EQ(Out[0], C.WithMusic);
  }
  M.SetMusicSource(nullptr);
}

// A device with no audio hardware behind it: the mix advances only by Render.
class WaveVoices : public ::testing::Test {
 protected:
  void SetUp() override {
    // Frame i of "ramp" holds i + 1, so the mix shows how far each voice has played.
    Ramp = &Waves.Items.Add();
    Ramp->Name = "Ramp";
    Ramp->Wave = MixerWave(100, [](int I) { return I + 1; });
    Waves.Items.EndLoad();
    Sound.InitializeWithoutDevice();
  }
  // The left sample of the next frame, advancing the mix by that frame.
  int NextFrame() {
    std::int16_t Out[2];
    Sound.Mixer().Render(Out, 1);
    return Out[0];
  }
  void Advance(int Frames) {
    std::vector<std::int16_t> Out(std::size_t(Frames) * 2);
    Sound.Mixer().Render(Out.data(), Frames);
  }
  TDXSound Sound;
  TDXWaveList Waves{&Sound};
  TWaveCollectionItem* Ramp = nullptr;
};

TEST_F(WaveVoices, AtTheLimitTheOldestIsCutOffAndRestarted) {
  Ramp->SetMaxPlayingCount(2);
  Ramp->Play();
  Advance(10);
  Ramp->Play();  // a second voice below the limit
  Advance(5);
  EXPECT_EQ(Ramp->InstanceCount(), 2);
  EXPECT_EQ(NextFrame(), 16 + 6);
  Ramp->Play();  // the first voice (16 frames in) starts over; the second plays on
  EXPECT_EQ(Ramp->InstanceCount(), 2);
  EXPECT_EQ(NextFrame(), 1 + 7);
  Ramp->Play();  // now the second voice is the oldest
  EXPECT_EQ(NextFrame(), 2 + 1);
}

TEST_F(WaveVoices, IdleVoicesAreReusedBeforeNewOnesAreMade) {
  Ramp->SetMaxPlayingCount(3);
  Ramp->Play();
  Ramp->Play();
  Advance(100);  // both ended
  EXPECT_FALSE(Ramp->LatestInstanceSounding());
  Ramp->Play();
  Ramp->Play();
  EXPECT_EQ(Ramp->InstanceCount(), 2);
  EXPECT_EQ(NextFrame(), 1 + 1);
  Ramp->Play();
  EXPECT_EQ(Ramp->InstanceCount(), 3);
}

TEST_F(WaveVoices, NoLimitMakesAVoicePerPlay) {
  for (int Value : {0, -5}) {
    Ramp->SetMaxPlayingCount(Value);
    EXPECT_EQ(Ramp->MaxPlayingCount(), 0);
  }
  for (int I = 0; I < 5; ++I) Ramp->Play();
  EXPECT_EQ(Ramp->InstanceCount(), 5);
  EXPECT_EQ(NextFrame(), 5);
}

TEST_F(WaveVoices, LatestInstanceSoundingFollowsTheNewestVoice) {
  Ramp->SetMaxPlayingCount(2);
  EXPECT_FALSE(Ramp->LatestInstanceSounding());
  Ramp->Play();
  Advance(60);
  Ramp->Play();
  Advance(50);  // the first voice has ended, the latest plays on
  EXPECT_TRUE(Ramp->LatestInstanceSounding());
  Advance(50);
  EXPECT_FALSE(Ramp->LatestInstanceSounding());
}

TEST_F(WaveVoices, ALoopedWaveRestartsItsOneVoice) {
  Ramp->Looped = true;
  Ramp->SetMaxPlayingCount(5);
  Ramp->Play();
  Advance(150);
  EXPECT_TRUE(Ramp->LatestInstanceSounding());
  EXPECT_EQ(NextFrame(), 51);
  Ramp->Play();
  EXPECT_EQ(Ramp->InstanceCount(), 1);
  EXPECT_EQ(NextFrame(), 1);
}

TEST_F(WaveVoices, LoweringTheLimitKeepsOnlyTheNewestVoices) {
  Ramp->SetMaxPlayingCount(0);
  Ramp->Play();
  Advance(99);
  Ramp->Play();
  Advance(1);    // the first voice has ended, the second is 1 frame in
  Ramp->Play();  // reuses the idle first voice
  Ramp->Play();  // a third voice
  EXPECT_EQ(Ramp->InstanceCount(), 3);
  Advance(9);  // second 10 frames in, the other two 9
  Ramp->SetMaxPlayingCount(1);
  EXPECT_EQ(Ramp->InstanceCount(), 1);
  EXPECT_TRUE(Ramp->LatestInstanceSounding());
  EXPECT_EQ(NextFrame(), 10);
  EXPECT_EQ(Sound.Mixer().SoundingCount(), 1);
}

TEST_F(WaveVoices, ReinitializingStopsEverySoundingEffect) {
  Ramp->Looped = true;
  Ramp->Play();
  Sound.InitializeWithoutDevice();
  EXPECT_FALSE(Ramp->LatestInstanceSounding());
  EXPECT_EQ(NextFrame(), 0);
  Ramp->Play();  // the buffers were made again
  EXPECT_EQ(NextFrame(), 1);
  Sound.Finalize();
  Ramp->Play();  // no device: nothing
  EXPECT_EQ(Sound.Mixer().SoundingCount(), 0);
}

TEST(WaveList, FindsByNameAndMakesBuffersAsTheyLoad) {
  TDXSound Sound;
  TDXWaveList Waves(&Sound);
  Waves.Items.Add().Name = "Mark";
  TWaveCollectionItem& Last = Waves.Items.Add();
  Last.Name = "MARK";
  EXPECT_EQ(&Waves.Items.Find("mark"), &Last);
  try {
    Waves.Items.Find("bubble");
    FAIL();
  } catch (const Exception& E) {
    EXPECT_EQ(E.Message(), "Wave 'bubble' not found");
  }
  Last.Play();  // no device yet: nothing happens
  EXPECT_FALSE(Last.Initialized());
  Sound.InitializeWithoutDevice();
  EXPECT_TRUE(Last.Initialized());
  Waves.Items.Clear();
  TWaveCollectionItem& Bad = Waves.Items.Add();
  Bad.Name = "odd";
  Bad.Wave.Format = FormatRecord(3, 2, 44100, 32);
  EXPECT_THROW(Waves.Items.EndLoad(), Exception);
}

// Sets an environment variable for the life of the object.
class ScopedEnv {
 public:
  ScopedEnv(const char* Name, const char* Value) : FName(Name) {
    const char* Old = std::getenv(Name);
    FHad = Old != nullptr;
    if (FHad) FOld = Old;
    setenv(Name, Value, 1);
  }
  ~ScopedEnv() {
    if (FHad)
      setenv(FName.c_str(), FOld.c_str(), 1);
    else
      unsetenv(FName.c_str());
  }

 private:
  std::string FName, FOld;
  bool FHad = false;
};

// A hidden window on the dummy video driver, and SDL's dummy audio driver: a device that
// opens and runs its callback on any machine.
class SoundDevice : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    Window = SDL_CreateWindow("sound", 0, 0, 16, 16, SDL_WINDOW_HIDDEN);
    ASSERT_NE(Window, nullptr) << SDL_GetError();
  }
  void TearDown() override {
    SDL_DestroyWindow(Window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }
  static std::string InitializeError(TDXSound& Sound) {
    try {
      Sound.Initialize();
    } catch (const Exception& E) {
      return E.Message();
    }
    return "";
  }
  ScopedEnv Video{"SDL_VIDEODRIVER", "dummy"};
  ScopedEnv Audio{"SDL_AUDIODRIVER", "dummy"};
  SDL_Window* Window = nullptr;
};

TEST_F(SoundDevice, OpensTheAudioDeviceAndStopsEffectsWhenOpenedAgain) {
  TDXSound Sound;
  TDXWaveList Waves(&Sound);
  TWaveCollectionItem& Sea = Waves.Items.Add();
  Sea.Name = "sea";
  Sea.Looped = true;
  Sea.Wave = MixerWave(441, [](int) { return 1000; });
  Sound.SetWindow(Window);
  ASSERT_EQ(InitializeError(Sound), "");
  EXPECT_TRUE(Sound.DeviceOpen());
  Sea.Play();
  std::uint64_t Start = Sound.Mixer().FramesRendered();
  for (int I = 0; I < 200 && Sound.Mixer().FramesRendered() == Start; ++I) SDL_Delay(5);
  EXPECT_GT(Sound.Mixer().FramesRendered(), Start);  // the device's callback mixes
  EXPECT_TRUE(Sea.LatestInstanceSounding());
  ASSERT_EQ(InitializeError(Sound), "");
  EXPECT_FALSE(Sea.LatestInstanceSounding());
  Sound.Finalize();
  EXPECT_FALSE(Sound.DeviceOpen());
}

TEST_F(SoundDevice, ReportsAMissingWindowOrDevice) {
  TDXSound Sound;
  EXPECT_EQ(InitializeError(Sound), "Form not found");
  EXPECT_FALSE(Sound.Initialized());
  Sound.SetWindow(Window);
  ScopedEnv Missing("SDL_AUDIODRIVER", "kelporan-no-such-driver");
  EXPECT_EQ(InitializeError(Sound), "Primary Buffer cannot be made");
  EXPECT_FALSE(Sound.Initialized());
}

}  // namespace
