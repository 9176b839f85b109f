// Under a real X display, at 2x and 3x: the window takes its outline magnified, and the real
// pointer (moved and clicked with xdotool) clicks a shaped button on its pixels, while a
// press on one of its transparent pixels starts dragging the window instead.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "scaledscene.h"
#include "screenshot.h"
#include "vcltestutil.h"

namespace {

void Settle(int Rounds = 20) {
  for (int I = 0; I < Rounds; ++I) {
    Application->ProcessMessages();
    SDL_Delay(25);
  }
}

// The real pointer clicks at a screen point. A busy X server refuses a connection now and
// then: xdotool gets a few tries.
bool ClickAt(int X, int Y) {
  std::string Cmd = "xdotool mousemove --sync " + std::to_string(X) + " " + std::to_string(Y) + " click 1";
  for (int Try = 0; Try < 5; ++Try) {
    if (Try > 0) SDL_Delay(200);
    if (std::system(Cmd.c_str()) == 0) return true;
  }
  return false;
}

int DragStarts = 0;
Uint32 Watched = 0;

int SDLCALL CountDrags(void*, SDL_Event* E) {
  if (E->type == SDL_WINDOWEVENT && E->window.event == SDL_WINDOWEVENT_HIT_TEST &&
      E->window.windowID == Watched)
    ++DragStarts;
  return 1;
}

TEST(ScaledShapeOnX11, MagnifiedOutlineAndPointer) {
  const char* Display = std::getenv("DISPLAY");
  if (!Display || !*Display) GTEST_SKIP() << "needs an X display";
  const char* Driver = std::getenv("SDL_VIDEODRIVER");
  if (Driver && *Driver && std::string(Driver) != "x11") GTEST_SKIP() << "needs the x11 video driver";
  if (std::system("command -v xdotool >/dev/null 2>&1") != 0) GTEST_SKIP() << "needs xdotool";

  SDL_AddEventWatch(CountDrags, nullptr);
  for (int K : {2, 3}) {
    SCOPED_TRACE("factor " + std::to_string(K));
    Application->SetScale(K);
    scaled::TScene S;
    TForm* F = S.Form.get();
    Watched = F->WindowID();
    // The bottom-right corner of the screen, out of the way of other tests' centred windows.
    SDL_Rect Screen{0, 0, 1280, 1024};
    SDL_GetDisplayBounds(0, &Screen);
    const int X0 = Screen.x + std::max(0, Screen.w - scaled::W * K - 8);
    const int Y0 = Screen.y + std::max(0, Screen.h - scaled::H * K - 8);
    F->SetBounds(X0, Y0, scaled::W, scaled::H);

    // Another test's window may pass over the place between the two screenshots: then the
    // comparison is tried again.
    int Checked[2] = {0, 0}, Wrong[2] = {0, 0};
    for (int Attempt = 0; Attempt < 3; ++Attempt) {
      TScreenShot Before, After;
      ASSERT_TRUE(TakeScreenShot(Before));
      F->Show();
      F->BringToFront();
      Settle();
      ASSERT_TRUE(F->Shaped());
      ASSERT_TRUE(TakeScreenShot(After));
      Checked[0] = Checked[1] = Wrong[0] = Wrong[1] = 0;
      for (int Y = 0; Y < scaled::H * K; Y += 2)
        for (int X = 0; X < scaled::W * K; X += 2) {
          const int Sx = X0 + X, Sy = Y0 + Y;
          if (Sx >= After.W || Sy >= After.H) continue;
          const bool Inside = scaled::SkinOpaque(X / K, Y / K);
          const TColor Want = Inside ? FormPixel(F, X / K, Y / K) : Before.At(Sx, Sy);
          ++Checked[Inside];
          if (After.At(Sx, Sy) != Want) ++Wrong[Inside];
        }
      if (Wrong[0] == 0 && Wrong[1] == 0) break;
      F->Hide();
      Settle();
    }
    EXPECT_GT(Checked[0], 50);
    EXPECT_GT(Checked[1], 1000);
    EXPECT_EQ(Wrong[0], 0) << "pixels outside the magnified outline that do not show the root window";
    EXPECT_EQ(Wrong[1], 0) << "pixels inside the magnified outline that do not show the picture";

    // A click on the button's disc clicks it; one on its transparent corner drags the window.
    // A click the display dropped is tried again.
    int Tries = 0;
    for (; Tries < 3 && S.Clicks == 0; ++Tries) {
      ASSERT_TRUE(ClickAt(X0 + (scaled::BX + 12) * K + K - 1, Y0 + (scaled::BY + 8) * K));
      Settle();
    }
    EXPECT_EQ(S.Clicks, 1);
    DragStarts = 0;
    for (Tries = 0; Tries < 3 && DragStarts == 0; ++Tries) {
      ASSERT_TRUE(ClickAt(X0 + scaled::BX * K + K - 1, Y0 + scaled::BY * K + 1));
      Settle();
    }
    EXPECT_GT(DragStarts, 0) << "the press went to the window system as a drag";
    EXPECT_EQ(S.Clicks, 1) << "and made no click";
    F->Hide();
    Settle(4);
  }
  SDL_DelEventWatch(CountDrags, nullptr);
  std::system("xdotool mousemove 0 0 >/dev/null 2>&1");
  Application->SetScale(1);
}

TEST(ScaledShapeOnX11, ChangingTheFactorKeepsTheCentre) {
  const char* Display = std::getenv("DISPLAY");
  if (!Display || !*Display) GTEST_SKIP() << "needs an X display";
  const char* Driver = std::getenv("SDL_VIDEODRIVER");
  if (Driver && *Driver && std::string(Driver) != "x11") GTEST_SKIP() << "needs the x11 video driver";

  Application->SetScale(1);
  scaled::TScene S;
  TForm* F = S.Form.get();
  F->SetBounds(300, 300, scaled::W, scaled::H);
  F->Show();
  Settle();
  Application->SetScale(3);
  Settle();
  // Centre (360, 350) before and after.
  const int X0 = 360 - 3 * scaled::W / 2, Y0 = 350 - 3 * scaled::H / 2;
  int X = 0, Y = 0;
  SDL_GetWindowPosition(F->Window(), &X, &Y);
  EXPECT_EQ(X, X0);
  EXPECT_EQ(Y, Y0);
  // On the screen too: the magnified skin's left edge (x 0 of the form) begins at X0.
  bool Seen = false;
  for (int Attempt = 0; Attempt < 3 && !Seen; ++Attempt) {
    TScreenShot Shot;
    ASSERT_TRUE(TakeScreenShot(Shot));
    const int Row = Y0 + 3 * 50;  // the form's row 50, inside the outline from x 0
    Seen = Shot.At(X0, Row) == FormPixel(F, 0, 50) &&
           Shot.At(X0 + 3 * scaled::W - 1, Row) == FormPixel(F, scaled::W - 1, 50);
    if (!Seen) Settle();
  }
  EXPECT_TRUE(Seen) << "the window is not where its centre was";
  Application->SetScale(1);
}

TEST(ScaledShapeOnX11, PictureCursorsAreMadeAgainAtTheScale) {
  const char* Display = std::getenv("DISPLAY");
  if (!Display || !*Display) GTEST_SKIP() << "needs an X display";
  // Cursors need the video system, which no window of this test starts.
  Application->Initialize();
  Application->SetScale(1);
  TBitmap Target(32, 32);
  TCanvas* C = Target.Canvas();
  C->Brush.Color = clFuchsia;
  C->FillRect(Rect(0, 0, 32, 32));
  C->Brush.Color = clBlack;
  C->FrameRect(Rect(8, 8, 24, 24));
  TCursorHandle One = CreateBitmapCursor(Target, 16, 16);
  ASSERT_NE(One, nullptr);
  Screen->Cursors[7] = One;
  Screen->Cursors[8] = nullptr;  // an empty entry stays empty
  Screen->ApplyCursor(7);
  Application->SetScale(3);
  TCursorHandle Three = Screen->Cursors[7];
  ASSERT_NE(Three, nullptr);
  EXPECT_NE(Three, One);
  EXPECT_EQ(Screen->Cursors[8], nullptr);
  EXPECT_EQ(SDL_GetCursor(), Three.get()) << "the cursor shown is the new one";
  Application->SetScale(1);
  EXPECT_NE(Screen->Cursors[7], Three);
  Screen->ApplyCursor(crDefault);
  Screen->Cursors.erase(7);
  Screen->Cursors.erase(8);
}

}  // namespace
