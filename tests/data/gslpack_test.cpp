// The pack tool, run as authors run it: build a pack from a manifest, list it through the
// game's loader, extract it; and the encoding choices it makes.
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <zlib.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "compstream.h"
#include "dib.h"
#include "fixtures.h"
#include "packtool.h"

namespace fs = std::filesystem;

namespace {

// Checks a command-line pack tool from outside and its parts from inside. The fixture gives a test
// its own folder, RunTool starts the program there through the shell, and the listing it prints is
// compared with lines worked out from the same pixels and bytes the test wrote. The remaining
// tests call the manifest parser, the picture encoder and the terminal escaper directly. RunTool
// writes the tool's error output into the folder it is given, so that folder must exist before the
// call.
struct TRun {
  int Status;
  std::string Out, Err;
};

// The pipe carries standard output alone; standard error goes to a file in Dir so that the two can
// be checked apart.
TRun RunTool(const std::string& Args, const fs::path& Dir) {
  const std::string ErrFile = (Dir / "stderr.txt").string();
  const std::string Cmd = std::string(GSLPACK_EXE) + " " + Args + " 2>" + ErrFile;
  TRun R;
  FILE* P = popen(Cmd.c_str(), "r");
  std::array<char, 4096> Buf;
  for (std::size_t N; (N = fread(Buf.data(), 1, Buf.size(), P)) > 0;) R.Out.append(Buf.data(), N);
  // pclose waits for the program to end, so the error file is complete when it is read below.
  // WEXITSTATUS takes the exit code out of the wait status.
  R.Status = WEXITSTATUS(pclose(P));
  std::ifstream E(ErrFile);
  R.Err.assign(std::istreambuf_iterator<char>(E), {});
  return R;
}

void WriteBytes(const fs::path& P, const TBytes& B) {
  std::ofstream F(P, std::ios::binary);
  F.write(reinterpret_cast<const char*>(B.data()), std::streamsize(B.size()));
}

// Eight lower-case hex digits with leading zeros, the form the listing uses: a sum of 0xABC
// becomes 00000abc.
std::string Crc(const TBytes& B) {
  char S[16];
  std::snprintf(S, sizeof S, "%08lx", crc32(0, B.data(), uInt(B.size())));
  return S;
}

// R, G, B bytes of 0x00RRGGBB pixels.
TBytes RgbBytes(const std::vector<std::uint32_t>& Pixels) {
  TBytes B;
  // The top byte is dropped, so 0xFF104080 and 0x104080 both give 10 40 80.
  for (std::uint32_t P : Pixels)
    B.insert(B.end(), {std::uint8_t(P >> 16), std::uint8_t(P >> 8), std::uint8_t(P)});
  return B;
}

class GslPack : public ::testing::Test {
 protected:
  void SetUp() override {
    // The folder carries the running test's name, so tests of this fixture do not share files.
    Dir = fs::path(testing::TempDir()) /
          ("kp-gslpack-" + std::string(testing::UnitTest::GetInstance()->current_test_info()->name()));
    // A run that was killed never reached TearDown; what it left is cleared here.
    fs::remove_all(Dir);
    fs::create_directories(Dir / "art");
  }
  void TearDown() override { fs::remove_all(Dir); }
  fs::path Dir;
};

TEST_F(GslPack, BuildThenList) {
  // A 4 x 2 PNG with an alpha channel: clear pixels take the key colour; an opaque pixel of
  // the key colour moves off it.
  const std::uint32_t Clear = 0x00000000, Magenta = 0xFFFF00FF, Sea = 0xFF104080, Sand = 0xFFE0C090;
  const std::vector<std::uint32_t> Argb = {Sea, Clear, Sand, Magenta, Sand, Sea, Clear, Sea};
  SDL_Surface* S = SDL_CreateRGBSurfaceWithFormat(0, 4, 2, 32, SDL_PIXELFORMAT_ARGB8888);
  // Pixels go in row by row: I = 5 lands in row 1, column 1. Rows are stepped by pitch, which
  // counts bytes, hence the cast to a byte pointer first.
  for (int I = 0; I < 8; ++I)
    reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(S->pixels) + (I / 4) * S->pitch)[I % 4] =
        Argb[I];
  ASSERT_EQ(IMG_SavePNG(S, (Dir / "art" / "fish.png").c_str()), 0);
  SDL_FreeSurface(S);
  // Places 1 and 6 were clear and become the key FF00FF. Place 3 was opaque magenta and loses one
  // step of blue, FF00FE, or it would be drawn as transparent.
  const std::vector<std::uint32_t> FishRgb = {0x104080, 0xFF00FF, 0xE0C090, 0xFF00FE,
                                              0xE0C090, 0x104080, 0xFF00FF, 0x104080};

