// Whole-number window scaling: choosing the factor, reading it from the command line, the
// environment and the remembered file, the magnifier, and forms at 2x and 3x under the
// dummy driver (window sizes, pictures, pointer positions, the scale keys, tool tips).
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "vclscale.h"
#include "vcltestutil.h"

namespace {

// ---- Choosing the factor -------------------------------------------------------------------

TEST(ChooseScale, LargestFactorWhoseWindowFitsTwoThirdsOfTheHeight) {
  struct Case {
    int W, H;
    float Dpi;
    int Want;
  } Cases[] = {
      {1920, 1040, 96, 1},                  // 2x (882) would take 85 % of the height
      {1280, 1024, 96, 1},                  // the test display
      {2560, 1400, 109, 2},                 // 1440p: 882 of 933
      {2560, 1600, 96, 2},                  // 3x (1323) is too tall
      {3840, 2120, 163, 3},                 // 4K: 1323 of 1413
      {5120, 2840, 218, 4},                 // 5K
      {7680, 4320, 280, 4},                 // never above 4
      {1366, 700, 96, 1},                   // too small even for 1x: still 1
      {1200, 2000, 150, 2},                 // a tall screen: the width limits 3x (1278 > 1200)
      {3840, 2120, 0, 1},                   // no DPI reported
      {3840, 2120, -1, 1},  {0, 0, 96, 1},  // no usable area
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(std::to_string(C.W) + "x" + std::to_string(C.H) + " at " + std::to_string(C.Dpi));
    EXPECT_EQ(ChooseScale(C.W, C.H, C.Dpi, 426, 441), C.Want);
  }
  // Exactly two thirds fits.
  EXPECT_EQ(ChooseScale(4000, 3 * 441, 96, 426, 441), 2);
  EXPECT_EQ(ChooseScale(4000, 3 * 441 - 1, 96, 426, 441), 1);
}

TEST(LargestFittingScale, TheWholeWindowWithinTheUsableArea) {
  struct Case {
    int W, H, Want;
  } Cases[] = {
      {1920, 1200, 2},  // 3x (1323) is taller than the screen
      {1920, 1322, 2},  // one pixel short of 3x
      {1920, 1323, 3},  // exactly 3x
      {1277, 2000, 2},  // the width limits 3x (1278)
      {7680, 4320, 4},  // never above 4
      {400, 400, 1},    // too small even for 1x: still 1
      {0, 0, 1},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(std::to_string(C.W) + "x" + std::to_string(C.H));
    EXPECT_EQ(LargestFittingScale(C.W, C.H, 426, 441), C.Want);
  }
}

// ---- Command line and environment ------------------------------------------------------------

TEST(StartScale, CommandLineBeatsEnvironmentBeatsRememberedBeatsDisplay) {
  struct Case {
    std::vector<std::string> Args;
    const char* Env;
    int Remembered;
    int Want;             // 0: from the display
    const char* Problem;  // a piece of the one message, or null for none
  } Cases[] = {
      {{}, nullptr, 0, 0, nullptr},
      {{}, nullptr, 3, 3, nullptr},
      {{}, "", 3, 3, nullptr},  // set but empty counts as unset
      {{}, "2", 3, 2, nullptr},
      {{"--scale", "4"}, "2", 3, 4, nullptr},
      {{"--scale=1"}, "2", 3, 1, nullptr},
      {{"--other", "--scale", "2", "more"}, nullptr, 0, 2, nullptr},
      {{"--scale", "1", "--scale", "3"}, nullptr, 0, 3, nullptr},  // the last one counts
      // Unusable values: one message, and the display chooses (neither the environment nor
      // the remembered choice stands in for a value the player got wrong).
      {{"--scale", "0"}, "2", 3, 0, "--scale 0"},
      {{"--scale", "99"}, nullptr, 0, 0, "--scale 99"},
      {{"--scale", "x"}, nullptr, 0, 0, "--scale x"},
      {{"--scale", "-2"}, nullptr, 0, 0, "--scale -2"},
      {{"--scale", " 2"}, nullptr, 0, 0, "--scale  2"},
      {{"--scale="}, nullptr, 0, 0, "--scale="},
      {{"--scale"}, nullptr, 0, 0, "--scale without a value"},
      {{}, "0", 3, 0, "KELPORAN_SCALE=0"},
      {{}, "5", 0, 0, "KELPORAN_SCALE=5"},
      {{}, "2x", 0, 0, "KELPORAN_SCALE=2x"},
      {{}, "big", 0, 0, "KELPORAN_SCALE=big"},
      {{}, nullptr, 7, 0, nullptr},  // a remembered value out of range is no choice
  };
  for (const Case& C : Cases) {
    std::string Trace;
    for (const auto& A : C.Args) Trace += A + " ";
    SCOPED_TRACE(Trace + "| env " + (C.Env ? C.Env : "unset") + " | remembered " +
                 std::to_string(C.Remembered));
    TStartScale S = StartScale(C.Args, C.Env, C.Remembered);
    EXPECT_EQ(S.Factor, C.Want);
    if (!C.Problem) {
      EXPECT_TRUE(S.Problems.empty());
      continue;
    }
    ASSERT_EQ(S.Problems.size(), 1u);
    EXPECT_EQ(S.Problems[0].find('\n'), std::string::npos) << "one line";
    EXPECT_NE(S.Problems[0].find(C.Problem), std::string::npos) << S.Problems[0];
    EXPECT_NE(S.Problems[0].find("1 to 4"), std::string::npos) << S.Problems[0];
  }
}

// ---- The remembered choice -------------------------------------------------------------------

class ScaleSettingsFile : public testing::Test {
 protected:
  void SetUp() override {
    char Tmpl[] = "/tmp/kp_scale_XXXXXX";
    ASSERT_NE(mkdtemp(Tmpl), nullptr);
    Dir = Tmpl;
  }
  void TearDown() override { std::system(("rm -rf '" + Dir + "'").c_str()); }
  void Put(const std::string& Path, const std::string& Text) {
    std::ofstream(Path, std::ios::binary) << Text;
  }
  std::string Read(const std::string& Path) {
    std::ifstream In(Path, std::ios::binary);
    std::stringstream S;
    S << In.rdbuf();
    return S.str();
  }
  std::string Dir;
};

TEST_F(ScaleSettingsFile, PathFollowsTheConfigurationFolder) {
  const char* OldXdg = std::getenv("XDG_CONFIG_HOME");
  const char* OldHome = std::getenv("HOME");
  std::string SavedXdg = OldXdg ? OldXdg : "", SavedHome = OldHome ? OldHome : "";
  setenv("HOME", "/home/player", 1);
  setenv("XDG_CONFIG_HOME", "/cfg/", 1);
  EXPECT_EQ(ScaleSettingsPath(), "/cfg/kelporan/scale.conf");
  setenv("XDG_CONFIG_HOME", "relative/cfg", 1);  // not absolute: ignored
  EXPECT_EQ(ScaleSettingsPath(), "/home/player/.config/kelporan/scale.conf");
  unsetenv("XDG_CONFIG_HOME");
  EXPECT_EQ(ScaleSettingsPath(), "/home/player/.config/kelporan/scale.conf");
  if (OldXdg) setenv("XDG_CONFIG_HOME", SavedXdg.c_str(), 1);
  if (OldHome)
    setenv("HOME", SavedHome.c_str(), 1);
  else
    unsetenv("HOME");
}

TEST_F(ScaleSettingsFile, WrittenWithItsFoldersAndReadBack) {
  const std::string Path = Dir + "/deeper/kelporan/scale.conf";
  EXPECT_EQ(ReadScaleSettings(Path), 0) << "no file yet";
  ASSERT_TRUE(WriteScaleSettings(Path, 3));
  EXPECT_EQ(Read(Path), "scale=3\n");
  EXPECT_EQ(ReadScaleSettings(Path), 3);
  ASSERT_TRUE(WriteScaleSettings(Path, 2));
  EXPECT_EQ(ReadScaleSettings(Path), 2);
  // Nothing is left beside it.
  EXPECT_EQ(std::system(("test $(ls -A '" + Dir + "/deeper/kelporan' | wc -l) -eq 1").c_str()), 0);
  EXPECT_FALSE(WriteScaleSettings(Path, 0));
  EXPECT_FALSE(WriteScaleSettings(Path, 5));
  EXPECT_EQ(ReadScaleSettings(Path), 2);
  // A folder that cannot be made: no file, no crash.
  Put(Dir + "/plainfile", "x");
  EXPECT_FALSE(WriteScaleSettings(Dir + "/plainfile/kelporan/scale.conf", 2));
}

TEST_F(ScaleSettingsFile, DamagedFilesAreIgnoredAndRewritten) {
  const std::string Path = Dir + "/scale.conf";
  struct Case {
    std::string Text;
    int Want;
  } Cases[] = {
      {"scale=2\n", 2},
      {"scale=4", 4},
      {"# chosen with Ctrl+Plus\n\n  scale = 3  \r\n", 3},
      {"", 0},
      {"scale=\n", 0},
      {"scale=9\n", 0},
      {"scale=2x\n", 0},
      {"size=2\n", 0},
      {"scale=2\ngarbage\n", 0},
      {std::string("scale=\0"
                   "2\n",
                   9),
       0},
      {std::string(600, 'a'), 0},
      {"scale=1" + std::string(600, ' '), 0},  // far too long for this file
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Text.substr(0, 40));
    Put(Path, C.Text);
    EXPECT_EQ(ReadScaleSettings(Path), C.Want);
  }
  Put(Path, "\x01\x02garbage");
  ASSERT_TRUE(WriteScaleSettings(Path, 2));
  EXPECT_EQ(ReadScaleSettings(Path), 2);
  EXPECT_EQ(Read(Path), "scale=2\n");
}

