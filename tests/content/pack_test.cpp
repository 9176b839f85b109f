// The built game folder: the resource pack holds every picture, wave and named item the game
// asks for, with the sizes and pattern counts the game draws them by, and the help folder
// holds exactly the files the uninstall removes.
#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "binutil.h"
#include "dib.h"
#include "dxdraws.h"
#include "dxsounds.h"
#include "gsl.h"
#include "mididata.h"
#include "resources.h"

namespace fs = std::filesystem;

namespace {

const std::string GameDir = KP_GAME_DIR;
constexpr std::uint32_t Magenta = 0xFF00FF;

std::uint32_t Pixel(SDL_Surface* S, int X, int Y) {
  return static_cast<const std::uint32_t*>(S->pixels)[Y * (S->pitch / 4) + X] & 0xFFFFFF;
}

// The pack, loaded once through the game's own loader.
class Pack : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    Pictures = new TDXImageList;
    Waves = new TDXWaveList;
    Items = new TBinList;
    LoadResourcePack(GameDir + "/vodrelsh.gsl", Pictures, Waves, Items);
  }
  static void TearDownTestSuite() {
    delete Items;
    delete Waves;
    delete Pictures;
  }
  static SurfacePtr ItemBitmap(const std::string& Name) {
    TMemoryStream* S = Items->FindStream(Name);
    if (!S) return nullptr;
    return DecodeBitmapFile(S->Memory(), static_cast<std::size_t>(S->Size()));
  }
  static TDXImageList* Pictures;
  static TDXWaveList* Waves;
  static TBinList* Items;
};
TDXImageList* Pack::Pictures = nullptr;
TDXWaveList* Pack::Waves = nullptr;
TBinList* Pack::Items = nullptr;

// What the game draws: the widest pattern at the sprite's x must stay on the 178-pixel
// playfield, the exact sizes where the game's timing depends on them.
struct TPictureRule {
  const char* Name;
  int MinPatterns, MaxPatterns;
  int MaxWidth;       // pattern width on the playfield from the sprite's x
  int Width, Height;  // exact pattern size, 0 = any
  bool Keyed;
};
const TPictureRule PictureRules[] = {
    {"title", 1, 1, 178, 178, 356, false},
    {"pb", 1, 1, 178, 178, 356, false},
    {"block", 7, 7, 25, 0, 0, true},  // on the 25-pixel pitch, colours 1 to 7
    {"paused", 2, 100, 178, 0, 0, true},
    {"ready", 1, 100, 178, 0, 40, true},  // 40 high: it stops exactly at y 110
    {"go", 2, 100, 178, 0, 0, true},
    {"levelup", 6, 100, 176, 0, 0, true},  // drawn at x 2; patterns 4 and 5 blink
    {"gameover", 2, 100, 178, 0, 0, true},
    {"fish1", 4, 4, 48, 0, 0, true},
    {"fish2", 4, 4, 48, 0, 0, true},
    {"starfish", 2, 100, 60, 0, 0, true},
};

TEST_F(Pack, PicturesHaveTheirSizesAndPatterns) {
  for (const TPictureRule& R : PictureRules) {
    SCOPED_TRACE(R.Name);
    TPictureCollectionItem* P = Pictures->Items.FindOrNull(R.Name);
    ASSERT_NE(P, nullptr);
    ASSERT_TRUE(P->Picture);
    EXPECT_GE(P->PatternCount(), R.MinPatterns);
    EXPECT_LE(P->PatternCount(), R.MaxPatterns);
    EXPECT_LE(P->Width(), R.MaxWidth);
    if (R.Width) {
      EXPECT_EQ(P->Width(), R.Width);
    }
    if (R.Height) {
      EXPECT_EQ(P->Height(), R.Height);
    }
    EXPECT_EQ(P->Transparent, R.Keyed);
    if (R.Keyed) {
      EXPECT_EQ(P->TransparentColor, 0xFF00FFu);
    }
  }
  // Fish are 24 to 48 pixels wide so that a click can find them.
  EXPECT_GE(Pictures->Items.Find("fish1").Width(), 24);
  EXPECT_GE(Pictures->Items.Find("fish2").Width(), 24);
}