  // A 24-bit BMP of 3 x 1 pixels, taken as it is.
  WriteBytes(
      Dir / "art" / "title.bmp",
      BuildBitmapFile(BuildDib({40, 3, 1, 24, 0, 0, {}, {}, PackRows({{0xFF0000, 0x00FF00, 0x0000FF}}, 24)}),
                      14 + 40));
  // A WAV with an odd "LIST" chunk and its pad byte before the samples.
  TBytes Wav = BuildWave(2, 22050, 16, {1, 2, 3, 4, 5, 6, 7, 8});
  // The size field says 3, the length of "abc"; the pad byte after it is not counted, so a reader
  // must round up to 4 to find the next chunk.
  TBytes List = {'L', 'I', 'S', 'T', 3, 0, 0, 0, 'a', 'b', 'c', 0};
  // Offset 36 is the 12-byte RIFF header plus the format chunk of 8 + 16 bytes, which is where the
  // data chunk began.
  Wav.insert(Wav.begin() + 36, List.begin(), List.end());
  WriteBytes(Dir / "art" / "sea.wav", Wav);
  WriteBytes(Dir / "art" / "theme.mid", {'M', 'T', 'h', 'd', 0, 0, 0, 6});

  // The stream is a temporary, closed at the end of this statement, so the manifest is fully on
  // disk before the tool starts.
  std::ofstream(Dir / "pack.txt")
      << "# the test pack\n"
         "\n"
         "picture fish1 art/fish.png pattern=2x2 transparent=1 key=FF00FF systemmemory=1\n"
         "wave sea art/sea.wav looped=1 max=2\n"
         "picture title art/title.bmp skip=1x0\n"
         "item mTitle art/theme.mid\n";
  TRun Build = RunTool("build " + (Dir / "pack.txt").string() + " " + (Dir / "out.gsl").string(), Dir);
  ASSERT_EQ(Build.Status, 0) << Build.Err;

  // The header's unused bytes are zero.
  std::ifstream F(Dir / "out.gsl", std::ios::binary);
  TBytes Pack((std::istreambuf_iterator<char>(F)), {});
  // The loop below reads up to index 86, so a shorter pack has to stop the test here.
  ASSERT_GT(Pack.size(), 87u);
  for (std::size_t I : {0, 5, 9, 22, 50, 86}) EXPECT_EQ(Pack[I], 0) << I;

  // A 4x2 picture cut into 2x2 patterns gives the count of 2. The sum covers the RGB bytes after
  // the key colour was applied, not the PNG file.
  const std::string Fish =
      "picture fish1 4x2 pattern 2x2 skip 0x0 count 2 transparent 1 key 00ff00ff crc32 " +
      Crc(RgbBytes(FishRgb)) + "\n";
  const std::string Title =
      "picture title 3x1 pattern 0x0 skip 1x0 count 1 transparent 0 key 00000000 crc32 " +
      Crc(RgbBytes({0xFF0000, 0x00FF00, 0x0000FF})) + "\n";
  // The 8 bytes are the samples; the LIST chunk adds nothing to the size or the sum.
  const std::string SeaLine = "wave sea fmt 1 ch 2 rate 22050 bits 16 bytes 8 looped 1 max 2 crc32 " +
                              Crc({1, 2, 3, 4, 5, 6, 7, 8}) + "\n";
  // The manifest's mTitle is listed in capitals, and the extracted file below has the same
  // spelling.
  const std::string Item = "item MTITLE bytes 8 crc32 " + Crc({'M', 'T', 'h', 'd', 0, 0, 0, 6}) + "\n";