// ---- The magnifier ---------------------------------------------------------------------------

// A picture whose every pixel has its own colour: x in the red channel, y in the green one.
SurfacePtr Numbered(int W, int H) {
  SurfacePtr S = CreateARGBSurface(W, H, clBlack);
  for (int Y = 0; Y < H; ++Y)
    for (int X = 0; X < W; ++X)
      reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(S->pixels) + Y * S->pitch)[X] =
          0xFF000000u | std::uint32_t(X + 1) << 16 | std::uint32_t(Y + 1) << 8 | 0x40;
  return S;
}

std::uint32_t At(SDL_Surface* S, int X, int Y) {
  return reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(S->pixels) +
                                                Y * S->pitch)[X];
}

TEST(MagnifyRect, EachPixelBecomesASquareAndOnlyThePartChanges) {
  for (int K : {1, 2, 3, 4, 5}) {
    SCOPED_TRACE("factor " + std::to_string(K));
    SurfacePtr Src = Numbered(9, 7);
    SurfacePtr Dst = CreateARGBSurface(9 * K, 7 * K, clWhite);
    const SDL_Rect Part{2, 1, 5, 4};
    SDL_Rect Done = MagnifyRect(Src.get(), Part, Dst.get(), K);
    EXPECT_EQ(Done.x, 2 * K);
    EXPECT_EQ(Done.y, 1 * K);
    EXPECT_EQ(Done.w, 5 * K);
    EXPECT_EQ(Done.h, 4 * K);
    int Wrong = 0;
    for (int Y = 0; Y < Dst->h; ++Y)
      for (int X = 0; X < Dst->w; ++X) {
        const int Sx = X / K, Sy = Y / K;
        const bool Inside = Sx >= 2 && Sx < 7 && Sy >= 1 && Sy < 5;
        Wrong += At(Dst.get(), X, Y) != (Inside ? At(Src.get(), Sx, Sy) : ColorToPixel(clWhite));
      }
    EXPECT_EQ(Wrong, 0);
  }
}

