// The resource pack loader: sections into the picture, wave and item lists, skipping by
// the size fields, picture kinds, waves, and every way a pack can be damaged.
//
// Sections:
//   Sections, the icon and the size fields
//   Reading ahead on a thread of its own
//   Sizes no pack can have
//   Lists emptied and duplicates resolved
//   Damaged bodies and sections
#include "gsl.h"

#include <SDL_image.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

#include <atomic>
#include <functional>
#include <thread>

#include "binutil.h"
#include "compstream.h"
#include "dib.h"
#include "dxdraws.h"
#include "dxsounds.h"
#include "fixtures.h"
#include "packtool.h"

namespace {

using TWrite = std::function<void(TComponentWriter&)>;

// Body runs between BeginSection and EndSection, so it may write the component's properties but
// must not open or close the section itself. The bytes are taken after EndSection, when the
// section is complete.
TBytes SectionOf(const std::string& Class, const TWrite& Body) {
  TComponentWriter W;
  W.BeginSection(Class);
  Body(W);
  W.EndSection();
  return W.TakeBytes();
}

// A section whose "List" (or "items") collection holds one item per writer.
TBytes ListSection(const std::string& Class, const std::string& Prop, const std::vector<TWrite>& Items,
                   const TWrite& Before = {}) {
  // Before is empty by default, and calling an empty std::function throws, hence the test. It runs
  // ahead of BeginCollection, so what it writes are properties of the component and not of an
  // item.
  return SectionOf(Class, [&](TComponentWriter& W) {
    if (Before) Before(W);
    W.BeginCollection(Prop);
    for (const auto& I : Items) {
      W.BeginItem();
      I(W);
      W.EndItem();
    }
    W.EndCollection();
  });
}

TBytes Pictures(const std::vector<TWrite>& Items, const TWrite& Before = {}) {
  return ListSection("TPictureCollectionComponent", "List", Items, Before);
}
TBytes Waves(const std::vector<TWrite>& Items) {
  return ListSection("TWaveCollectionComponent", "List", Items);
}
TBytes Items(const std::vector<std::pair<std::string, std::string>>& Named) {
  std::vector<TWrite> Ws;
  for (const auto& [Name, Bytes] : Named)
    Ws.push_back([Name, Bytes](TComponentWriter& W) {
      W.WriteString("name", Name);
      W.WriteBinary("bin", TBytes(Bytes.begin(), Bytes.end()));
    });
  return ListSection("TBinList", "items", Ws);
}

// A picture value is one length byte, the kind's name and then the data. "TDIB" gives 4, 'T', 'D',
// 'I', 'B', so its DIB starts at offset 5. The length has one byte, so a kind name may have at
// most 255 letters.
TBytes PictureValue(const std::string& Kind, const TBytes& Data) {
  TBytes B{std::uint8_t(Kind.size())};
  PutStr(B, Kind);
  B.insert(B.end(), Data.begin(), Data.end());
  return B;
}

// A 2 x 1 picture of 24 bits, red at x = 0 and green at x = 1. The two colours differ, so a test
// can tell the pixels apart after decoding, cutting into patterns or drawing.
const TBytes RedGreen = BuildDib({40, 2, 1, 24, 0, 0, {}, {}, PackRows({{0xFF0000, 0x00FF00}}, 24)});
// One channel, 11025 samples a second, 8 bits, three samples. The damage tests change bytes of
// this wave by offset: "RIFF" at 0, "WAVE" at 8 and the data chunk's length at 40.
const TBytes Beep = BuildWave(1, 11025, 8, {0x80, 0x90, 0xA0});

struct TLists {
  TDXImageList Pictures;
  TDXWaveList Waves;
  TBinList Items;
};

// WithWaves = false hands the loader a null wave list, which makes it step over the wave section
// by the header's size field instead of parsing it. L.Waves is then left as the caller filled it.
void Load(const TBytes& Pack, TLists& L, bool WithWaves = true) {
  TMemoryStream S(Pack);
  LoadResourcePack(S, &L.Pictures, WithWaves ? &L.Waves : nullptr, &L.Items);
}

// Gives the message of the Exception raised, or "no error" for a pack that loads, so one table can
// hold both good and damaged packs. The lists are new on each call, so nothing carries over from
// an earlier load. Any other exception type passes through and fails the test.
std::string LoadError(const TBytes& Pack, bool WithWaves = true) {
  TLists L;
  try {
    Load(Pack, L, WithWaves);
  } catch (const Exception& E) {
    return E.Message();
  }
  return "no error";
}

TBytes StandardPack() {
  return AssemblePack({Pictures({[](TComponentWriter& W) {
                         W.WriteString("Name", "pb");
                         W.WriteBinary("Picture.Data", PictureValue("TDIB", RedGreen));
                       }}),
                       Waves({[](TComponentWriter& W) {
                         W.WriteString("Name", "down");
                         W.WriteBinary("Wave.WAVE", Beep);
                       }}),
                       Items({{"FRFRAMESH", "skin"}})});
}

// Overwrites four bytes at At, lowest byte first: 258 is stored as 2, 1, 0, 0. At + 3 must lie
// inside the pack, as nothing here checks it.
void SetSize(TBytes& Pack, std::size_t At, std::uint32_t V) {
  for (int K = 0; K < 4; ++K) Pack[At + K] = std::uint8_t(V >> (8 * K));
}

// ---------------------------------------------------------------------------------------
// Sections, the icon and the size fields

TEST(ResourcePack, LoadsEverySection) {
  // An icon of one 1 x 1 pixel, with its mask bit set.
  TBytes IconImage = BuildDib({40, 1, 2, 24, 0, 0, {}, {}, PackRows({{0x0000FF}}, 24)});
  for (std::uint8_t B : PackRows({{1}}, 1)) IconImage.push_back(B);
  TBytes Icon = {0, 0, 1, 0, 1, 0, 1, 1, 0, 0, 1, 0, 24, 0};
  Put32(Icon, std::uint32_t(IconImage.size()));
  Put32(Icon, 22);
  Icon.insert(Icon.end(), IconImage.begin(), IconImage.end());
  TBytes BitmapValue;
  TBytes BmpFile = BuildBitmapFile(RedGreen, 14 + 40);
  Put32(BitmapValue, std::uint32_t(BmpFile.size()));
  BitmapValue.insert(BitmapValue.end(), BmpFile.begin(), BmpFile.end());

  TBytes P = Pictures({[](TComponentWriter& W) {
                         W.WriteString("Name", "block");
                         W.WriteInteger("PatternWidth", 1);
                         W.WriteInteger("PatternHeight", 1);
                         W.WriteInteger("SkipWidth", 0);
                         W.WriteBinary("Picture.Data", PictureValue("TDIB", RedGreen));
                         W.WriteBoolean("SystemMemory", true);
                         W.WriteBoolean("Transparent", true);
                         W.WriteIdent("TransparentColor", "clFuchsia");
                       },
                       [&](TComponentWriter& W) {
                         W.WriteString("name", "bmp");  // property names in any case
                         W.WriteBinary("PICTURE.data", PictureValue("TBitmap", BitmapValue));
                         W.WriteInteger("TransparentColor", 0x123456);
                       },
                       [&](TComponentWriter& W) {
                         W.WriteString("Name", "icon");
                         W.WriteBinary("Picture.Data", PictureValue("TIcon", Icon));
                       },
                       [](TComponentWriter& W) {
                         W.WriteString("Name", "vector");
                         W.WriteBinary("Picture.Data", PictureValue("TMetafile", {1, 2, 3}));
                       },
                       [](TComponentWriter& W) {
                         W.WriteString("Name", "odd");
                         W.WriteBinary("Picture.Data", PictureValue("TJPEGImage", {0xFF, 0xD8}));
                       },
                       [](TComponentWriter& W) {
                         W.WriteString("Name", "none");
                         W.WriteBinary("Picture.Data", PictureValue("", {}));
                       }},
                      [](TComponentWriter& W) {
                        W.WriteInteger("Left", 8);
                        W.WriteInteger("Top", 16);
                        W.WriteBinary("List.ColorTable", TBytes(1030, 7));
                      });
  // An odd-sized chunk is followed at once by the next; a zero identifier ends the chunks.
  TBytes Odd;
  PutStr(Odd, "RIFF");
  Put32(Odd, 0);  // not checked
  PutStr(Odd, "WAVELIST");
  Put32(Odd, 3);
  PutStr(Odd, "abc");
  PutStr(Odd, "fmt ");
  Put32(Odd, 2);
  Odd.insert(Odd.end(), {1, 0});
  PutStr(Odd, "data");
  Put32(Odd, 1);
  Odd.push_back(0x42);
  Odd.insert(Odd.end(), {0, 0, 0, 0, 'j', 'u', 'n', 'k'});
  TBytes W = Waves({[](TComponentWriter& W) {
                      W.WriteString("Name", "sea");
                      W.WriteBoolean("Looped", true);
                      W.WriteInteger("MaxPlayingCount", 4);
                      W.WriteBinary("Wave.WAVE", Beep);
                    },
                    [&](TComponentWriter& W) {
                      W.WriteString("Name", "odd");
                      W.WriteIdent("Looped", "False");
                      W.WriteBinary("Wave.WAVE", Odd);
                    }});
  TLists L;
  Load(AssemblePack({P, W, Items({{"MTITLE", "MThd"}, {"FRHELP", "BM"}})}), L);

  auto& Pics = L.Pictures.Items;
  ASSERT_EQ(Pics.Count(), 6);
  const TPictureCollectionItem& Block = Pics.Find("BLOCK");
  EXPECT_EQ(Block.PatternCount(), 2);
  EXPECT_EQ(Block.SkipHeight, 0);
  EXPECT_TRUE(Block.SystemMemory);
  EXPECT_TRUE(Block.Transparent);
  EXPECT_EQ(Block.TransparentColor, 0xFF00FFu);
  ASSERT_TRUE(Block.Picture);
  EXPECT_EQ(PixelAt(Block.Picture.get(), 1, 0), 0xFF00FF00u);
  const TPictureCollectionItem& Bmp = Pics.Find("bmp");
  ASSERT_TRUE(Bmp.Picture);
  EXPECT_EQ(PixelAt(Bmp.Picture.get(), 0, 0), 0xFFFF0000u);
  EXPECT_EQ(Bmp.TransparentColor, 0x123456u);
  const TPictureCollectionItem& Ico = Pics.Find("icon");
  ASSERT_TRUE(Ico.Picture);
  EXPECT_EQ(PixelAt(Ico.Picture.get(), 0, 0), 0x000000FFu);  // masked: alpha 0
  for (const char* Empty : {"vector", "odd", "none"}) EXPECT_FALSE(Pics.Find(Empty).Picture) << Empty;

  ASSERT_EQ(L.Waves.Items.Count(), 2);
  const TWaveCollectionItem& Sea = L.Waves.Items.Find("SEA");
  EXPECT_TRUE(Sea.Looped);
  EXPECT_EQ(Sea.MaxPlayingCount(), 4);
  EXPECT_EQ(Sea.Wave.Format.size(), 16u);
  EXPECT_EQ(Sea.Wave.Data, (std::vector<std::uint8_t>{0x80, 0x90, 0xA0}));
  const TWaveCollectionItem& OddWave = L.Waves.Items.Find("odd");
  EXPECT_EQ(OddWave.Wave.Format, (std::vector<std::uint8_t>{1, 0}));
  EXPECT_EQ(OddWave.Wave.Data, (std::vector<std::uint8_t>{0x42}));

  ASSERT_EQ(L.Items.items().Count(), 2);
  ASSERT_NE(L.Items.FindStream("frhelp"), nullptr);
  EXPECT_EQ(L.Items.FindStream("frhelp")->Size(), 2);
}

TEST(ResourcePack, IconWithAPngImage) {
  // A 2 x 1 PNG: one opaque pixel, one clear one.
  SurfacePtr S(SDL_CreateRGBSurfaceWithFormat(0, 2, 1, 32, SDL_PIXELFORMAT_ARGB8888));
  static_cast<std::uint32_t*>(S->pixels)[0] = 0xFF336699u;
  static_cast<std::uint32_t*>(S->pixels)[1] = 0x10FFFFFFu;
  const std::string File = testing::TempDir() + "kp-icon.png";
  ASSERT_EQ(IMG_SavePNG(S.get(), File.c_str()), 0);
  TMemoryStream Png;
  Png.LoadFromFile(File);
  std::remove(File.c_str());
  TBytes Icon = {0, 0, 1, 0, 1, 0, 2, 1, 0, 0, 1, 0, 32, 0};
  Put32(Icon, std::uint32_t(Png.Size()));
  Put32(Icon, 22);
  Icon.insert(Icon.end(), Png.Bytes().begin(), Png.Bytes().end());
  TLists L;
  Load(AssemblePack({Pictures({[&](TComponentWriter& W) {
                       W.WriteString("Name", "icon");
                       W.WriteBinary("Picture.Data", PictureValue("TIcon", Icon));
                     }}),
                     Waves({}), Items({})}),
       L);
  SDL_Surface* P = L.Pictures.Items.Find("icon").Picture.get();
  ASSERT_TRUE(P);
  EXPECT_EQ(PixelAt(P, 0, 0), 0xFF336699u);
  EXPECT_EQ(PixelAt(P, 1, 0) >> 24, 0u);
}

TEST(ResourcePack, SectionSizes) {
  const TBytes Pack = StandardPack();
  // With all lists given the sizes only size the body: wrong ones change nothing, and
  // large ones reserve no more than the compressed data can give.
  for (std::uint32_t Wrong : {0u, 1u, std::uint32_t(MaxPackBodySize / 3)}) {
    TBytes P = Pack;
    // The largest of the wrong values is a third of the bound, so the three sizes together still
    // do not exceed it. Anything bigger would be refused by the size check, which
    // SizesNoPackCanHaveAreRefused covers.
    SetSize(P, PackPictureSizeAt, Wrong);
    SetSize(P, PackWaveSizeAt, Wrong);
    SetSize(P, PackItemSizeAt, Wrong);
    TLists L;
    Load(P, L);
    EXPECT_EQ(L.Pictures.Items.Count(), 1);
    EXPECT_EQ(L.Waves.Items.Count(), 1);
    EXPECT_NE(L.Items.FindStream("frframesh"), nullptr);
  }
  // Without a wave list the wave section is skipped by its size...
  {
    TLists L;
    // An entry that was there before the load. Loading clears a list it is given, so finding this
    // one afterwards shows that the wave list was not touched.
    L.Waves.Items.Add().Name = "kept";
    Load(Pack, L, false);
    EXPECT_EQ(L.Waves.Items.Count(), 1);
    EXPECT_NE(L.Items.FindStream("frframesh"), nullptr);
  }
  // ...so a wrong size misreads the item section.
  for (std::uint32_t Delta : {1u, std::uint32_t(-1)}) {
    TBytes P = Pack;
    // Two bytes of the size are enough, as this small wave section is far below 65536 bytes.
    // Adding the delta of uint32_t(-1) wraps round and so takes one away.
    std::uint32_t Size = std::uint32_t(P[PackWaveSizeAt] | (P[PackWaveSizeAt + 1] << 8));
    SetSize(P, PackWaveSizeAt, Size + Delta);
    EXPECT_EQ(LoadError(P), "no error");
    // One byte too few or too many puts the reader beside the start of the item section, where it
    // finds no valid header.
    EXPECT_NE(LoadError(P, false).find("Invalid stream format"), std::string::npos);
  }
  TBytes Negative = Pack;
  // The field is unsigned here but the loader takes it as signed, so this is -5. It does no harm
  // while the waves are parsed and is refused when they must be skipped, since a skip cannot go
  // backwards.
  SetSize(Negative, PackWaveSizeAt, std::uint32_t(-5));
  EXPECT_EQ(LoadError(Negative), "no error");
  EXPECT_NE(LoadError(Negative, false).find("negative"), std::string::npos);
  // Skipping the picture section too, through the file-name entry point.
  TBinList Only;
  const std::string File = testing::TempDir() + "kp-skip.gsl";
  TMemoryStream(Pack).SaveToFile(File);
  LoadResourcePack(File, nullptr, nullptr, &Only);
  EXPECT_NE(Only.FindStream("FRFRAMESH"), nullptr);
  std::remove(File.c_str());
}

// ---------------------------------------------------------------------------------------
// Reading ahead on a thread of its own

// A pack read ahead on its own thread loads as the file itself does; a file that cannot be
// read raises its error when the pack is taken, not before, and a reading is taken once.
TEST(ResourcePack, ReadAheadLoadsAsTheFileDoes) {
  const std::string File = testing::TempDir() + "kp-ahead.gsl";
  TMemoryStream(StandardPack()).SaveToFile(File);
  // As the game takes it: into a list whose draw surface exists, the pictures ready to draw.
  TPackReading Ahead(File);
  // The surface has to exist before the pictures load, as the test expects the items to be
  // initialised straight after loading, with no further call.
  TDXDraw Draw;
  Draw.Initialize();
  TLists L;
  L.Pictures.SetDXDraw(&Draw);
  LoadResourcePack(Ahead, &L.Pictures, &L.Waves, &L.Items);
  ASSERT_EQ(L.Pictures.Items.Count(), 1);
  TPictureCollectionItem& Pb = L.Pictures.Items.Find("pb");
  // Items must point to the list they end up in. An owner left at some temporary list would dangle
  // once that list is gone.
  EXPECT_EQ(Pb.Owner(), &L.Pictures.Items);
  ASSERT_TRUE(Pb.Initialized());
  // Pattern 0 of a picture without a pattern size is the whole picture, so its two pixels land at
  // (5, 6) and (6, 6). The checks mask off the top byte, as the surface's alpha does not matter
  // here.
  Pb.Draw(Draw.Surface(), 5, 6, 0);
  EXPECT_EQ(PixelAt(Draw.Surface(), 5, 6) & 0xFFFFFFu, 0xFF0000u);
  EXPECT_EQ(PixelAt(Draw.Surface(), 6, 6) & 0xFFFFFFu, 0x00FF00u);
  EXPECT_EQ(L.Waves.Items.Count(), 1);
  ASSERT_NE(L.Items.FindStream("frframesh"), nullptr);
  EXPECT_EQ(L.Items.FindStream("frframesh")->Size(), 4);
  TLists Again;
  // The first load took the pack out of the reading, so a second load from it must raise an error
  // rather than fill the lists with nothing.
  EXPECT_THROW(LoadResourcePack(Ahead, &Again.Pictures, nullptr, &Again.Items), Exception);
  // Without a picture list the section is passed over and the rest still read.
  TPackReading NoPictures(File);
  TBinList Only;
  LoadResourcePack(NoPictures, nullptr, nullptr, &Only);
  EXPECT_NE(Only.FindStream("frframesh"), nullptr);
  std::remove(File.c_str());

  const std::string Missing = testing::TempDir() + "kp-no-such-pack.gsl";
  std::string Direct, Later;
  try {
    LoadResourcePack(Missing, nullptr, nullptr, nullptr);
  } catch (const Exception& E) {
    Direct = E.Message();
  }
  // This stands outside the try block on purpose: if opening the missing file failed in the
  // constructor, the exception would escape and fail the test. The error may come only from the
  // load below.
  TPackReading Gone(Missing);
  try {
    LoadResourcePack(Gone, nullptr, nullptr, nullptr);
  } catch (const Exception& E) {
    Later = E.Message();
  }
  // Without this check the comparison below would also pass if neither load raised an error, as
  // both strings would be empty.
  EXPECT_FALSE(Direct.empty());
  EXPECT_EQ(Later, Direct);
}

// Two threads that ask SDL about the processor for the first time at the same moment can
// leave it sure that there is no SSE2, and then no wave converts. Once a pack's reading has
// begun, that is settled: each child process (a fresh SDL, since this test's own process
// asks nothing before) begins a reading, lets two threads fill a surface at the same
// instant, and must still convert a wave.
TEST(ResourcePack, ReadingAheadSettlesWhatSdlWorksOutLazily) {
  const std::string Missing = testing::TempDir() + "kp-no-such-pack.gsl";
  auto Child = [&]() -> int {
    TPackReading Reading(Missing);
    std::atomic<int> Ready{0};
    auto Fill = [&] {
      SDL_Surface* S = SDL_CreateRGBSurfaceWithFormat(0, 8, 8, 32, SDL_PIXELFORMAT_RGB888);
      Ready.fetch_add(1);
      while (Ready.load() < 2) {
      }
      SDL_FillRect(S, nullptr, 0x123456);
      SDL_FreeSurface(S);
    };
    std::thread A(Fill), B(Fill);
    A.join();
    B.join();
    TWave Down;
    // PCM, mono, 22050 Hz, 16 bits.
    Down.Format = {1, 0, 1, 0, 0x22, 0x56, 0, 0, 0x44, 0xAC, 0, 0, 2, 0, 16, 0};
    Down.Data = {0x00, 0x10, 0x00, 0x20};
    try {
      ConvertWave(Down, "down");
    } catch (const Exception&) {
      return 1;
    }
    return 0;
  };
  int Failed = 0;
  for (int Run = 0; Run < 400; ++Run) {
    pid_t Pid = fork();
    ASSERT_GE(Pid, 0);
    if (Pid == 0) _exit(Child());
    int Status = 0;
    ASSERT_EQ(waitpid(Pid, &Status, 0), Pid);
    if (!WIFEXITED(Status) || WEXITSTATUS(Status) != 0) ++Failed;
  }
  EXPECT_EQ(Failed, 0) << "children that could convert no wave";
}

// ---------------------------------------------------------------------------------------
// Sizes no pack can have

// A pack whose body is the given raw bytes.
TBytes RawPack(const TBytes& Body) {
  // The header is all zeros, so the section sizes are 0 and pass the size checks. Whatever error
  // follows then comes from the body.
  TBytes P(PackHeaderSize, 0);
  P.insert(P.end(), Body.begin(), Body.end());
  return P;
}

// Zeros deflated in blocks, so that a stream inflating to many megabytes is made without
// holding them.
TBytes DeflatedZeros(const TBytes& Start, std::uint64_t Total) {
  // Total counts the bytes of Start too and must be greater than Start.size(). If it were equal
  // the loop would not run and the stream would never be finished; if it were smaller, Left would
  // wrap round to a huge number.
  z_stream Z{};
  deflateInit(&Z, 9);
  TBytes Out, Block(1 << 20);
  TBytes Zeros(1 << 20);
  std::uint64_t Left = Total;
  auto Feed = [&](const std::uint8_t* Data, std::size_t N, int Flush) {
    Z.next_in = const_cast<Bytef*>(Data);
    Z.avail_in = uInt(N);
    // A full output block may mean that deflate has more to give, so it is called again until it
    // leaves room. Block.end() - Z.avail_out marks the end of what was written in this round.
    do {
      Z.next_out = Block.data();
      Z.avail_out = uInt(Block.size());
      deflate(&Z, Flush);
      Out.insert(Out.end(), Block.begin(), Block.end() - Z.avail_out);
    } while (Z.avail_out == 0);
  };
  Feed(Start.data(), Start.size(), Z_NO_FLUSH);
  Left -= Start.size();
  while (Left > 0) {
    std::size_t N = std::size_t(std::min<std::uint64_t>(Left, Zeros.size()));
    Left -= N;
    // Z_FINISH goes with the last block alone, as it ends the stream. With an empty Start and a
    // Total of 8 MiB, seven blocks of 1 MiB go in without it and the eighth, which brings Left to
    // 0, with it.
    Feed(Zeros.data(), N, Left ? Z_NO_FLUSH : Z_FINISH);
  }
  deflateEnd(&Z);
  return Out;
}

// Sizes no game pack can have are refused with the pack's error before anything is
// inflated, and a body that inflates far past its sections is refused once it passes what
// a pack may hold, never inflated whole.
TEST(ResourcePack, SizesNoPackCanHaveAreRefused) {
  const TBytes Pack = StandardPack();
  const std::uint32_t Huge = 0x7FFFFFFF, Half = std::uint32_t(MaxPackBodySize / 2);
  struct TCase {
    std::uint32_t Picture, Wave, Item;
    const char* Says;
  };
  for (const TCase& C :
       {TCase{Huge, Huge, Huge, "picture section's size, 2147483647 bytes"},
        TCase{100, Huge, 70, "wave section's size"}, TCase{100, 100, Huge, "item section's size"},
        TCase{Half, Half, Half, "sizes add up to"}}) {
    TBytes P = Pack;
    SetSize(P, PackPictureSizeAt, C.Picture);
    SetSize(P, PackWaveSizeAt, C.Wave);
    SetSize(P, PackItemSizeAt, C.Item);
    for (bool WithWaves : {true, false}) {
      const std::string Error = LoadError(P, WithWaves);
      EXPECT_EQ(Error.rfind("Invalid pack: ", 0), 0u) << Error;
      EXPECT_NE(Error.find(C.Says), std::string::npos) << Error;
      EXPECT_NE(Error.find("more than a pack can hold"), std::string::npos) << Error;
    }
  }

  // The standard pack's sections, then zeros until the body is past the bound.
  TMemoryStream Sections(Pack);
  ReadPackHeader(Sections);
  TMemoryStream Inflated;
  InflatePackBody(Sections, Inflated, 0);
  TBytes Swollen(Pack.begin(), Pack.begin() + PackHeaderSize);
  const TBytes Body = DeflatedZeros(Inflated.Bytes(), MaxPackBodySize + 1);
  Swollen.insert(Swollen.end(), Body.begin(), Body.end());
  EXPECT_EQ(LoadError(Swollen), "Invalid pack: the body inflates to more than " +
                                    std::to_string(MaxPackBodySize) + " bytes, more than a pack can hold");
  // One byte less is a pack, if an odd one.
  TBytes Padded(Pack.begin(), Pack.begin() + PackHeaderSize);
  const TBytes Fits = DeflatedZeros(Inflated.Bytes(), MaxPackBodySize);
  Padded.insert(Padded.end(), Fits.begin(), Fits.end());
  EXPECT_EQ(LoadError(Padded), "no error");

  // Inflating stops at the bound given: the body never holds more than it.
  TMemoryStream File(RawPack(DeflatedZeros({}, 8u << 20)));
  File.SetPosition(PackHeaderSize);
  TMemoryStream Out;
  EXPECT_THROW(InflatePackBody(File, Out, 1u << 30, 1u << 20), EReadError);
  EXPECT_LE(Out.Bytes().size(), 1u << 20);
}

// ---------------------------------------------------------------------------------------
// Lists emptied and duplicates resolved

TEST(ResourcePack, ListsAreEmptiedAndDuplicatesResolved) {
  const TWrite Dup1 = [](TComponentWriter& W) {
    W.WriteString("Name", "fish1");
    W.WriteInteger("PatternWidth", 1);
  };
  const TWrite Dup2 = [](TComponentWriter& W) {
    W.WriteString("Name", "FISH1");
    W.WriteInteger("PatternWidth", 2);
  };
  TLists L;
  L.Pictures.Items.Add().Name = "old";
  L.Waves.Items.Add().Name = "old";
  Load(AssemblePack({Pictures({Dup1, Dup2}), Waves({}), Items({{"A", "first"}, {"A", "second"}})}), L);
  EXPECT_EQ(L.Pictures.Items.Count(), 2);
  // Pictures and items settle equal names in opposite ways, and names differing only in case count
  // as equal. Both pictures stay in the list, but Find gives the later one, with width 2.
  EXPECT_EQ(L.Pictures.Items.Find("fish1").PatternWidth, 2);  // the one read last
  EXPECT_EQ(L.Waves.Items.Count(), 0);
  // "first" has five bytes and "second" six, so the size tells which of the two was found.
  EXPECT_EQ(L.Items.FindStream("a")->Size(), 5);  // the first one
}

// ---------------------------------------------------------------------------------------
// Damaged bodies and sections

TEST(ResourcePack, DamagedBodies) {
  const TBytes Pack = StandardPack();
  TBytes Flipped = Pack;
  Flipped[PackHeaderSize + 40] ^= 0x55;
  TBytes BadHeader = Pack;
  BadHeader[PackHeaderSize + 1] ^= 0x01;  // the zlib header check
  TBytes Trailing = Pack;
  PutStr(Trailing, "trailing bytes are ignored");

  // A stream that needs a preset dictionary.
  TBytes Dict(200);
  {
    z_stream Z{};
    deflateInit(&Z, 9);
    deflateSetDictionary(&Z, reinterpret_cast<const Bytef*>("kelp"), 4);
    Bytef In[] = "kelp kelp kelp";
    Z.next_in = In;
    Z.avail_in = sizeof In;
    Z.next_out = Dict.data();
    Z.avail_out = uInt(Dict.size());
    deflate(&Z, Z_FINISH);
    Dict.resize(Dict.size() - Z.avail_out);
    deflateEnd(&Z);
  }
  // A body of more than one 32768-byte block, cut in its middle.
  TBytes Big = AssemblePack({Pictures({}), Waves({}), Items({{"BIG", [] {
                                                                std::string S(300000, 0);
                                                                std::uint32_t X = 2463534242u;
                                                                for (char& C : S) {
                                                                  X ^= X << 13;
                                                                  X ^= X >> 17;
                                                                  X ^= X << 5;
                                                                  C = char(X);
                                                                }
                                                                return S;
                                                              }()}})});
  ASSERT_GT(Big.size(), 3 * PackBlockSize);

  const std::vector<std::pair<TBytes, std::string>> Cases = {
      {{}, "buffer error"},
      {TBytes(50, 0), "buffer error"},
      {TBytes(PackHeaderSize, 0), "buffer error"},
      {TBytes(Pack.begin(), Pack.begin() + PackHeaderSize + 20), "buffer error"},
      {TBytes(Big.begin(), Big.begin() + Big.size() / 2), "buffer error"},
      {TBytes(Big.begin(), Big.end() - 2), "buffer error"},
      {Flipped, "data error"},
      {BadHeader, "data error"},
      {RawPack({'n', 'o', 't', ' ', 'z', 'l', 'i', 'b'}), "data error"},
      {RawPack(Dict), "need dictionary"},
      {Trailing, "no error"},
      {Big, "no error"},
  };
  for (std::size_t K = 0; K < Cases.size(); ++K) EXPECT_EQ(LoadError(Cases[K].first), Cases[K].second) << K;

  TLists L;
  try {
    LoadResourcePack("/nonexistent/vodrelsh.gsl", &L.Pictures, &L.Waves, &L.Items);
    FAIL();
  } catch (const Exception& E) {
    EXPECT_NE(E.Message().find("Cannot open file"), std::string::npos);
  }
}

TEST(ResourcePack, DamagedSections) {
  auto Pic = [](TBytes Value) {
    return Pictures({[Value](TComponentWriter& W) {
      W.WriteString("Name", "x");
      W.WriteBinary("Picture.Data", Value);
    }});
  };
  auto Wav = [](TBytes Value) {
    return Waves({[Value](TComponentWriter& W) {
      W.WriteString("Name", "x");
      W.WriteBinary("Wave.WAVE", Value);
    }});
  };
  TBytes NoRiff = Beep;
  NoRiff[0] = 'r';
  TBytes NoWave = Beep;
  NoWave[8] = 'w';
  TBytes LongChunk = Beep;
  LongChunk[40] = 0xFF;  // the data chunk's length
  const TBytes NoPics = Pictures({}), NoWaves = Waves({}), NoItems = Items({});
  struct TCase {
    const char* Name;
    TPackSections Sections;
    std::string Expect;
  };
  const std::vector<TCase> Cases = {
      {"short palette",
       {Pictures({}, [](TComponentWriter& W) { W.WriteBinary("List.ColorTable", TBytes(1023, 0)); }), NoWaves,
        NoItems},
       "Error reading TPictureCollectionComponent.List.ColorTable: Invalid palette"},
      {"bad DIB", {Pic(PictureValue("TDIB", TBytes{41, 0, 0, 0})), NoWaves, NoItems}, "DIB is invalid"},
      {"truncated DIB",
       {Pic(PictureValue("TDIB", TBytes(RedGreen.begin(), RedGreen.end() - 4))), NoWaves, NoItems},
       "DIB is invalid"},
      {"bitmap length past the value",
       {Pic(PictureValue("TBitmap", TBytes{200, 0, 0, 0, 'B', 'M'})), NoWaves, NoItems},
       "Bitmap image is not valid"},
      {"kind name past the value", {Pic(TBytes{9, 'T', 'D'}), NoWaves, NoItems}, "Stream read error"},
      {"wave without RIFF", {NoPics, Wav(NoRiff), NoItems}, "Wave is invalid"},
      {"wave without WAVE", {NoPics, Wav(NoWave), NoItems}, "Wave is invalid"},
      {"wave chunk past the value", {NoPics, Wav(LongChunk), NoItems}, "Wave is invalid"},
      {"wave too short", {NoPics, Wav(TBytes{'R', 'I', 'F', 'F'}), NoItems}, "Wave is invalid"},
      {"unknown picture property",
       {Pictures({[](TComponentWriter& W) { W.WriteInteger("Opacity", 1); }}), NoWaves, NoItems},
       "Error reading TPictureCollectionItem.Opacity: Property Opacity does not exist"},
      {"string for an integer",
       {Pictures({[](TComponentWriter& W) { W.WriteString("PatternWidth", "25"); }}), NoWaves, NoItems},
       "Error reading TPictureCollectionItem.PatternWidth: Invalid property value"},
      {"wave section where the items are", {NoPics, NoWaves, NoWaves}, "Property List does not exist"},
      {"no resource header", {TBytes{1, 2, 3}, NoWaves, NoItems}, "no resource header"},
  };
  for (const auto& C : Cases) {
    std::string Msg = LoadError(AssemblePack(C.Sections));
    EXPECT_NE(Msg.find(C.Expect), std::string::npos) << C.Name << ": " << Msg;
  }
  EXPECT_EQ(LoadError(AssemblePack({NoPics, Wav(NoRiff), NoItems}), false), "no error");
}

}  // namespace