// Anti-aliased edges must blend into water, never into the key colour: a pixel next to a
// keyed pixel may not be a near-magenta that the key misses.
TEST_F(Pack, SpritesHaveNoKeyColourFringes) {
  for (const TPictureRule& R : PictureRules) {
    if (!R.Keyed) continue;
    SCOPED_TRACE(R.Name);
    SDL_Surface* S = Pictures->Items.Find(R.Name).Picture.get();
    ASSERT_TRUE(S);
    int Keyed = 0;
    for (int Y = 0; Y < S->h; ++Y)
      for (int X = 0; X < S->w; ++X) {
        const std::uint32_t P = Pixel(S, X, Y);
        if (P == Magenta) {
          ++Keyed;
          continue;
        }
        const int Red = (P >> 16) & 0xFF, Green = (P >> 8) & 0xFF, Blue = P & 0xFF;
        const bool Pinkish = Red > 150 && Blue > 150 && Green < std::min(Red, Blue) - 80;
        ASSERT_FALSE(Pinkish) << "fringe pixel at " << X << ',' << Y;
      }
    EXPECT_GT(Keyed, 0);  // a sprite with no transparent pixel would cover the playfield
  }
}

// Each block pattern is its own kind; the six colours also differ in their inner symbol, so
// the patterns must differ in brightness layout, not only in hue.
TEST_F(Pack, BlockPatternsAreDistinctShapes) {
  TPictureCollectionItem& B = Pictures->Items.Find("block");
  std::vector<std::vector<int>> Shapes;
  for (int K = 0; K < 7; ++K) {
    const SDL_Rect Cell = B.PatternRect(K);
    std::vector<int> Luma;
    for (int Y = 0; Y < Cell.h; ++Y)
      for (int X = 0; X < Cell.w; ++X) {
        const std::uint32_t P = Pixel(B.Picture.get(), Cell.x + X, Cell.y + Y);
        const int L = ((P >> 16) & 0xFF) * 30 + ((P >> 8) & 0xFF) * 59 + (P & 0xFF) * 11;
        Luma.push_back(L / 100);
      }
    Shapes.push_back(Luma);
  }
  // Compare the brightness patterns normalised to each tile's mean: a plain recolour of one
  // tile would come out (nearly) equal.
  auto Normalised = [](const std::vector<int>& L) {
    double Mean = 0;
    for (int V : L) Mean += V;
    Mean /= L.size();
    std::vector<double> N;
    for (int V : L) N.push_back(V - Mean);
    return N;
  };
  for (int A = 0; A < 6; ++A)
    for (int C = A + 1; C < 6; ++C) {
      const auto NA = Normalised(Shapes[A]), NC = Normalised(Shapes[C]);
      double Diff = 0;
      for (std::size_t K = 0; K < NA.size(); ++K) Diff += std::fabs(NA[K] - NC[K]);
      EXPECT_GT(Diff / NA.size(), 8.0) << "blocks " << A + 1 << " and " << C + 1 << " look alike";
    }
}

TEST_F(Pack, WavesAreShortCleanMonoPcm) {
  struct TRule {
    const char* Name;
    double MaxSeconds;
  };
  const TRule Rules[] = {{"down", 0.3},    {"force", 0.3}, {"rotate", 0.3}, {"mark", 0.3},    {"tuit", 0.3},
                         {"levelup", 1.3}, {"drown", 1.3}, {"ready", 0.3},  {"go", 0.35},     {"sea", 4.0},
                         {"miss", 0.3},    {"fish", 0.35}, {"dead", 0.3},   {"starfish", 0.3}};
  double Loudest = 0, Quietest = 1;
  for (const TRule& R : Rules) {
    SCOPED_TRACE(R.Name);
    TWaveCollectionItem* W = Waves->Items.FindOrNull(R.Name);
    ASSERT_NE(W, nullptr);
    const auto& F = W->Wave.Format;
    ASSERT_GE(F.size(), 16u);
    EXPECT_EQ(F[0] | (F[1] << 8), 1);  // PCM
    EXPECT_EQ(F[2] | (F[3] << 8), 1);  // mono
    EXPECT_EQ(F[4] | (F[5] << 8) | (F[6] << 16), 22050);
    EXPECT_EQ(F[14] | (F[15] << 8), 16);
    const auto& D = W->Wave.Data;
    const std::size_t Samples = D.size() / 2;
    ASSERT_GT(Samples, 0u);
    EXPECT_LE(Samples / 22050.0, R.MaxSeconds);
    int Peak = 0;
    for (std::size_t K = 0; K < Samples; ++K) {
      const int V = static_cast<std::int16_t>(D[2 * K] | (D[2 * K + 1] << 8));
      Peak = std::max(Peak, V < 0 ? -V : V);
    }
    const double PeakDb = 20 * std::log10(Peak / 32768.0);
    EXPECT_LT(PeakDb, -2.0);  // headroom: normalised below full scale, never clipped
    Loudest = std::max(Loudest, PeakDb);
    Quietest = std::min(Quietest, PeakDb);
  }
  // Balanced: no effect jumps out of the others.
  EXPECT_LT(Loudest - Quietest, 12.0);
  EXPECT_EQ(Waves->Items.Count(), 14);
}