TEST(MagnifyRect, ClippedToBothPicturesAndOtherFormats) {
  SurfacePtr Src = Numbered(10, 10);
  // A target smaller than the magnified picture (a window the window system made smaller).
  SurfacePtr Dst = CreateARGBSurface(14, 11, clWhite);
  SDL_Rect Done = MagnifyRect(Src.get(), SDL_Rect{-3, 4, 100, 100}, Dst.get(), 3);
  EXPECT_TRUE(Done.w == 0 && Done.h == 0) << "rows 4 and below lie below the target";
  Done = MagnifyRect(Src.get(), SDL_Rect{3, 1, 100, 100}, Dst.get(), 3);
  EXPECT_EQ(Done.x, 9);
  EXPECT_EQ(Done.y, 3);
  EXPECT_EQ(Done.w, 5);
  EXPECT_EQ(Done.h, 8);
  EXPECT_EQ(At(Dst.get(), 13, 10), At(Src.get(), 4, 3));
  EXPECT_EQ(At(Dst.get(), 8, 3), ColorToPixel(clWhite));
  // A 24-bit window picture goes through SDL's blit, still nearest-neighbour.
  SurfacePtr Rgb(SDL_CreateRGBSurfaceWithFormat(0, 20, 20, 24, SDL_PIXELFORMAT_RGB24));
  Done = MagnifyRect(Src.get(), SDL_Rect{0, 0, 10, 10}, Rgb.get(), 2);
  EXPECT_EQ(Done.w, 20);
  const std::uint8_t* P = static_cast<const std::uint8_t*>(Rgb->pixels) + 7 * Rgb->pitch + 5 * 3;
  EXPECT_EQ(P[0], 3);  // x 2 (red 3), y 3 (green 4)
  EXPECT_EQ(P[1], 4);
}

