// The synthesizer loading only the instruments the music plays.
#include "sfsubset.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "byteorder.h"
#include "mididata.h"
#include "midisynth.h"
#include "smfbuilder.h"

namespace {

// Only the tests that cut or play real instruments need this file, and they skip when it is not
// installed. The others build their input in memory.
const std::string SoundFont = "/usr/share/sounds/sf2/TimGM6mb.sf2";

bool HaveSoundFont() {
  std::FILE* F = std::fopen(SoundFont.c_str(), "rb");
  if (F) std::fclose(F);
  return F != nullptr;
}

TMidiData Piece(const TBytes& Bytes) {
  TMidiData D;
  D.LoadFromMemory(Bytes.data(), Bytes.size());
  return D;
}

std::vector<float> Render(TMidiSynthesizer& S, const std::vector<TMidiMessage>& Messages, int Frames) {
  for (std::size_t I = 0; I < Messages.size(); ++I) S.Send(64 * I, Messages[I]);
  std::vector<float> Buf(static_cast<std::size_t>(Frames) * 2, 0.0f);
  // Done counts stereo frames, hence the doubled offset into the buffer. The last block may be
  // short: 132300 frames are 258 blocks of 512 and one of 204.
  for (int Done = 0; Done < Frames; Done += 512)
    S.MixInto(Buf.data() + Done * 2, std::min(512, Frames - Done));
  return Buf;
}

}  // namespace

TEST(PresetsPlayedBy, StartingPresetsProgramChangesAndTheirFallbacks) {
  TSmfTrack T;
  // Channel 9 takes its programs from the drum bank, so program 25 there becomes {MidiDrumBank,
  // 25}. Program 11 comes twice on channel 0 but gives one entry.
  T.Program(0, 0, 11).Program(0, 3, 89).Program(10, 9, 25).Program(10, 0, 11).NoteOn(0, 1, 60).End();
  TMidiData A = Piece(Smf(0, 96, {T}));
  TSmfTrack U;
  U.Program(0, 5, 48).End();
  TMidiData B = Piece(Smf(0, 96, {U}));
  // The union over both pieces, plus program 0 of the melodic and drum banks, which channels start
  // with.
  const TMidiPresetSet Expected{{0, 0}, {0, 11}, {0, 48}, {0, 89}, {MidiDrumBank, 0}, {MidiDrumBank, 25}};
  EXPECT_EQ(PresetsPlayedBy({&A, &B}), Expected);
  // Nothing but notes: every channel keeps its starting preset.
  EXPECT_EQ(PresetsPlayedBy({}), (TMidiPresetSet{{0, 0}, {MidiDrumBank, 0}}));
  // A bank select (MSB or LSB) leaves the choice to the synthesizer.
  for (int Controller : {0, 32}) {
    TSmfTrack Banked;
    Banked.Raw(0, {0xB2, std::uint8_t(Controller), 1}).Program(0, 2, 5).End();
    TMidiData C = Piece(Smf(0, 96, {Banked}));
    // Piece A selects no bank, yet one piece that does is enough to leave the whole result empty.
    EXPECT_EQ(PresetsPlayedBy({&A, &C}), std::nullopt) << Controller;
  }
}

TEST(SoundFontSubset, KeepsOnlyThePresetsAskedForAndTheirSamples) {
  if (!HaveSoundFont()) GTEST_SKIP() << "no " << SoundFont;
  // Despite its name this is a cut too, with a single preset, as the smaller side of the sample
  // count comparison.
  auto Whole = TSoundFontSubset::Make(SoundFont, {{0, 0}});
  auto Few = TSoundFontSubset::Make(SoundFont, {{0, 0}, {0, 11}, {MidiDrumBank, 0}, {7, 7}});
  ASSERT_TRUE(Whole && Few);
  EXPECT_EQ(Whole->PresetCount(), 1);
  EXPECT_EQ(Few->PresetCount(), 3);  // the soundfont has no bank 7
  EXPECT_GT(Few->SampleCount(), Whole->SampleCount());
  std::FILE* F = std::fopen(SoundFont.c_str(), "rb");
  std::fseek(F, 0, SEEK_END);
  const long FullSize = std::ftell(F);
  std::fclose(F);
  EXPECT_LT(Few->Size() * 2, std::uint64_t(FullSize));
  // A RIFF file of the size it claims; nothing can be read past its end.
  std::uint8_t Head[12];
  ASSERT_TRUE(Few->Read(0, Head, 12));
  EXPECT_EQ(std::memcmp(Head, "RIFF", 4), 0);
  EXPECT_EQ(std::memcmp(Head + 8, "sfbk", 4), 0);
  // The little-endian size at bytes 4 to 7 leaves out the eight bytes of id and size before it, so
  // they are added back.
  EXPECT_EQ(std::uint64_t(Head[4] | Head[5] << 8 | Head[6] << 16 | Head[7] << 24) + 8, Few->Size());
  std::uint8_t Byte;
  EXPECT_TRUE(Few->Read(Few->Size() - 1, &Byte, 1));
  // A read that starts inside the file but runs past its end fails. The next check shows that even
  // an empty read fails when it starts beyond the end.
  EXPECT_FALSE(Few->Read(Few->Size() - 1, Head, 2));
  EXPECT_FALSE(Few->Read(Few->Size() + 1, &Byte, 0));
  // None of the presets: nothing to cut, and the reason says so.
  std::string Why;
  EXPECT_EQ(TSoundFontSubset::Make(SoundFont, {{7, 7}}, &Why), nullptr);
  EXPECT_EQ(Why, "the file has none of the presets");
}

