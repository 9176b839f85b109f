#include "midirender.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "smfbuilder.h"

namespace {

std::uint32_t Le(const TBytes& B, std::size_t At, int Bytes) {
  std::uint32_t V = 0;
  for (int I = Bytes - 1; I >= 0; --I) V = (V << 8) | B[At + static_cast<std::size_t>(I)];
  return V;
}

int RunMidiRender(const std::string& In, const std::string& Out) {
  std::string Cmd = std::string("'") + MIDIRENDER_EXE + "' '" + In + "' '" + Out + "'";
  int Status = std::system(Cmd.c_str());
  return WIFEXITED(Status) ? WEXITSTATUS(Status) : -1;
}

// The tool's status and what it printed on both streams.
std::pair<int, std::string> RunMidiRenderArgs(const std::string& Args) {
  std::string Cmd = std::string("'") + MIDIRENDER_EXE + "' " + Args + " 2>&1";
  std::string Out;
  std::FILE* P = popen(Cmd.c_str(), "r");
  if (!P) return {-1, ""};
  char Buf[4096];
  for (std::size_t N; (N = std::fread(Buf, 1, sizeof Buf, P)) > 0;) Out.append(Buf, N);
  int Status = pclose(P);
  return {WIFEXITED(Status) ? WEXITSTATUS(Status) : -1, Out};
}

}  // namespace

// The whole music path as the tool runs it: a note that starts half a second into a
// one-second piece is heard from that frame on, and the file lasts as long as the piece
// plus a short tail.
TEST(MidiRender, ShortPieceRendersToSoundOfTheRightLength) {
  TSmfTrack T;
  T.Program(0, 0, 0).NoteOn(96, 0, 69, 120).NoteOff(96, 0, 69).End();
  std::string Dir = testing::TempDir();
  std::string In = Dir + "kp_midirender_in.mid", Out = Dir + "kp_midirender_out.wav";
  TMemoryStream(Smf(0, 96, {T})).SaveToFile(In);

  ASSERT_EQ(RunMidiRender(In, Out), 0);
  TMemoryStream Wav;
  Wav.LoadFromFile(Out);
  const TBytes& B = Wav.Bytes();
  ASSERT_GE(B.size(), 44u);
  EXPECT_EQ(std::string(B.begin(), B.begin() + 4), "RIFF");
  EXPECT_EQ(Le(B, 4, 4), B.size() - 8);
  EXPECT_EQ(std::string(B.begin() + 8, B.begin() + 16), "WAVEfmt ");
  EXPECT_EQ(Le(B, 20, 2), 1u);      // PCM
  EXPECT_EQ(Le(B, 22, 2), 2u);      // stereo
  EXPECT_EQ(Le(B, 24, 4), 44100u);  // frames a second
  EXPECT_EQ(Le(B, 34, 2), 16u);     // bits
  EXPECT_EQ(Le(B, 40, 4), B.size() - 44);

  const std::size_t Frames = (B.size() - 44) / 4;
  auto Sample = [&](std::size_t Frame, int Chan) {
    return static_cast<std::int16_t>(Le(B, 44 + Frame * 4 + static_cast<std::size_t>(Chan) * 2, 2));
  };
  EXPECT_GE(Frames, 44100u);
  EXPECT_LE(Frames,
            44100u + TMidiRenderer::BlockFrames + TMidiRenderer::MaxTailFrames + TMidiRenderer::BlockFrames);
  std::size_t FirstSound = Frames;
  double Energy = 0;
  for (std::size_t F = 0; F < Frames; ++F) {
    int L = Sample(F, 0), R = Sample(F, 1);
    if ((L || R) && FirstSound == Frames) FirstSound = F;
    if (F >= 22050 && F < 44100) Energy += double(L) * L + double(R) * R;
  }
  // Silent to the note's frame; the piano's soft attack reaches one step of 16 bits a few
  // milliseconds later.
  EXPECT_GE(FirstSound, 22050u);
  EXPECT_LT(FirstSound, 22050u + 441);
  EXPECT_GT(std::sqrt(Energy / (2 * 22050)), 100.0);  // clearly audible, not a stray bit

  std::remove(In.c_str());
  std::remove(Out.c_str());
}