// ---- Forms at 2x and 3x under the dummy driver -----------------------------------------------

TEST(ScaleKeys, CtrlPlusAndMinusWithTheirOtherKeys) {
  auto Key = [](SDL_Keycode Sym, Uint16 Mod) {
    SDL_Keysym K{};
    K.sym = Sym;
    K.mod = Mod;
    return ScaleKeyStep(K);
  };
  EXPECT_EQ(Key(SDLK_PLUS, KMOD_LCTRL), 1);
  EXPECT_EQ(Key(SDLK_EQUALS, KMOD_RCTRL), 1);
  EXPECT_EQ(Key(SDLK_EQUALS, KMOD_LCTRL | KMOD_LSHIFT), 1);  // Ctrl+Shift+= types a plus
  EXPECT_EQ(Key(SDLK_KP_PLUS, KMOD_LCTRL | KMOD_NUM), 1);
  EXPECT_EQ(Key(SDLK_MINUS, KMOD_LCTRL), -1);
  EXPECT_EQ(Key(SDLK_KP_MINUS, KMOD_RCTRL), -1);
  EXPECT_EQ(Key(SDLK_PLUS, KMOD_NONE), 0);
  EXPECT_EQ(Key(SDLK_KP_MINUS, KMOD_LSHIFT), 0);
  EXPECT_EQ(Key(SDLK_PLUS, KMOD_LCTRL | KMOD_LALT), 0);
  EXPECT_EQ(Key(SDLK_a, KMOD_LCTRL), 0);
}