TEST_F(Pack, SkinsAndPanelsAreBitmapsOfTheirControlsSize) {
  struct TRule {
    const char* Name;
    int Width, Height;
  };
  const TRule Rules[] = {{"frframesh", 426, 441},   {"frscorebox", 94, 28},  {"frlevelbox", 49, 28},
                         {"frtemplow", 17, 121},    {"frtemphigh", 17, 121}, {"frnextbox", 79, 78},
                         {"frsmallblock", 105, 15}, {"frconfirm", 265, 129}, {"frhelp", 500, 400},
                         {"fraboutsh", 265, 260},   {"frname", 265, 152},    {"frmessage", 325, 129},
                         {"froptions", 400, 420}};
  for (const TRule& R : Rules) {
    SCOPED_TRACE(R.Name);
    SurfacePtr S = ItemBitmap(R.Name);
    ASSERT_TRUE(S);
    EXPECT_EQ(S->w, R.Width);
    EXPECT_EQ(S->h, R.Height);
  }
  // The small blocks: seven 15 x 15 tiles, magenta where transparent.
  SurfacePtr Small = ItemBitmap("frsmallblock");
  for (int K = 0; K < 7; ++K) {
    EXPECT_EQ(Pixel(Small.get(), K * 15 + 14, 14), Magenta) << K;
    EXPECT_NE(Pixel(Small.get(), K * 15 + 7, 7), Magenta) << K;
  }
  // Black 13-pixel digits are drawn on the score and level panels: their grounds are light.
  for (const char* Name : {"frscorebox", "frlevelbox"}) {
    SurfacePtr S = ItemBitmap(Name);
    const std::uint32_t P = Pixel(S.get(), S->w / 2, 14);
    const int Luma = (((P >> 16) & 0xFF) * 30 + ((P >> 8) & 0xFF) * 59 + (P & 0xFF) * 11) / 100;
    EXPECT_GT(Luma, 180) << Name;
  }
  // Empty-and-cool and full-and-hot gauges differ inside the tube.
  SurfacePtr Low = ItemBitmap("frtemplow"), High = ItemBitmap("frtemphigh");
  EXPECT_NE(Pixel(Low.get(), 8, 60), Pixel(High.get(), 8, 60));
}

struct TRect {
  int X, Y, W, H;
};

// Every pixel of Area on the skin has the colour Ground.
::testing::AssertionResult AreaIs(SDL_Surface* Skin, TRect Area, std::uint32_t Ground) {
  for (int Y = Area.Y; Y < Area.Y + Area.H; ++Y)
    for (int X = Area.X; X < Area.X + Area.W; ++X)
      if (Pixel(Skin, X, Y) != Ground)
        return ::testing::AssertionFailure()
               << "pixel " << X << ',' << Y << " is " << std::hex << Pixel(Skin, X, Y) << ", not " << Ground;
  return ::testing::AssertionSuccess();
}
// No pixel of Area on the skin has the key colour: the window exists there.
::testing::AssertionResult AreaIsSolid(SDL_Surface* Skin, TRect Area) {
  const std::uint32_t Key = Pixel(Skin, 0, 0);
  for (int Y = Area.Y; Y < Area.Y + Area.H; ++Y)
    for (int X = Area.X; X < Area.X + Area.W; ++X)
      if (Pixel(Skin, X, Y) == Key) return ::testing::AssertionFailure() << "hole at " << X << ',' << Y;
  return ::testing::AssertionSuccess();
}