TEST(MidiRender, DamagedOrMissingInputFailsWithoutOutput) {
  std::string Dir = testing::TempDir();
  std::string In = Dir + "kp_midirender_bad.mid", Out = Dir + "kp_midirender_bad.wav";
  TMemoryStream(TBytes{'M', 'T', 'h', 'd', 0, 0, 0, 1, 0, 0}).SaveToFile(In);
  std::remove(Out.c_str());
  EXPECT_EQ(RunMidiRender(In, Out), 1);
  EXPECT_EQ(RunMidiRender(Dir + "kp_no_such_file.mid", Out), 1);
  EXPECT_EQ(std::fopen(Out.c_str(), "rb"), nullptr);
  std::remove(In.c_str());
}

// No soundfont where the synthesizer looks: the tool stops with a message that says so and
// where it looked, with a failure status rather than a crash, and writes no file.
TEST(MidiRender, MissingSoundFontFailsWithAClearMessage) {
  std::string Dir = testing::TempDir();
  std::string In = Dir + "kp_midirender_nosf.mid", Out = Dir + "kp_midirender_nosf.wav",
              Err = Dir + "kp_midirender_nosf.txt";
  TSmfTrack T;
  T.Tempo(0, 500000).NoteOn(0, 0, 60).NoteOff(96, 0, 60).End();
  TMemoryStream(Smf(0, 96, {T})).SaveToFile(In);
  std::remove(Out.c_str());
  std::string Cmd = std::string("KELPORAN_SOUNDFONT=/nonexistent/kp.sf2 '") + MIDIRENDER_EXE + "' '" + In +
                    "' '" + Out + "' 2>'" + Err + "'";
  int Status = std::system(Cmd.c_str());
  ASSERT_TRUE(WIFEXITED(Status));
  EXPECT_EQ(WEXITSTATUS(Status), 1);
  std::string Said;
  if (std::FILE* F = std::fopen(Err.c_str(), "rb")) {
    char Buf[4096];
    Said.assign(Buf, std::fread(Buf, 1, sizeof Buf, F));
    std::fclose(F);
  }
  EXPECT_EQ(Said.rfind("midirender: No soundfont could be read (looked for /nonexistent/kp.sf2; ", 0), 0u)
      << Said;
  EXPECT_EQ(Said.find("Unable to open port"), std::string::npos) << Said;
  EXPECT_EQ(std::fopen(Out.c_str(), "rb"), nullptr);
  std::remove(In.c_str());
  std::remove(Err.c_str());
}

// Wrong arguments are an error, asked-for help is not; a folder or a device as the piece is
// refused with a message naming it, before anything is read from it.
TEST(MidiRender, UsageAndInputsThatAreNoFiles) {
  const std::string Dir = testing::TempDir(), Out = Dir + "kp_midirender_nofile.wav";
  struct TCase {
    std::string Args;
    int Status;
    std::string Says;
  };
  const std::vector<TCase> Cases = {
      {"", 2, "usage: midirender IN.mid OUT.wav"},
      {"x.mid", 2, "usage: midirender IN.mid OUT.wav"},
      {"a b c", 2, "usage:"},
      {"--help", 0, "usage:"},
      {"'" + Dir + "' '" + Out + "'", 1, "is a folder, not a MIDI file"},
      {"/dev/zero '" + Out + "'", 1, "\"/dev/zero\" is not a regular file"},
  };
  for (const TCase& C : Cases) {
    std::remove(Out.c_str());
    auto [Status, Text] = RunMidiRenderArgs(C.Args);
    EXPECT_EQ(Status, C.Status) << C.Args;
    EXPECT_NE(Text.find(C.Says), std::string::npos) << C.Args << ": " << Text;
    EXPECT_EQ(Text.find("bad_alloc"), std::string::npos) << Text;
    EXPECT_EQ(std::fopen(Out.c_str(), "rb"), nullptr) << C.Args;
  }
}
