// The replay file: a long game round trip and its size, every refusal a damaged or foreign
// file gets, and reading and writing files (only plain files are read, writes are atomic).
#include "replay.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>

#include "replay_fixtures.h"
#include "replaystore.h"
#include "testfolder.h"

namespace fs = std::filesystem;

namespace {

// Checks the replay format in memory and then on disk. Generated games are encoded, decoded and
// compared field by field; damaged copies are made by patching a good encoding at fixed offsets
// and must be refused with a fitting reason. The file tests use a folder of their own to try
// links, pipes, folders and oversized files against the reader and writer. The checksum covers the
// bytes before it, so a patched copy must be resealed if a later check is to see the damage.
void ExpectSame(const TReplay& A, const TReplay& B) {
  EXPECT_EQ(A.GameType, B.GameType);
  EXPECT_EQ(A.Seed, B.Seed);
  EXPECT_EQ(A.Ending, B.Ending);
  EXPECT_EQ(A.FinalScore, B.FinalScore);
  EXPECT_EQ(A.FinalLevel, B.FinalLevel);
  EXPECT_EQ(A.FrameCount, B.FrameCount);
  // Compared as one truth value, so a mismatch does not print thousands of events.
  EXPECT_TRUE(A.Events == B.Events);
}

// Offsets of the header's fields.
constexpr std::size_t VersionAt = 8, TypeAt = 10, EndingAt = 11, ScoreAt = 16, LevelAt = 20, FramesAt = 21,
                      CountAt = 25, EventsAt = 29;

// Lowest byte first: 1000000 is 0x000F4240 and is written as 40 42 0F 00. B is a copy, so the
// caller's bytes stay good, and the checksum is left as it was.
std::string With32(std::string B, std::size_t At, std::uint32_t V) {
  for (int K = 0; K < 4; ++K) B[At + std::size_t(K)] = char(std::uint8_t(V >> (8 * K)));
  return B;
}
std::string With8(std::string B, std::size_t At, std::uint8_t V) {
  B[At] = char(V);
  return B;
}

TEST(Replay, ALongGameRoundTripsInAFewKilobytes) {
  // Half an hour of play with thousands of commands.
  TReplay Game = MakeReplay(TGameType::GameB, 0xC0FFEEu, 48210, 30);
  // MakeReplay sets another ending and level 2; changing both shows that they are stored and not
  // defaulted.
  Game.Ending = TReplayEnding::Win;
  Game.FinalLevel = 3;
  ASSERT_GT(Game.Events.size(), 5000u);
  const std::string Bytes = EncodeReplay(Game);
  // 33 is the 29 bytes before the first command plus the 4 of the checksum.
  const double PerEvent = double(Bytes.size() - 33) / double(Game.Events.size());
  RecordProperty("Events", int(Game.Events.size()));
  RecordProperty("Bytes", int(Bytes.size()));
  // A command takes three bytes while its frame step is below 128: step, command, value.
  // MakeReplay steps by at most 12 frames apart from the pause of 1800, which needs a second step
  // byte, so the average is barely over 3.
  EXPECT_LE(PerEvent, 3.01) << Bytes.size() << " bytes for " << Game.Events.size() << " commands";
  EXPECT_LT(Bytes.size(), 24u * 1024);
  TReplay Back;
  std::string Why;
  ASSERT_TRUE(DecodeReplay(Bytes, Back, Why)) << Why;
  ExpectSame(Back, Game);

  // Commands on the same frame, the first on frame 0 and the last on the final frame, frame
  // steps of every length a game can need (one to four bytes).
  const std::vector<std::uint32_t> FrameLists[] = {{0, 0, 127, 128, 16511, 16512, 2113663, 2113663},
                                                   {MaxReplayFrames}};
  // The file holds differences between frames. 128 to 16511 is 16383 and 16512 to 2113663 is
  // 2097151; with 127 these are the largest steps that fit in two, three and one bytes of seven
  // bits.
  for (const auto& Frames : FrameLists) {
    TReplay Edges;
    Edges.FrameCount = MaxReplayFrames;
    // The highest score accepted; one more is refused in the next test.
    Edges.FinalScore = 999999999;
    for (std::uint32_t F : Frames) Edges.Events.push_back({F, TReplayCommand::Focus, 1});
    // Back still holds the events of the previous decode, so this also shows that decoding
    // replaces them.
    ASSERT_TRUE(DecodeReplay(EncodeReplay(Edges), Back, Why)) << Why;
    ExpectSame(Back, Edges);
  }
}

TEST(Replay, DamagedAndForeignFilesAreRefusedWithAReason) {
  TReplay Small = MakeReplay(TGameType::GameA, 7, 1200, 0.05);
  // The cases below patch the first command in place. It is a key press with a step of 1 to 12, so
  // its step, command and value are the three bytes from EventsAt on.
  ASSERT_GE(Small.Events.size(), 3u);
  const std::string Good = EncodeReplay(Small);
  // Offset of the checksum, the last four bytes.
  const std::size_t Crc = Good.size() - 4;
  std::string Trailing = Good;
  // The extra byte goes in before the checksum, so that resealing covers it.
  Trailing.insert(Crc, 1, '\0');
  std::string LongStep = Good;  // the first step written in two bytes where one does
  // The top bit says another byte follows, and that byte adds zero: a step of 5 becomes 85 00, the
  // same number in a form that must be refused.
  LongStep[EventsAt] = char(std::uint8_t(LongStep[EventsAt]) | 0x80);
  LongStep.insert(EventsAt + 1, 1, '\0');
  std::string HugeStep = Good;
  // Four bytes give 28 bits and 1F gives five more, 33 in all, which is too many for a 32-bit
  // frame.
  HugeStep.replace(EventsAt, 1, "\xFF\xFF\xFF\xFF\x1F");

  // Resealed cases get past the checksum and must be caught by the check they name. Those left
  // unsealed show what is tested earlier: the magic, the length and the version, so a damaged file
  // from a newer game is still reported as newer.
  struct TCase {
    const char* What;
    std::string Bytes;
    const char* Reason;
  } Cases[] = {
      {"empty", "", "empty"},
      {"a picture", "GIF89a\x01\x00\x01\x00", "not a replay file"},
      {"wrong magic", With8(Good, 0, 'X'), "not a replay file"},
      {"magic cut short", Good.substr(0, 5), "cut short"},
      {"header cut short", Good.substr(0, 20), "cut short"},
      {"newer version", Resealed(With8(Good, VersionAt, 3)), "newer version of the game (format 3)"},
      {"newer version, damaged too", With8(Good, VersionAt + 1, 1), "newer version of the game (format 257)"},
      {"version 0", Resealed(With8(Good, VersionAt, 0)), "unknown format"},
      {"one byte changed", With8(Good, EventsAt + 1, Good[EventsAt + 1] ^ 1), "checksum does not match"},
      {"checksum changed", With8(Good, Crc, Good[Crc] ^ 0x80), "checksum does not match"},
      {"huge event count", Resealed(With32(Good, CountAt, 0xFFFFFFFFu)), "more commands than any game"},
      {"event count beyond the bytes", Resealed(With32(Good, CountAt, 1000000)),
       "more commands than it holds"},
      {"event count one too many", Resealed(With32(Good, CountAt, std::uint32_t(Small.Events.size() + 1))),
       "more commands than it holds"},
      {"frame beyond the frame count", Resealed(With32(Good, FramesAt, 0)), "after the game's end"},
      {"frame count beyond a day", Resealed(With32(Good, FramesAt, MaxReplayFrames + 1)),
       "longer than any game"},
      {"frame step overflowing", Resealed(HugeStep), "frame cannot be read"},
      {"frame step longer than it needs", Resealed(LongStep), "frame cannot be read"},
      {"command 0", Resealed(With8(Good, EventsAt + 1, 0)), "unknown command 0"},
      {"command 6", Resealed(With8(Good, EventsAt + 1, 6)), "unknown command 6"},
      {"key 0", Resealed(With8(Good, EventsAt + 2, 0)), "unknown value 0"},
      {"key 6", Resealed(With8(Good, EventsAt + 2, ReplayLastKey + 1)), "unknown value 6"},
      {"pause with a value", Resealed(With8(With8(Good, EventsAt + 1, 2), EventsAt + 2, 1)),
       "unknown value 1"},
      {"focus 2", Resealed(With8(With8(Good, EventsAt + 1, 4), EventsAt + 2, 2)), "unknown value 2"},
      {"answer 2", Resealed(With8(With8(Good, EventsAt + 1, 5), EventsAt + 2, 2)), "unknown value 2"},
      {"game type 2", Resealed(With8(Good, TypeAt, 2)), "unknown game type 2"},
      {"ending 0", Resealed(With8(Good, EndingAt, 0)), "unknown ending 0"},
      {"ending 4", Resealed(With8(Good, EndingAt, 4)), "unknown ending 4"},
      {"level 0", Resealed(With8(Good, LevelAt, 0)), "unknown level 0"},
      {"level 4", Resealed(With8(Good, LevelAt, 4)), "unknown level 4"},
      {"negative score", Resealed(With32(Good, ScoreAt, 0xFFFFFFFFu)), "score is out of range"},
      {"score beyond the counter", Resealed(With32(Good, ScoreAt, 1000000000)), "score is out of range"},
      {"trailing bytes", Resealed(Trailing), "bytes after its last command"},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.What);
    TReplay Out;
    std::string Why;
    EXPECT_FALSE(DecodeReplay(C.Bytes, Out, Why));
    // Reason is a part of the message, so the wording around it may change.
    EXPECT_NE(Why.find(C.Reason), std::string::npos) << Why;
    // The reason has to fit on one line.
    EXPECT_EQ(Why.find('\n'), std::string::npos);
  }