std::uint32_t GlyphGround(const char* Name) {
  const TProgramResource* R = FindProgramResource(Name);
  if (!R) return 0xFFFFFFFF;
  SurfacePtr S = DecodeBitmapFile(R->Data, R->Size);
  return Pixel(S.get(), 0, 0);
}

// A window's rectangular buttons are drawn whole, ground included: the skin behind each
// must be that ground, or the button shows as a patch.
TEST_F(Pack, MainSkinFitsItsControls) {
  SurfacePtr Skin = ItemBitmap("frframesh");
  ASSERT_TRUE(Skin);
  SDL_Surface* S = Skin.get();
  const std::uint32_t Key = Pixel(S, 0, 0);
  // Clearly not a rectangle: every corner is outside the window.
  EXPECT_EQ(Pixel(S, 425, 0), Key);
  EXPECT_EQ(Pixel(S, 0, 440), Key);
  EXPECT_EQ(Pixel(S, 425, 440), Key);

  struct TButton {
    const char* Glyph;
    TRect Place;
  };
  const TButton Buttons[] = {
      {"GAMEA", {9, 67, 84, 36}},      {"GAMEB", {9, 67, 84, 36}},    {"PLAY", {9, 106, 84, 36}},
      {"PAUSE", {9, 106, 84, 36}},     {"SOUNDON", {9, 145, 84, 36}}, {"SOUNDOFF", {9, 145, 84, 36}},
      {"ABOUT", {71, 26, 22, 23}},     {"RESET", {72, 239, 22, 23}},  {"HELP", {314, 22, 13, 14}},
      {"MINIMIZE", {333, 22, 13, 14}}, {"CLOSE", {352, 22, 13, 14}},  {"OPTIONS", {295, 22, 13, 14}},
  };
  for (const TButton& B : Buttons) EXPECT_TRUE(AreaIs(S, B.Place, GlyphGround(B.Glyph))) << B.Glyph;

  // The playfield and the panels lie inside the window.
  const TRect Solid[] = {
      {108, 53, 178, 356}, {302, 67, 79, 78}, {298, 165, 94, 28}, {320, 217, 49, 28}, {397, 72, 17, 121}};
  for (const TRect& R : Solid) EXPECT_TRUE(AreaIsSolid(S, R)) << R.X << ',' << R.Y;
}

TEST_F(Pack, TheTemperatureLabelKeepsClearOfTheHullsEdge) {
  SurfacePtr Skin = ItemBitmap("frframesh");
  ASSERT_TRUE(Skin);
  SDL_Surface* S = Skin.get();
  auto Brightness = [&](int X, int Y) {
    const std::uint32_t P = Pixel(S, X, Y);
    return int((P >> 16) & 0xFF) + int((P >> 8) & 0xFF) + int(P & 0xFF);
  };
  // The hull's light inner edge: the brightest column right of the gauge, above the label.
  int Edge = 412;
  for (int X = 412; X < 423; ++X)
    if (Brightness(X, 46) > Brightness(Edge, 46)) Edge = X;
  ASSERT_GT(Brightness(Edge, 46), Brightness(Edge - 3, 46) + 30) << "no light edge found";
  // "TEMP" stands above the gauge, dark on the metal; two columns of bare metal part it from
  // the edge.
  int Ink = 0;
  for (int Y = 48; Y < 66; ++Y)
    for (int X = 395; X < Edge; ++X)
      if (Brightness(X, Y) < 3 * 0x70) {
        ++Ink;
        EXPECT_LT(X, Edge - 2) << "the label at " << X << "," << Y << ", the edge at " << Edge;
      }
  EXPECT_GT(Ink, 30) << "the label is there";
}