namespace {

// A RIFF file of the given lists, each a LIST chunk of (id, bytes) sub-chunks.
std::string Riff(
    const std::vector<std::pair<std::string, std::vector<std::pair<std::string, std::string>>>>& Lists) {
  // The size field counts the data without its padding: three bytes of data give size 3 but take
  // twelve bytes in the file, header and zero byte included.
  auto Chunk = [](const std::string& Id, const std::string& Data) {
    std::string C = Id;
    PutLE32(C, std::uint32_t(Data.size()));
    return C + Data + (Data.size() % 2 ? std::string(1, '\0') : "");
  };
  std::string Body = "sfbk";
  for (const auto& [Id, Subs] : Lists) {
    // The list's type comes first in its data, so its four bytes count towards the LIST size.
    std::string L = Id;
    for (const auto& [SubId, Data] : Subs) L += Chunk(SubId, Data);
    Body += Chunk("LIST", L);
  }
  return Chunk("RIFF", Body);
}

}  // namespace

TEST(SoundFontSubset, SaysWhyAFileCannotBeCut) {
  // The lengths are given because the bytes include zeros, at which a plain C string would end.
  // They stand for versions 2.0 and 3.1, low byte first.
  const std::string Ifil2("\2\0\0\0", 4), Ifil3("\3\0\1\0", 4);
  // Some files are wrong in two ways and so fix the order of the checks: an empty pdta is reported
  // only after the version and the samples have passed.
  const struct {
    const char* Name;
    std::string Bytes;  // empty: no file
    const char* Why;
  } Cases[] = {
      {"no file", "", "the file cannot be opened"},
      {"cut short", "RIFF ", "not a SoundFont file"},
      {"no preset tables", Riff({{"INFO", {{"ifil", Ifil2}}}, {"sdta", {{"smpl", "abcd"}}}}),
       "a list (INFO, sdta or pdta) is missing"},
      {"compressed samples", Riff({{"INFO", {{"ifil", Ifil3}}}, {"sdta", {{"smpl", "abcd"}}}, {"pdta", {}}}),
       "not a SoundFont 2 file (compressed samples)"},
      {"no samples", Riff({{"INFO", {{"ifil", Ifil2}}}, {"sdta", {}}, {"pdta", {}}}),
       "the file holds no samples"},
      {"no tables in pdta", Riff({{"INFO", {{"ifil", Ifil2}}}, {"sdta", {{"smpl", "abcd"}}}, {"pdta", {}}}),
       "a preset table is missing or of the wrong size"},
  };
  const std::string Path = testing::TempDir() + "kp_subset_case.sf2";
  for (const auto& C : Cases) {
    // Clears the previous case's file, or one left by an earlier run, so that the case without
    // bytes really finds no file.
    std::remove(Path.c_str());
    if (!C.Bytes.empty()) {
      std::FILE* F = std::fopen(Path.c_str(), "wb");
      ASSERT_TRUE(F);
      std::fwrite(C.Bytes.data(), 1, C.Bytes.size(), F);
      std::fclose(F);
    }
    // Fresh for each case, so a reason left from the one before cannot match.
    std::string Why;
    EXPECT_EQ(TSoundFontSubset::Make(Path, {{0, 0}}, &Why), nullptr) << C.Name;
    EXPECT_EQ(Why, C.Why) << C.Name;
  }
  std::remove(Path.c_str());
}

// The instruments the music plays sound exactly as they do from the whole soundfont.
TEST(SoundFontSubset, SynthesizerSoundsTheSameWithOnlyTheInstrumentsPlayed) {
  if (!HaveSoundFont()) GTEST_SKIP() << "no " << SoundFont;
  const std::vector<TMidiMessage> Music = {
      {0xC0, 11, 0},   {0xC1, 48, 0},   {0xC2, 35, 0},  {0x90, 60, 100}, {0x91, 67, 90},  {0x92, 40, 110},
      {0x99, 36, 120}, {0x99, 42, 100}, {0x93, 72, 80},  // the fourth channel keeps its piano
      {0xB0, 7, 90},   {0xE1, 0, 80},   {0x80, 60, 0},  {0x90, 64, 100}, {0x99, 38, 127}, {0xB1, 64, 127},
  };
  // Channel 3 gets no program change and plays {0, 0}; the notes on channel 9 need {MidiDrumBank,
  // 0}. The other three come from the program changes.
  const TMidiPresetSet Played{{0, 0}, {0, 11}, {0, 35}, {0, 48}, {MidiDrumBank, 0}};
  TMidiSynthesizer Whole({SoundFont});
  TMidiSynthesizer Cut({SoundFont}, Played);
  EXPECT_TRUE(Whole.WholeSoundFont());
  EXPECT_FALSE(Cut.WholeSoundFont());
  EXPECT_EQ(Cut.PresetCount(), 5);
  EXPECT_GT(Whole.PresetCount(), 100);
  // Both get the same messages at the same frames and in equal blocks, so only the loaded
  // instruments can differ.
  const std::vector<float> A = Render(Whole, Music, 3 * 44100), B = Render(Cut, Music, 3 * 44100);
  float Peak = 0;
  for (float V : A) Peak = std::max(Peak, std::fabs(V));
  // Two silent buffers would also compare equal, so the music must be heard first.
  EXPECT_GT(Peak, 0.01f);
  ASSERT_EQ(A.size(), B.size());
  // Compared bit for bit, without tolerance: one differing sample fails the test.
  EXPECT_EQ(std::memcmp(A.data(), B.data(), A.size() * sizeof(float)), 0);
  // Presets the soundfont does not have: the whole soundfont is loaded.
  TMidiSynthesizer Fallback({SoundFont}, TMidiPresetSet{{7, 7}});
  // Where Make returns null for these presets, the synthesizer still opens, with everything in the
  // file.
  EXPECT_TRUE(Fallback.WholeSoundFont());
}