  TRun List1 = RunTool("list " + (Dir / "out.gsl").string(), Dir);
  EXPECT_EQ(List1.Status, 0) << List1.Err;
  // The listing goes by section, pictures, waves, items, although the manifest has the wave
  // between the two pictures.
  EXPECT_EQ(List1.Out, Fish + Title + SeaLine + Item);
  TRun List2 = RunTool("list --skip-waves " + (Dir / "out.gsl").string(), Dir);
  EXPECT_EQ(List2.Out, Fish + Title + Item);

  TRun Extract = RunTool("extract " + (Dir / "out.gsl").string() + " " + (Dir / "x").string(), Dir);
  ASSERT_EQ(Extract.Status, 0) << Extract.Err;
  EXPECT_TRUE(fs::exists(Dir / "x" / "pictures" / "fish1.png"));
  EXPECT_TRUE(fs::exists(Dir / "x" / "waves" / "sea.wav"));
  EXPECT_EQ(fs::file_size(Dir / "x" / "items" / "MTITLE"), 8u);

  // A wrong wave section size only matters when the waves are skipped.
  Pack[14] ^= 0x01;
  WriteBytes(Dir / "bad.gsl", Pack);
  EXPECT_EQ(RunTool("list " + (Dir / "bad.gsl").string(), Dir).Status, 0);
  TRun Bad = RunTool("list --skip-waves " + (Dir / "bad.gsl").string(), Dir);
  EXPECT_EQ(Bad.Status, 1);
  EXPECT_NE(Bad.Err.find("Invalid stream format"), std::string::npos) << Bad.Err;
}

TEST_F(GslPack, FailuresGoToStandardErrorWithStatusOne) {
  WriteBytes(Dir / "short.gsl", TBytes(40, 0));
  TRun Short = RunTool("list " + (Dir / "short.gsl").string(), Dir);
  EXPECT_EQ(Short.Status, 1);
  // Compared whole: the message stands alone, with no prefix and one line end.
  EXPECT_EQ(Short.Err, "buffer error\n");
  EXPECT_EQ(Short.Out, "");

  std::ofstream(Dir / "m.txt") << "picture a art/missing.png\n";
  TRun Missing = RunTool("build " + (Dir / "m.txt").string() + " " + (Dir / "o.gsl").string(), Dir);
  EXPECT_EQ(Missing.Status, 1);
  EXPECT_NE(Missing.Err.find("missing.png"), std::string::npos);
  // A failed build must not leave a pack behind.
  EXPECT_FALSE(fs::exists(Dir / "o.gsl"));

  // The status has to be 1 exactly; a shell that cannot find the program would return 127.
  EXPECT_EQ(RunTool("frobnicate", Dir).Status, 1);
}