  // Cut short at every length, the checksum resealed or not: never read, always a reason.
  for (std::size_t Length = 0; Length < Good.size(); ++Length)
    for (bool Reseal : {false, true}) {
      SCOPED_TRACE(Length);
      // A resealed cut has a matching checksum over what is left, so its structure has to give it
      // away. Below four bytes Resealed changes nothing, and both rounds test the same input.
      const std::string Cut = Reseal ? Resealed(Good.substr(0, Length)) : Good.substr(0, Length);
      TReplay Out;
      std::string Why;
      EXPECT_FALSE(DecodeReplay(Cut, Out, Why));
      EXPECT_FALSE(Why.empty());
    }
}

class ReplayFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Dir = TestFolder("kp-replay-");
    fs::remove_all(Dir);
    fs::create_directories(Dir);
  }
  void TearDown() override { fs::remove_all(Dir); }
  // A file that cannot be opened gives an empty string, not an error.
  static std::string Slurp(const fs::path& P) {
    std::ifstream F(P, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(F), {});
  }
  // Opening follows links, so writing to a link would change the file it points to.
  static void Put(const fs::path& P, const std::string& Bytes) {
    std::ofstream F(P, std::ios::binary | std::ios::trunc);
    F << Bytes;
  }
  fs::path Dir;
};