class ScaledForm : public testing::Test {
 protected:
  void SetUp() override {
    Application->SetScale(1);
    char Tmpl[] = "/tmp/kp_scaleform_XXXXXX";
    ASSERT_NE(mkdtemp(Tmpl), nullptr);
    Dir = Tmpl;
    F.reset(NewForm<TForm>(nullptr));
    F->SetBorderStyle(bsNone);
    F->SetBounds(200, 150, 100, 80);
    F->SetColor(clNavy);
    F->KeyPreview = true;
    Button = new TCustomControl(F.get());
    Button->SetParent(F.get());
    Button->SetBounds(10, 20, 30, 20);
    Button->SetColor(clRed);
    Button->OnClick = [this](TObject*) { ++Clicks; };
    Button->OnMouseDown = [this](TObject*, TMouseButton, TShiftState, int X, int Y) {
      DownAt = TPoint{X, Y};
    };
    F->OnKeyDown = [this](TObject*, Word& Key, TShiftState) { Keys.push_back(Key); };
    F->OnKeyPress = [this](TObject*, char32_t& Ch) { Typed += static_cast<char>(Ch); };
  }
  void TearDown() override {
    F.reset();
    Application->SetScale(1);
    std::system(("rm -rf '" + Dir + "'").c_str());
  }
  // The colour of a pixel of the window's own picture (device pixels).
  TColor WindowPixel(int X, int Y) {
    SDL_Surface* S = SDL_GetWindowSurface(F->Window());
    return PixelToColor(At(S, X, Y));
  }
  void Pump() {
    for (int I = 0; I < 3; ++I) Application->ProcessMessages();
  }
  std::unique_ptr<TForm> F;
  TCustomControl* Button = nullptr;
  int Clicks = 0;
  TPoint DownAt{-1, -1};
  std::vector<Word> Keys;
  std::string Typed;
  std::string Dir;
};

TEST_F(ScaledForm, WindowPictureAndPointerAtTwoAndThreeTimes) {
  F->Show();
  Pump();
  for (int K : {2, 3}) {
    SCOPED_TRACE("factor " + std::to_string(K));
    Application->SetScale(K);
    Pump();
    int W = 0, H = 0;
    SDL_GetWindowSize(F->Window(), &W, &H);
    EXPECT_EQ(W, 100 * K);
    EXPECT_EQ(H, 80 * K);
    EXPECT_EQ(F->Width(), 100) << "the form keeps its own size";
    EXPECT_EQ(F->ClientHeight(), 80);
    // The picture on the screen: the button's red covers (10..39, 20..39) times K.
    EXPECT_EQ(WindowPixel(10 * K, 20 * K), clRed);
    EXPECT_EQ(WindowPixel(40 * K - 1, 40 * K - 1), clRed);
    EXPECT_EQ(WindowPixel(10 * K - 1, 20 * K), clNavy);
    EXPECT_EQ(WindowPixel(40 * K, 30 * K), clNavy);
    // A press on the screen's pixel (10K + K - 1, 20K + 2K) is the button's (0, 2).
    Clicks = 0;
    PushClick(F.get(), 10 * K + K - 1, 22 * K);
    Pump();
    EXPECT_EQ(Clicks, 1);
    EXPECT_EQ(DownAt, (TPoint{0, 2}));
    // The screen pixel just left of the button is the form's.
    PushClick(F.get(), 10 * K - 1, 22 * K);
    Pump();
    EXPECT_EQ(Clicks, 1);
    EXPECT_EQ(F->PointerPos(), (TPoint{9, 22}));
    // Screen and client positions convert with the factor.
    int X = 0, Y = 0;
    SDL_GetWindowPosition(F->Window(), &X, &Y);
    EXPECT_EQ(Button->ClientToScreen(TPoint{1, 2}), (TPoint{X + 11 * K, Y + 22 * K}));
    EXPECT_EQ(Button->ScreenToClient(TPoint{X + 11 * K + K - 1, Y + 22 * K}), (TPoint{1, 2}));
  }
}