TEST(GslPackManifest, Lines) {
  auto E = ParseManifest(
      "  # comment\n\npicture pb a/pb.png key=0a0B0c pattern=25x30 skip=1x2 transparent=1\r\n"
      "wave go go.wav max=10\nitem frhelp /abs/help.bmp\n",
      "m", "/base");
  // The comment and the blank line make no entries.
  ASSERT_EQ(E.size(), 3u);
  EXPECT_EQ(E[0].File, "/base/a/pb.png");
  // The digits are read as red, green, blue in either case and stored with red lowest: 0a 0B 0c
  // becomes 0x0C0B0A.
  EXPECT_EQ(E[0].Key, 0x0C0B0Au);
  EXPECT_EQ(E[0].PatternWidth, 25);
  EXPECT_EQ(E[0].PatternHeight, 30);
  EXPECT_EQ(E[0].SkipHeight, 2);
  // This option ends its line before a carriage return, which must not become part of the value.
  EXPECT_TRUE(E[0].Transparent);
  EXPECT_FALSE(E[0].SystemMemory);
  EXPECT_EQ(E[1].MaxPlayingCount, 10);
  // Lines count from 1 and include comments and blanks: comment 1, blank 2, picture 3, wave 4.
  EXPECT_EQ(E[1].Line, 4);
  EXPECT_EQ(E[2].File, "/abs/help.bmp");

  // In order: unknown kind, no file, five hex digits, a pattern without a height, unknown option,
  // a flag that is not a number, an option of another kind, an option without a value.
  for (const char* Bad :
       {"sprite a b", "picture a", "picture a f key=FF00F", "picture a f pattern=25", "picture a f colour=1",
        "wave a f looped=yes", "item a f max=1", "picture a f transparent"}) {
    try {
      ParseManifest(std::string("\n") + Bad + "\n", "pack.txt", ".");
      ADD_FAILURE() << Bad;
    } catch (const Exception& Ex) {
      // rfind from position 0 can match at the start alone, so this tests for a prefix.
      EXPECT_EQ(std::string(Ex.what()).rfind("pack.txt:2: ", 0), 0u) << Ex.what();
    }
  }
}

TEST(GslPackEncoding, EightBitsUpTo256Colours) {
  // One colour, the most that 8 bits can index, and one more.
  for (int Colours : {1, 256, 257}) {
    SurfacePtr S(SDL_CreateRGBSurfaceWithFormat(0, Colours, 2, 32, SDL_PIXELFORMAT_ARGB8888));
    for (int X = 0; X < Colours; ++X) {
      // The multiplier is odd, so its products differ in their low 24 bits and the row holds
      // exactly Colours colours. The second row is black, the colour of X = 0, and adds none.
      reinterpret_cast<std::uint32_t*>(S->pixels)[X] = 0xFF000000u | std::uint32_t(X * 0x010203);
      reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(S->pixels) + S->pitch)[X] = 0xFF000000u;
    }
    TBytes V = EncodeDIBPicture(S.get());
    ASSERT_EQ(std::string(V.begin() + 1, V.begin() + 5), "TDIB");
    // The DIB header starts after the 5 bytes before it, and its bit count is at offset 14. The
    // low byte is enough for 8 or 24.
    const int Bits = V[5 + 14];
    EXPECT_EQ(Bits, Colours <= 256 ? 8 : 24) << Colours;
    SurfacePtr Back = DecodePackedDIB(V.data() + 5, V.size() - 5);
    ASSERT_TRUE(Back);
    for (int Y = 0; Y < 2; ++Y)
      for (int X = 0; X < Colours; ++X) ASSERT_EQ(PixelAt(Back.get(), X, Y), PixelAt(S.get(), X, Y));
  }
}

}  // namespace

