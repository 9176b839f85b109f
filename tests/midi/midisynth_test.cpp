#include "midisynth.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <vector>

#include "dxmixer.h"
#include "midioutputs.h"
#include "vclclasses.h"

namespace {

// Peak level of frames [From, To) of an interleaved stereo buffer.
float Peak(const std::vector<float>& Buf, int From, int To) {
  float P = 0;
  for (int I = From * 2; I < To * 2; ++I) P = std::max(P, std::fabs(Buf[static_cast<std::size_t>(I)]));
  return P;
}

std::vector<float> Mix(TMidiSynthesizer& S, int Frames) {
  std::vector<float> Buf(static_cast<std::size_t>(Frames) * 2, 0.0f);
  S.MixInto(Buf.data(), Frames);
  return Buf;
}

}  // namespace

TEST(MidiSynthesizer, NoteSoundsFromItsFrameInsideTheBlock) {
  TMidiSynthesizer S;
  EXPECT_FALSE(S.SoundFont().empty());
  Mix(S, 1000);  // the clock is at 1000
  S.Send(1000 + 1500, {0xC0, 0, 0});
  S.Send(1000 + 1500, {0x90, 69, 110});
  auto Block = Mix(S, 4096);
  // Silent before its frame (FluidSynth starts a voice on its next 64-frame step), then sounding.
  EXPECT_EQ(Peak(Block, 0, 1500), 0.0f);
  EXPECT_GT(Peak(Block, 1500 + 64, 4096), 0.01f);
  EXPECT_EQ(S.Clock(), 1000u + 4096u);
  EXPECT_EQ(S.BlockFrames(), 4096);
}

TEST(MidiSynthesizer, ResetFadesEverySoundOutAndRestoresTheChannels) {
  TMidiSynthesizer S;
  for (int Chan : {0, 9}) S.Send(0, {std::uint8_t(0x90 | Chan), 60, 127});
  S.Send(0, {0xB0, 64, 127});  // sustain pedal held: a plain note off would not end the note
  auto Before = Mix(S, 8192);
  ASSERT_GT(Peak(Before, 4096, 8192), 0.01f);
  S.Reset();
  auto After = Mix(S, 8192);
  // The sound continues briefly into the fade, never jumping up, and is gone after it.
  EXPECT_GT(Peak(After, 0, 32), 0.0f);
  EXPECT_LE(Peak(After, 0, TMixerMidiPort::FadeFrames), Peak(Before, 4096, 8192) * 1.5f);
  EXPECT_LT(Peak(After, TMixerMidiPort::FadeFrames + 64, 8192), 1e-3f);  // below -60 dB
  // A new note after the reset sounds on the reset channel.
  S.Send(S.Clock(), {0x90, 64, 100});
  EXPECT_GT(Peak(Mix(S, 4096), 256, 4096), 0.01f);
}

TEST(MidiSynthesizer, NoSoundFontMeansNoPortAndSaysWhereItLooked) {
  std::string Junk = testing::TempDir() + "kp_not_a_soundfont.sf2";
  if (std::FILE* F = std::fopen(Junk.c_str(), "wb")) {
    std::fputs("RIFF....sfbk but not really", F);
    std::fclose(F);
  }
  struct {
    std::vector<std::string> Fonts;
    std::string Looked;
  } Cases[] = {
      {{}, "none"},
      {{"/nonexistent/kp.sf2"}, "/nonexistent/kp.sf2"},
      {{Junk}, Junk},
      {{"/usr/share/sounds/sf2", "/nonexistent/kp.sf2"}, "/usr/share/sounds/sf2, /nonexistent/kp.sf2"}};
  for (const auto& C : Cases) {
    try {
      TMidiSynthesizer S(C.Fonts);
      ADD_FAILURE() << "opened with " << C.Looked;
    } catch (const Exception& E) {
      EXPECT_EQ(E.Message().rfind("No soundfont could be read (looked for " + C.Looked + "; ", 0), 0u)
          << E.Message();
    }
  }
  std::remove(Junk.c_str());
}

TEST(MidiSynthesizer, SoundFontOfThePlayersOwnTakesThePlaceOfTheSystems) {
  unsetenv("KELPORAN_SOUNDFONT");
  const std::vector<std::string> System = TMidiSynthesizer::DefaultSoundFonts();
  ASSERT_FALSE(System.empty());
  setenv("KELPORAN_SOUNDFONT", "/somewhere/mine.sf2", 1);
  EXPECT_EQ(TMidiSynthesizer::DefaultSoundFonts(), std::vector<std::string>{"/somewhere/mine.sf2"});
  setenv("KELPORAN_SOUNDFONT", "", 1);
  EXPECT_EQ(TMidiSynthesizer::DefaultSoundFonts(), System);
  unsetenv("KELPORAN_SOUNDFONT");
}

// The shared synthesizer made on a thread of its own: the news comes on that thread, and
// the port is then ready (or says why it is not, and is tried again when asked for).
TEST(MidiSynthesizer, SharedSynthesizerIsMadeInTheBackground) {
  auto MadeInBackground = [] {
    std::mutex Lock;
    std::condition_variable Told;
    bool Done = false;
    std::thread::id Caller = std::this_thread::get_id(), Teller;
    PrepareMidiOutputPort(0, [&] {
      std::lock_guard<std::mutex> L(Lock);
      Teller = std::this_thread::get_id();
      Done = true;
      Told.notify_one();
    });
    std::unique_lock<std::mutex> L(Lock);
    EXPECT_TRUE(Told.wait_for(L, std::chrono::seconds(60), [&] { return Done; }));
    EXPECT_NE(Teller, Caller);
  };
  setenv("KELPORAN_SOUNDFONT", "/nonexistent/kp.sf2", 1);
  EXPECT_FALSE(MidiOutputPortReady(0));
  MadeInBackground();
  EXPECT_FALSE(MidiOutputPortReady(0));
  EXPECT_NE(TMidiSynthesizer::SharedFailure().find("/nonexistent/kp.sf2"), std::string::npos);
  EXPECT_THROW(OpenMidiOutputPort(0), Exception);

  unsetenv("KELPORAN_SOUNDFONT");
  MadeInBackground();
  EXPECT_TRUE(MidiOutputPortReady(0));
  EXPECT_EQ(TMidiSynthesizer::SharedFailure(), "");
  EXPECT_EQ(&OpenMidiOutputPort(0), &TMidiSynthesizer::Shared());
  // Ready: nothing more is made, and no news comes.
  bool Called = false;
  PrepareMidiOutputPort(0, [&] { Called = true; });
  EXPECT_FALSE(Called);
}