TEST_F(ReplayFileTest, WritesAreAtomicAndNeverGoThroughALink) {
  const TReplay Game = MakeReplay(TGameType::GameA, 42, 3000);
  const std::string Path = (Dir / "game.kpreplay").string();
  std::string Why;
  ASSERT_TRUE(WriteReplayFile(Path, Game, Why)) << Why;
  // The file is the encoder's output byte for byte, with nothing added around it.
  EXPECT_EQ(Slurp(Path), EncodeReplay(Game));
  EXPECT_FALSE(fs::exists(Path + ".new"));

  // A leftover new file that is a link to the player's notes: the notes stay as they are.
  const fs::path Notes = Dir / "notes.txt";
  Put(Notes, "my notes\n");
  // A writer that simply opened the .new name would write through this link into the notes.
  fs::create_symlink(Notes, Path + ".new");
  // A different game, so that the check below can tell the new file from the first one.
  const TReplay Other = MakeReplay(TGameType::GameB, 43, 5000);
  ASSERT_TRUE(WriteReplayFile(Path, Other, Why)) << Why;
  EXPECT_EQ(Slurp(Notes), "my notes\n");
  EXPECT_EQ(Slurp(Path), EncodeReplay(Other));
  // symlink_status looks at the name itself, while plain exists would follow a link and miss one
  // that leads nowhere.
  EXPECT_FALSE(fs::exists(fs::symlink_status(Path + ".new")));

  // A replay whose file is a link: the name is replaced, the file it reached stays.
  fs::remove(Path);
  fs::create_symlink(Notes, Path);
  // Putting the finished file in place swaps the directory entry, so the link goes and its target
  // is not touched.
  ASSERT_TRUE(WriteReplayFile(Path, Game, Why)) << Why;
  EXPECT_FALSE(fs::is_symlink(Path));
  EXPECT_EQ(Slurp(Notes), "my notes\n");

  // Failures say why and leave nothing behind.
  const std::string InMissing = (Dir / "missing" / "game.kpreplay").string();
  EXPECT_FALSE(WriteReplayFile(InMissing, Game, Why));
  EXPECT_NE(Why.find("cannot be written"), std::string::npos) << Why;
  // A folder holds the final name, so the new file cannot take its place and must be removed
  // again.
  fs::create_directory(Dir / "taken.kpreplay");
  EXPECT_FALSE(WriteReplayFile((Dir / "taken.kpreplay").string(), Game, Why));
  EXPECT_FALSE(fs::exists(Dir / "taken.kpreplay.new"));
  TReplay Bad = Game;
  // Level 0 is refused by the decoder too, and the writer passes on the same reason in brackets.
  Bad.FinalLevel = 0;
  EXPECT_FALSE(WriteReplayFile((Dir / "bad.kpreplay").string(), Bad, Why));
  EXPECT_EQ(Why, "the replay is not valid (unknown level 0)");
  EXPECT_FALSE(fs::exists(Dir / "bad.kpreplay"));
}

