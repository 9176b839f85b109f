/*
 * Checks how TMidiData turns MIDI file bytes into tracks of events, tick lengths and times in
 * microseconds, and how it answers damaged input. Pieces are put together in memory with the SMF
 * builder, some of them patched or cut short afterwards, and loaded from a stream or straight from
 * a byte buffer. The results are then read back through the track, length, tempo and checksum
 * calls. The last test goes through a temporary file instead, where activating the object is what
 * reads it.
 */
#include "mididata.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdio>
#include <string>

#include "smfbuilder.h"

namespace {

TMidiData Load(const TBytes& Bytes) {
  TMidiData D;
  TMemoryStream S(Bytes);
  D.LoadFromStream(S);
  return D;
}

// Gives the message of the exception the load threw, or "(loaded)" when none came, so input that
// is wrongly accepted shows up as a text mismatch. On the way it checks that a failed load leaves
// the object inactive and without tracks.
std::string LoadError(const TBytes& Bytes) {
  TMidiData D;
  try {
    D.LoadFromMemory(Bytes.data(), Bytes.size());
  } catch (const Exception& E) {
    EXPECT_FALSE(D.Active());
    EXPECT_EQ(D.TrackCount(), 0);
    return E.Message();
  }
  return "(loaded)";
}

TBytes SmallPiece() {
  TSmfTrack T;
  // The first argument of a call is the delta time. Notes 62 and 64 fall on tick 48; the 48 before
  // the escaped sysex still counts though its bytes are skipped, which puts the note off on tick
  // 96, and End(96) closes the track at 192.
  T.Program(0, 0, 11)
      .Raw(0, {0xF0, 0x05, 0x7E, 0x7F, 0x09, 0x01, 0xF7})  // GM on, skipped
      .NoteOn(0, 0, 60)
      .Raw(48, {62, 90})   // running status: note on 62
      .Text(0, "between")  // running status survives a meta event
      .Raw(0, {64, 80})
      .Raw(48, {0xF7, 0x02, 0x01, 0x02})  // escaped sysex, skipped
      .NoteOff(0, 0, 60)
      .Raw(0, {0xE0, 0x00, 0x40})
      .End(96);
  return Smf(0, 96, {T});
}

}  // namespace

TEST(MidiData, ReadsEventsWithRunningStatusAndSkipsSystemExclusive) {
  TMidiData D = Load(SmallPiece());
  ASSERT_TRUE(D.Active());
  ASSERT_EQ(D.TrackCount(), 1);
  const auto& E = D.Track(0).Events;
  // Ticks are absolute, not deltas. The end of track is kept as a last event, with its meta type
  // 0x2F as the first data byte, and a program change has 0 for its missing second byte.
  struct {
    std::uint64_t Tick;
    std::uint8_t Status, D1, D2;
  } Expected[] = {{0, 0xC0, 11, 0},  {0, 0x90, 60, 100},  {48, 0x90, 62, 90},  {48, 0x90, 64, 80},
                  {96, 0x80, 60, 0}, {96, 0xE0, 0, 0x40}, {192, 0xFF, 0x2F, 0}};
  // An assertion rather than an expectation, because the loop below indexes Expected by the size
  // of E.
  ASSERT_EQ(E.size(), std::size(Expected));
  for (std::size_t I = 0; I < E.size(); ++I) {
    SCOPED_TRACE(I);
    EXPECT_EQ(E[I].Tick, Expected[I].Tick);
    EXPECT_EQ(E[I].Status, Expected[I].Status);
    EXPECT_EQ(E[I].Data1, Expected[I].D1);
    EXPECT_EQ(E[I].Data2, Expected[I].D2);
  }
  EXPECT_EQ(D.LengthTicks(), 192u);
  EXPECT_EQ(D.LengthMicroseconds(), 1000000u);  // two quarters at the default 120 per minute
}

TEST(MidiData, RmidFileHoldsTheSamePiece) {
  TMidiData Bare = Load(SmallPiece());
  TMidiData Wrapped = Load(Rmid(SmallPiece()));
  ASSERT_TRUE(Wrapped.Active());
  ASSERT_EQ(Wrapped.TrackCount(), 1);
  EXPECT_EQ(Wrapped.Track(0).Events.size(), Bare.Track(0).Events.size());
  EXPECT_EQ(Wrapped.LengthTicks(), Bare.LengthTicks());
}