TEST_F(Pack, DialogSkinsFitTheirButtonsAndLabel) {
  struct TButton {
    const char* Skin;
    const char* Glyph;
    TRect Place;
  };
  const TButton Buttons[] = {
      {"frconfirm", "YES", {58, 89, 68, 32}},      {"frconfirm", "NO", {137, 89, 68, 32}},
      {"frconfirm", "DLGCLOSE", {231, 8, 13, 14}}, {"frhelp", "HELPOK", {424, 362, 68, 31}},
      {"frhelp", "DLGCLOSE", {465, 8, 13, 14}},    {"fraboutsh", "DLGCLOSE", {231, 8, 13, 14}},
      {"frname", "HELPOK", {98, 113, 68, 31}},     {"frname", "DLGCLOSE", {231, 8, 13, 14}},
      {"frmessage", "HELPOK", {128, 89, 68, 31}},  {"frmessage", "DLGCLOSE", {291, 8, 13, 14}},
      {"froptions", "HELPOK", {306, 379, 68, 31}}, {"froptions", "DEFAULTS", {214, 379, 84, 31}},
      {"froptions", "DLGCLOSE", {366, 8, 13, 14}},
  };
  for (const TButton& B : Buttons) {
    SurfacePtr Skin = ItemBitmap(B.Skin);
    ASSERT_TRUE(Skin) << B.Skin;
    EXPECT_TRUE(AreaIs(Skin.get(), B.Place, GlyphGround(B.Glyph))) << B.Skin << ' ' << B.Glyph;
  }
  // The question's black text needs a light ground where the label starts.
  SurfacePtr Confirm = ItemBitmap("frconfirm");
  const std::uint32_t P = Pixel(Confirm.get(), 66, 50);
  EXPECT_GT((((P >> 16) & 0xFF) * 30 + ((P >> 8) & 0xFF) * 59 + (P & 0xFF) * 11) / 100, 180);
  // The message box grows by repeating its row 80: the rows around it are that row again,
  // so that no seam shows, and its text starts on the light panel.
  SurfacePtr Message = ItemBitmap("frmessage");
  for (int Y = 74; Y < 89; ++Y)
    for (int X = 0; X < Message->w; ++X)
      ASSERT_EQ(Pixel(Message.get(), X, Y), Pixel(Message.get(), X, 80)) << X << ',' << Y;
  EXPECT_TRUE(AreaIs(Message.get(), {63, 43, 244, 30}, GlyphGround("HELPOK")));
  // The shaped OK button and the browser lie inside their windows.
  SurfacePtr About = ItemBitmap("fraboutsh");
  EXPECT_TRUE(AreaIsSolid(About.get(), {155, 226, 66, 28}));
  SurfacePtr Help = ItemBitmap("frhelp");
  EXPECT_TRUE(AreaIsSolid(Help.get(), {37, 39, 423, 310}));
  // The options' list is drawn on one flat ground, and their line of words on the buttons'.
  SurfacePtr Options = ItemBitmap("froptions");
  EXPECT_TRUE(AreaIs(Options.get(), {20, 38, 360, 304}, 0xF7F1E1u));
  EXPECT_TRUE(AreaIs(Options.get(), {24, 355, 352, 20}, GlyphGround("HELPOK")));
}