TEST_F(ScaledForm, ScaleKeysKeepTheCentreAndAreRemembered) {
  const std::string File = Dir + "/cfg/kelporan/scale.conf";
  Application->EnableScaling(1, File);
  F->Show();
  F->BringToFront();
  Pump();
  auto Centre = [this] {
    int X = 0, Y = 0, W = 0, H = 0;
    SDL_GetWindowPosition(F->Window(), &X, &Y);
    SDL_GetWindowSize(F->Window(), &W, &H);
    return TPoint{X + W / 2, Y + H / 2};
  };
  const TPoint Before = Centre();
  EXPECT_EQ(Before, (TPoint{250, 190}));
  PushKey(F.get(), true, SDLK_EQUALS, KMOD_LCTRL);
  // The character the key types goes with it.
  SDL_SetModState(KMOD_LCTRL);
  PushText(F.get(), "=");
  PushKey(F.get(), false, SDLK_EQUALS, KMOD_LCTRL);
  Pump();
  SDL_SetModState(KMOD_NONE);
  EXPECT_EQ(Application->Scale(), 2);
  EXPECT_EQ(Centre(), Before);
  EXPECT_EQ(ReadScaleSettings(File), 2);
  EXPECT_TRUE(Keys.empty()) << "the form never sees the scale keys";
  EXPECT_EQ(Typed, "");

  // A held key steps once; the keypad keys count; 4 is the top, 1 the bottom.
  PushKey(F.get(), true, SDLK_KP_PLUS, KMOD_RCTRL);
  PushKey(F.get(), true, SDLK_KP_PLUS, KMOD_RCTRL, true);
  PushKey(F.get(), true, SDLK_KP_PLUS, KMOD_RCTRL, true);
  Pump();
  EXPECT_EQ(Application->Scale(), 3);
  EXPECT_EQ(Centre(), Before);
  for (int I = 0; I < 3; ++I) PushKey(F.get(), true, SDLK_PLUS, KMOD_LCTRL);
  Pump();
  EXPECT_EQ(Application->Scale(), 4);
  EXPECT_EQ(ReadScaleSettings(File), 4);
  for (int I = 0; I < 5; ++I) PushKey(F.get(), true, SDLK_MINUS, KMOD_LCTRL);
  Pump();
  EXPECT_EQ(Application->Scale(), 1);
  EXPECT_EQ(ReadScaleSettings(File), 1);
  EXPECT_EQ(Centre(), Before);
  EXPECT_TRUE(Keys.empty());

  // Plain plus and minus are the game's.
  PushKey(F.get(), true, SDLK_MINUS);
  PushText(F.get(), "-");
  Pump();
  EXPECT_EQ(Application->Scale(), 1);
  EXPECT_EQ(Keys.size(), 1u);
  EXPECT_EQ(Typed, "-");
}

TEST_F(ScaledForm, ScaleKeysStopWhereTheWindowFitsAndGiveBackItsPlace) {
  SDL_Rect B;
  ASSERT_EQ(SDL_GetDisplayUsableBounds(0, &B), 0);
  Application->EnableScaling(1, "");
  int Refused = 0;
  Application->OnScaleRefused = [&] { ++Refused; };
  // Just over a third of the screen tall, low on it: 2x fits but must move up to stay on it,
  // 3x would not fit at all.
  const int H = B.h / 3 + 2, Left = B.x + 40, Top = B.y + B.h - H - 10;
  F->SetBounds(Left, Top, 100, H);
  F->Show();
  Pump();
  auto Place = [this] {
    int X = 0, Y = 0;
    SDL_GetWindowPosition(F->Window(), &X, &Y);
    return TPoint{X, Y};
  };
  for (int I = 0; I < 3; ++I) PushKey(F.get(), true, SDLK_PLUS, KMOD_LCTRL);
  Pump();
  EXPECT_EQ(Application->Scale(), 2);
  EXPECT_EQ(Refused, 2) << "each press past the largest fitting factor says so";
  EXPECT_EQ(Place().Y, B.y + B.h - 2 * H) << "kept on the screen at 2x";
  PushKey(F.get(), true, SDLK_MINUS, KMOD_LCTRL);
  Pump();
  EXPECT_EQ(Application->Scale(), 1);
  EXPECT_EQ(Place(), (TPoint{Left, Top})) << "back at 1x where it was";
  PushKey(F.get(), true, SDLK_MINUS, KMOD_LCTRL);
  Pump();
  EXPECT_EQ(Refused, 3);
  // Moved by the player, it grows around its new place.
  SDL_SetWindowPosition(F->Window(), Left + 100, B.y + 20);
  Pump();
  PushKey(F.get(), true, SDLK_PLUS, KMOD_LCTRL);
  PushKey(F.get(), true, SDLK_MINUS, KMOD_LCTRL);
  Pump();
  EXPECT_EQ(Place(), (TPoint{Left + 100, B.y + 20}));
  Application->OnScaleRefused = nullptr;
}