TEST(MidiData, SourceCrcIsThatOfTheBytesLoaded) {
  auto Crc = [](const TBytes& B) { return static_cast<std::uint32_t>(crc32_z(0, B.data(), B.size())); };
  const TBytes Bare = SmallPiece(), Wrapped = Rmid(SmallPiece());
  ASSERT_NE(Crc(Bare), Crc(Wrapped));
  // The checksum covers the file as given, so the RMID case must include the RIFF wrapper and not
  // just the piece inside it. Clearing the data sets it back to 0.
  for (const TBytes* B : {&Bare, &Wrapped}) {
    TMidiData D;
    D.LoadFromMemory(B->data(), B->size());
    EXPECT_EQ(D.SourceCrc(), Crc(*B));
    D.Clear();
    EXPECT_EQ(D.SourceCrc(), 0u);
  }
  // A piece that fails to load has none, even over an earlier one.
  TMidiData D = Load(Bare);
  TBytes Broken = Bare;
  Broken[0] = 'X';
  EXPECT_THROW(D.LoadFromMemory(Broken.data(), Broken.size()), Exception);
  EXPECT_EQ(D.SourceCrc(), 0u);
}

TEST(MidiData, TempoChangesFromAnyTrackShapeTheTimeLine) {
  TSmfTrack Conductor;
  // The tempo changes stand in the first track and the notes in the second. Ticks 0 to 96 are one
  // quarter of 1000000 microseconds; the next 96 take 250000, so tick 192 falls at 1250000.
  Conductor.Tempo(0, 1000000).Tempo(96, 250000).End(0);
  TSmfTrack Music;
  Music.NoteOn(0, 0, 60).NoteOff(192, 0, 60).End(0);
  TMidiData D = Load(Smf(1, 96, {Conductor, Music}));
  ASSERT_EQ(D.TrackCount(), 2);
  TMidiTempoMap M = D.TempoMap();
  EXPECT_EQ(M.Microseconds(48), 500000u);
  EXPECT_EQ(M.Microseconds(96), 1000000u);
  EXPECT_EQ(M.Microseconds(192), 1250000u);
  EXPECT_EQ(D.LengthMicroseconds(), 1250000u);
}

TEST(MidiData, SmpteTimeAndFormatTwoSequences) {
  TSmfTrack A;
  A.NoteOn(0, 0, 60).NoteOff(500, 0, 60).End(0);
  // 25 frames of 40 ticks: 1000 ticks a second.
  TMidiData Smpte = Load(Smf(0, 0xE728, {A}));
  // The high byte 0xE7 of the division is -25 as a signed byte and the low byte 0x28 is 40, so
  // tick 500 comes at half a second.
  EXPECT_EQ(Smpte.LengthMicroseconds(), 500000u);

  TSmfTrack B;
  B.NoteOn(0, 0, 64).NoteOff(96, 0, 64).End(0);
  // Format 2 tracks follow one another instead of sounding together: the second starts where the
  // first ends, at tick 500, and its 96 ticks bring the total to 596.
  TMidiData Seq = Load(Smf(2, 96, {A, B}));
  EXPECT_EQ(Seq.TrackOffset(0), 0u);
  EXPECT_EQ(Seq.TrackOffset(1), 500u);
  EXPECT_EQ(Seq.LengthTicks(), 596u);
}

TEST(MidiData, FourBytesOrFewerLoadNothing) {
  TMidiData D = Load(SmallPiece());
  TMemoryStream Short(TBytes{'M', 'T', 'h', 'd'});
  // So short a stream is passed over without an exception and without clearing, unlike a failed
  // load, which drops the earlier piece's checksum.
  D.LoadFromStream(Short);
  EXPECT_TRUE(D.Active());
  EXPECT_EQ(D.TrackCount(), 1);  // the earlier piece stays

  TMidiData Empty;
  TMemoryStream Tiny(TBytes{1, 2, 3});
  Empty.LoadFromStream(Tiny);
  EXPECT_FALSE(Empty.Active());
}