// What goes to the terminal is escaped and kept short: a pack's names cannot move the cursor,
// clear the screen or fake lines of the listing.
TEST(GslPackTerminal, TextIsEscapedAndShortened) {
  // A string holding a zero byte is given its length, since a plain literal would end there. The
  // literal after 9B is split because the hex escape would otherwise take in the 2.
  const std::vector<std::pair<std::string, std::string>> Cases = {
      {"FRMAIN", "FRMAIN"},
      {"A\x1B[2J", "A\\x1b[2J"},
      {"a\rb", "a\\x0db"},
      {std::string("n\0l", 3), "n\\x00l"},
      {"two\nitem FAKE bytes 0", "two\\x0aitem\\x20FAKE\\x20bytes\\x200"},
      {"back\\slash", "back\\\\slash"},
      {"del\x7F", "del\\x7f"},
      {"k\xC3\xA9lp", "k\xC3\xA9lp"},  // é stays
      {"c1\xC2\x9B"
       "2J",
       "c1\\xc2\\x9b2J"},  // the C1 control sequence introducer
      {"rtl\xE2\x80\xAE"
       "x",
       "rtl\\xe2\\x80\\xaex"},  // right-to-left override
      {"bad\xFF\xC3", "bad\\xff\\xc3"},
  };
  for (const auto& [In, Out] : Cases) EXPECT_EQ(TerminalText(In), Out) << In;
  // With the second argument true, spaces stay as they are instead of becoming \x20.
  EXPECT_EQ(TerminalText("a b", true), "a b");

  const std::string Long(1000, 'x');
  EXPECT_EQ(TerminalText(Long), std::string(80, 'x') + "...(1000-bytes)");
  // An escape is never cut in half.
  const std::string Shown = TerminalText(std::string(79, 'x') + "\x1B" + "y");
  // The escape needs four characters and 79 + 4 is over 80, so it is left out whole. The size
  // shown is that of the input, 79 + 1 + 1.
  EXPECT_EQ(Shown, std::string(79, 'x') + "...(81-bytes)");
}

TEST_F(GslPack, ListShowsHostileNamesAsOneLineEach) {
  const std::vector<std::string> Names = {"PLAIN",
                                          "ESC\x1B[31mRED",
                                          "CR\rOVER",
                                          std::string("NUL\0X", 5),
                                          "NL\nitem FAKE bytes 1 crc32 00000000",
                                          std::string(5000, 'L')};
  // The pack is put together with the writer, so the names reach the loader without passing
  // through a manifest, where a space or newline would split them.
  TComponentWriter W;
  W.BeginSection("TBinList");
  W.BeginCollection("items");
  for (const std::string& N : Names) {
    W.BeginItem();
    W.WriteString("name", N);
    W.WriteBinary("bin", TBytes{1, 2, 3});
    W.EndItem();
  }
  W.EndCollection();
  W.EndSection();
  TComponentWriter Pictures, Waves;
  Pictures.BeginSection("TPictureCollectionComponent");
  Pictures.BeginCollection("List");
  Pictures.EndCollection();
  Pictures.EndSection();
  Waves.BeginSection("TWaveCollectionComponent");
  Waves.BeginCollection("List");
  Waves.EndCollection();
  Waves.EndSection();
  // The sections go in as pictures, waves, items; the first two are present but empty.
  WriteBytes(Dir / "names.gsl", AssemblePack({Pictures.TakeBytes(), Waves.TakeBytes(), W.TakeBytes()}));

  TRun R = RunTool("list " + (Dir / "names.gsl").string(), Dir);
  ASSERT_EQ(R.Status, 0) << R.Err;
  std::vector<std::string> Lines;
  std::istringstream In(R.Out);
  for (std::string L; std::getline(In, L);) Lines.push_back(L);
  // A newline that got through from a name would show up here as an extra line.
  ASSERT_EQ(Lines.size(), Names.size()) << R.Out;
  for (const std::string& L : Lines) {
    EXPECT_EQ(L.rfind("item ", 0), 0u) << L;
    EXPECT_LT(L.size(), 200u);
    // Plain char may be signed, and bytes from 0x80 up would then compare as negative.
    for (char C : L) EXPECT_GE(static_cast<unsigned char>(C), 0x20) << L;
    // "item", the name, "bytes", the size, "crc32", the crc: the name is one field.
    std::istringstream Fields(L);
    std::vector<std::string> F{std::istream_iterator<std::string>(Fields), {}};
    EXPECT_EQ(F.size(), 6u) << L;
  }
  EXPECT_EQ(Lines[1], "item ESC\\x1b[31mRED bytes 3 crc32 " + Crc({1, 2, 3}));
  EXPECT_NE(Lines[5].find("...(5000-bytes)"), std::string::npos);
}