TEST_F(ReplayFileTest, OnlyPlainFilesOfAReplaysSizeAreRead) {
  const TReplay Game = MakeReplay(TGameType::GameB, 9, 700);
  const fs::path Plain = Dir / "game.kpreplay";
  Put(Plain, EncodeReplay(Game));
  fs::create_symlink(Plain, Dir / "link.kpreplay");
  ASSERT_EQ(::mkfifo((Dir / "pipe.kpreplay").c_str(), 0600), 0);
  Put(Dir / "big.kpreplay", EncodeReplay(Game));
  // The file starts as a valid replay and is stretched with zeros to one byte over the limit, so
  // its size is what must refuse it.
  fs::resize_file(Dir / "big.kpreplay", MaxReplayFileSize + 1);

  TReplay Out;
  std::string Why;
  EXPECT_TRUE(ReadReplayFile(Plain.string(), Out, Why)) << Why;
  EXPECT_EQ(Out.Seed, 9u);
  // Reading goes through a link, whereas writing replaces it.
  EXPECT_TRUE(ReadReplayFile((Dir / "link.kpreplay").string(), Out, Why))
      << "a link the player made is followed";
  struct TCase {
    const char* Name;
    const char* Reason;
  } Cases[] = {
      {"pipe.kpreplay", "not a plain file"},  // and the read does not wait for a writer
      {".", "not a plain file"},
      {"big.kpreplay", "too large"},
      {"missing.kpreplay", "cannot be opened (No such file or directory)"},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    EXPECT_FALSE(ReadReplayFile((Dir / C.Name).string(), Out, Why));
    // For the missing file the reason includes the system's own error text.
    EXPECT_NE(Why.find(C.Reason), std::string::npos) << Why;
  }
}

// The fuzz target's seeds start from files the game reads.
TEST(Replay, TheFuzzSeedsAreValidFiles) {
  // The macro has to be a quoted string, since it is joined to the literal after it at compile
  // time.
  const std::string Seeds = KP_SOURCE_DIR "/tests/fuzz-seeds/kp_fuzz_replay/";
  TReplay Out;
  std::string Why;
  EXPECT_TRUE(ReadReplayFile(Seeds + "small.kpreplay", Out, Why)) << Why;
  std::string Index;
  ASSERT_TRUE(ReadWholeFile(Seeds + "index", "index", 65536, Index, Why)) << Why;
  std::vector<TReplayIndexRow> Rows;
  EXPECT_TRUE(ParseReplayIndex(Index, Rows));
  // The number belongs to the stored index file; adding or removing a row there means changing it
  // here.
  EXPECT_EQ(Rows.size(), 3u);
}

}  // namespace