// Music loops: no silence before the first note, no note left hanging, nothing after the
// last note ends, and long enough not to grate (except the short game-over piece).
TEST_F(Pack, MusicIsGeneralMidiThatLoopsCleanly) {
  struct TRule {
    const char* Name;
    double MinSeconds;
  };
  const TRule Rules[] = {{"mtitle", 30}, {"mpb1", 30}, {"mwinsh", 30}, {"mgameover", 4}};
  for (const TRule& R : Rules) {
    SCOPED_TRACE(R.Name);
    TMemoryStream* S = Items->FindStream(R.Name);
    ASSERT_NE(S, nullptr);
    TMidiData Midi;
    Midi.LoadFromMemory(S->Memory(), static_cast<std::size_t>(S->Size()));
    EXPECT_GE(Midi.LengthMicroseconds() / 1e6, R.MinSeconds);

    std::uint64_t FirstOn = UINT64_MAX, LastOff = 0;
    std::set<int> ProgramChannels, NoteChannels;
    std::map<int, int> Sounding;  // channel * 128 + key -> open notes
    for (int T = 0; T < Midi.TrackCount(); ++T)
      for (const TMidiEvent& E : Midi.Track(T).Events) {
        if (!E.IsChannelMessage()) continue;
        const int Kind = E.Status & 0xF0, Key = E.Channel() * 128 + E.Data1;
        if (Kind == 0xC0) ProgramChannels.insert(E.Channel());
        if (Kind == 0x90 && E.Data2 > 0) {
          FirstOn = std::min(FirstOn, E.Tick);
          NoteChannels.insert(E.Channel());
          ++Sounding[Key];
        } else if (Kind == 0x80 || (Kind == 0x90 && E.Data2 == 0)) {
          if (Sounding[Key] > 0) --Sounding[Key];
          LastOff = std::max(LastOff, E.Tick);
        }
      }
    // abc2midi starts on its first tick, a millisecond in: no audible gap.
    EXPECT_LE(FirstOn, static_cast<std::uint64_t>(Midi.Division() / 16));
    for (const auto& [Key, Open] : Sounding) EXPECT_EQ(Open, 0) << "hanging note " << Key;
    // The piece ends with its last note (a few ticks of slack for the end-of-track marker).
    EXPECT_LE(Midi.LengthTicks() - LastOff, static_cast<std::uint64_t>(Midi.Division() / 4));
    // Every melodic channel chooses its General MIDI instrument; channel 10 is the kit.
    for (int C : NoteChannels) {
      if (C != 9) {
        EXPECT_TRUE(ProgramChannels.count(C)) << "channel " << C + 1 << " has no program";
      }
    }
  }
}

// The browser plays each piece as a recording named by the CRC-32 of the MIDI file it was
// rendered from (scripts/build-web.sh), and finds it by the CRC of the piece it loaded from
// the pack: the pack must hold each file byte for byte.
TEST_F(Pack, MusicItemsAreTheirFilesByteForByte) {
  for (const char* Name : {"mtitle", "mpb1", "mwinsh", "mgameover"}) {
    SCOPED_TRACE(Name);
    TMemoryStream* S = Items->FindStream(Name);
    ASSERT_NE(S, nullptr);
    TMidiData Midi;
    Midi.LoadFromMemory(S->Memory(), static_cast<std::size_t>(S->Size()));
    std::ifstream File(std::string(KP_BINARY_DIR) + "/content/music/" + Name + ".mid", std::ios::binary);
    ASSERT_TRUE(File);
    const std::vector<unsigned char> Bytes{std::istreambuf_iterator<char>(File), {}};
    EXPECT_EQ(Midi.SourceCrc(), crc32_z(0, Bytes.data(), Bytes.size()));
  }
}

TEST(HelpFolder, HoldsExactlyThePageAndItsPictures) {
  std::set<std::string> Names;
  for (const auto& Entry : fs::directory_iterator(GameDir + "/help"))
    Names.insert(Entry.path().filename().string());
  EXPECT_EQ(Names, (std::set<std::string>{"help.html", "back.jpg", "vdtitlesh.gif", "check.gif"}));
  // The page uses each of its pictures by its own name.
  std::ifstream Page(GameDir + "/help/help.html");
  const std::string Html((std::istreambuf_iterator<char>(Page)), std::istreambuf_iterator<char>());
  for (const char* Picture : {"back.jpg", "vdtitlesh.gif", "check.gif"})
    EXPECT_NE(Html.find(Picture), std::string::npos);
  EXPECT_NE(Html.find("<title>"), std::string::npos);
  EXPECT_EQ(Html.find("<script"), std::string::npos);
  // Every link within the page leads to one of its anchors.
  std::set<std::string> Anchors, Links;
  const std::regex Anchor("<a name=\"([^\"]+)\""), Link("href=\"#([^\"]+)\"");
  for (auto I = std::sregex_iterator(Html.begin(), Html.end(), Anchor); I != std::sregex_iterator(); ++I)
    Anchors.insert((*I)[1]);
  for (auto I = std::sregex_iterator(Html.begin(), Html.end(), Link); I != std::sregex_iterator(); ++I)
    Links.insert((*I)[1]);
  EXPECT_GE(Links.size(), 10u);
  for (const std::string& L : Links) EXPECT_TRUE(Anchors.count(L)) << "#" << L << " leads nowhere";
}

}  // namespace