TEST_F(ScaledForm, ShownAtTheAutomaticFactorWhichIsOneWithoutDpi) {
  Application->SetScale(3);
  // The dummy display reports no DPI: the automatic choice is 1x.
  Application->EnableScaling(0, "");
  EXPECT_EQ(Application->Scale(), 3) << "chosen only when a window shows";
  F->Show();
  EXPECT_EQ(Application->Scale(), 1);
}

TEST_F(ScaledForm, WindowStaysOnTheScreenAndCentresAtTheFactor) {
  SDL_Rect B;
  ASSERT_EQ(SDL_GetDisplayUsableBounds(0, &B), 0);
  F->SetPosition(poScreenCenter);
  Application->SetScale(2);
  F->Show();
  int X = 0, Y = 0;
  SDL_GetWindowPosition(F->Window(), &X, &Y);
  EXPECT_EQ(X, B.x + (B.w - 200) / 2);
  EXPECT_EQ(Y, B.y + (B.h - 160) / 2);
  // Near the top-left corner, growing around the centre would leave the screen.
  F->SetBounds(B.x + 10, B.y + 10, 100, 80);
  Application->SetScale(4);
  SDL_GetWindowPosition(F->Window(), &X, &Y);
  EXPECT_EQ(X, B.x);
  EXPECT_EQ(Y, B.y);
  // Centred when shown, unless larger than the screen: then its top-left corner stays on it.
  F->Hide();
  F->SetClientSize(B.w / 4 + 10, B.h / 4 - 10);
  F->Show();
  SDL_GetWindowPosition(F->Window(), &X, &Y);
  EXPECT_EQ(X, B.x);
  EXPECT_EQ(Y, B.y + 20);
}

TEST_F(ScaledForm, ToolTipIsMagnifiedBelowThePointer) {
  F->SetShowHint(true);
  Button->SetHint("Pause Game (F2)");
  Application->SetScale(1);
  F->Show();
  Pump();
  Application->HintPause = 10;
  int TipW1 = 0, TipH1 = 0;
  for (int K : {1, 3}) {
    SCOPED_TRACE("factor " + std::to_string(K));
    Application->SetScale(K);
    int X = 0, Y = 0;
    SDL_GetWindowPosition(F->Window(), &X, &Y);
    PushMotion(F.get(), 80 * K, 70 * K);  // off the button first
    Pump();
    PushMotion(F.get(), 15 * K, 25 * K);
    Uint32 Start = SDL_GetTicks();
    while (!Application->HintShowing() && !SDL_TICKS_PASSED(SDL_GetTicks(), Start + 2000))
      Application->HandleMessage();
    ASSERT_TRUE(Application->HintShowing());
    int W = 0, H = 0, TX = 0, TY = 0;
    SDL_GetWindowSize(Application->HintWindow(), &W, &H);
    SDL_GetWindowPosition(Application->HintWindow(), &TX, &TY);
    if (K == 1) {
      TipW1 = W;
      TipH1 = H;
    }
    EXPECT_EQ(W, TipW1 * K);
    EXPECT_EQ(H, TipH1 * K);
    EXPECT_EQ(TX, X + 15 * K);
    EXPECT_EQ(TY, Y + 25 * K + 20 * K);
    // The tip's picture is its 1x picture magnified: the frame is K pixels thick.
    SDL_Surface* S = SDL_GetWindowSurface(Application->HintWindow());
    ASSERT_NE(S, nullptr);
    EXPECT_EQ(PixelToColor(At(S, K - 1, H / 2)), clBlack);
    EXPECT_NE(PixelToColor(At(S, K, H / 2)), clBlack);
    Application->CancelHint();
  }
  Application->HintPause = 500;
}

}  // namespace