TEST(MidiData, BadInputGivesClearErrors) {
  // The patches below rely on the file layout: header size at byte 4, format at 8, division at 12,
  // and the first track's length at 18, after its four-byte ID at 14.
  TBytes Good = SmallPiece();
  auto With = [&](std::size_t At, std::initializer_list<std::uint8_t> Bytes) {
    TBytes B = Good;
    std::copy(Bytes.begin(), Bytes.end(), B.begin() + static_cast<std::ptrdiff_t>(At));
    return B;
  };
  auto Truncated = [&](std::size_t Size) {
    return TBytes(Good.begin(), Good.begin() + static_cast<std::ptrdiff_t>(Size));
  };
  auto TrackOf = [](TSmfTrack T) { return Smf(0, 96, {T}); };
  TBytes NotRmid = Rmid(Good);
  // Bytes 8 to 11 of a RIFF file hold its form type, so the outer ID stays valid and only the kind
  // of content is wrong.
  std::copy_n("WAVE", 4, NotRmid.begin() + 8);

  struct {
    const char* Name;
    TBytes Bytes;
    const char* Message;
  } Cases[] = {
      {"not a MIDI file", With(0, {'R', 'I', 'F', 'X'}), "Invalid MIDI file ID"},
      {"RIFF but not RMID", NotRmid, "Invalid MIDI file ID"},
      {"header size below six", With(4, {0, 0, 0, 5}), "Invalid MIDI header size"},
      {"header size past the end", With(4, {0xFF, 0xFF, 0xFF, 0xFF}), "Invalid MIDI header size"},
      {"header cut short", Truncated(10), "Invalid MIDI header size"},
      {"unknown format", With(8, {0, 7}), "Invalid MIDI file format"},
      {"zero division", With(12, {0, 0}), "Invalid MIDI time division"},
      {"huge track length", With(18, {0x7F, 0xFF, 0xFF, 0xF0}), "Invalid MIDI track length"},
      {"track cut short", Truncated(Good.size() - 3), "Invalid MIDI track length"},
      {"five-byte delta time",
       TrackOf(TSmfTrack().Raw(0, {0x90, 60, 1}).Put({0x81, 0x81, 0x81, 0x81, 0x01, 0x90, 60, 1})),
       "Invalid MIDI variable-length number"},
      {"delta time runs off the track", TrackOf(TSmfTrack().Raw(0, {0x90, 60, 1, 0x81})),
       "Invalid MIDI variable-length number"},
      {"system exclusive longer than the track", TrackOf(TSmfTrack().Raw(0, {0xF0, 0x7F, 1, 2})),
       "Unexpected end of MIDI track"},
      {"meta event longer than the track", TrackOf(TSmfTrack().Raw(0, {0xFF, 0x01, 0x40, 'x'})),
       "Unexpected end of MIDI track"},
      {"message cut short", TrackOf(TSmfTrack().Raw(0, {0x90, 60})), "Unexpected end of MIDI track"},
      {"data byte before any status", TrackOf(TSmfTrack().Raw(0, {60, 100})), "Invalid MIDI event"},
      {"system common message in a track", TrackOf(TSmfTrack().Raw(0, {0xF2, 0, 0})), "Invalid MIDI event"},
      {"status byte where data belongs", TrackOf(TSmfTrack().Raw(0, {0x90, 60, 0x90})), "Invalid MIDI event"},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    EXPECT_EQ(LoadError(C.Bytes), C.Message);
  }
}

TEST(MidiData, HostileHeadersLoadOnlyWhatIsThere) {
  // Zero tracks: an active, silent piece.
  TMidiData None = Load(Smf(1, 96, {}));
  EXPECT_TRUE(None.Active());
  EXPECT_EQ(None.TrackCount(), 0);
  EXPECT_EQ(None.LengthTicks(), 0u);

  // 65535 tracks declared, one there; chunks of other kinds are skipped.
  TSmfTrack T;
  T.NoteOn(0, 0, 60).End(10);
  TBytes B = Smf(1, 96, {T}, 65535);
  TBytes Alien;
  PutId(Alien, "XFIH");
  PutBe(Alien, 2, 4);
  Alien.insert(Alien.end(), {1, 2});
  // Byte 14 is the end of the header chunk, so the unknown chunk (ID, size 2, two data bytes) sits
  // before the real track and must be stepped over by its size.
  B.insert(B.begin() + 14, Alien.begin(), Alien.end());
  TMidiData Many = Load(B);
  EXPECT_EQ(Many.TrackCount(), 1);
  EXPECT_EQ(Many.LengthTicks(), 10u);

  // A million zero-delta events load as they are (bounded by the file), in one instant.
  TSmfTrack Dense;
  // This note on sets the running status for the two-byte events that follow. No End is added, so
  // the count is exactly 1 + 1000000.
  Dense.NoteOn(0, 0, 60);
  for (int I = 0; I < 1000000; ++I) Dense.Raw(0, {60, 1});
  TMidiData Burst = Load(Smf(0, 96, {Dense}));
  EXPECT_EQ(Burst.EventCount(), 1000001u);
  EXPECT_EQ(Burst.LengthMicroseconds(), 0u);
}

TEST(MidiData, ActiveAndFileName) {
  TMidiData D;
  D.SetActive(true);  // nothing loaded and no file: an active empty piece
  EXPECT_TRUE(D.Active());
  EXPECT_EQ(D.TrackCount(), 0);

  std::string Path = testing::TempDir() + "kp_mididata_test.mid";
  TMemoryStream(SmallPiece()).SaveToFile(Path);
  TMidiData F;
  // Naming the file does not read it; activating does, and deactivating drops the tracks again.
  F.SetFileName(Path);
  EXPECT_FALSE(F.Active());
  F.SetActive(true);
  EXPECT_EQ(F.TrackCount(), 1);
  F.SetActive(false);
  EXPECT_EQ(F.TrackCount(), 0);
  F.SetActive(true);  // loads the file again
  EXPECT_EQ(F.TrackCount(), 1);
  std::remove(Path.c_str());

  // The file at Path was removed just above, so activating has nothing to open and must throw,
  // leaving the object inactive.
  TMidiData Missing;
  Missing.SetFileName(Path);
  EXPECT_THROW(Missing.SetActive(true), Exception);
  EXPECT_FALSE(Missing.Active());
}
