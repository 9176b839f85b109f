// On a real X display: a form cut to its region shows only inside it, and presses on the
// form's surface are left to the window system to drag.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "vcltestutil.h"

namespace {

class TSkinForm : public TForm {
 public:
  using TForm::TForm;
  int WMNCHitTest(int X, int Y) override {
    int H = TForm::WMNCHitTest(X, Y);
    return H == HTCLIENT ? HTCAPTION : H;
  }
};

// The colour of one screen pixel, read with ImageMagick's import. A busy X server refuses
// a connection now and then, so import gets a few tries.
bool ScreenPixel(int X, int Y, int& R, int& G, int& B) {
  std::string Cmd = "import -window root -crop 1x1+" + std::to_string(X) + "+" + std::to_string(Y) +
                    " -depth 8 txt:- 2>/dev/null";
  for (int Try = 0; Try < 5; ++Try) {
    if (Try > 0) SDL_Delay(200);
    FILE* P = popen(Cmd.c_str(), "r");
    if (!P) continue;
    char Line[256];
    bool Found = false;
    while (fgets(Line, sizeof Line, P))
      if (std::sscanf(Line, "0,0: (%d,%d,%d", &R, &G, &B) == 3) Found = true;
    pclose(P);
    if (Found) return true;
  }
  return false;
}

void Settle() {
  for (int i = 0; i < 20; ++i) {
    Application->ProcessMessages();
    SDL_Delay(20);
  }
}

}  // namespace

TEST(X11Smoke, ShapedWindowShowsOnlyInsideItsRegion) {
  if (!std::getenv("DISPLAY") || !*std::getenv("DISPLAY")) GTEST_SKIP() << "no X display";
  std::unique_ptr<TForm> F(NewForm<TSkinForm>(nullptr));
  F->SetBorderStyle(bsNone);
  F->SetClientSize(120, 80);
  F->SetBounds(40, 40, 120, 80);
  F->SetColor(clRed);
  // A window with a hole: the right half is cut away.
  F->SetWindowRgn(TRegion::CreateRect(0, 0, 60, 80), true);
  F->Show();
  Settle();
  ASSERT_TRUE(F->Shaped()) << "the X driver should shape windows";
  EXPECT_TRUE(SDL_GetWindowFlags(F->Window()) & SDL_WINDOW_BORDERLESS);
  int R = 0, G = 0, B = 0;
  ASSERT_TRUE(ScreenPixel(40 + 20, 40 + 40, R, G, B)) << "import could not read the screen";
  EXPECT_EQ((R << 16) | (G << 8) | B, 0xFF0000);
  ASSERT_TRUE(ScreenPixel(40 + 100, 40 + 40, R, G, B));
  EXPECT_NE((R << 16) | (G << 8) | B, 0xFF0000);  // the cut part shows what lies beneath
  EXPECT_EQ(F->HitTest(20, 40), SDL_HITTEST_DRAGGABLE);
  // Reshaping keeps the window shaped (no renderer rebuilds it).
  F->SetWindowRgn(TRegion::CreateRect(0, 0, 120, 80), true);
  Settle();
  ASSERT_TRUE(ScreenPixel(40 + 100, 40 + 40, R, G, B));
  EXPECT_EQ((R << 16) | (G << 8) | B, 0xFF0000);
  // Shown again, it keeps its outline; cut again, the cut shows at once.
  F->Hide();
  Settle();
  F->Show();
  Settle();
  ASSERT_TRUE(ScreenPixel(40 + 100, 40 + 40, R, G, B));
  EXPECT_EQ((R << 16) | (G << 8) | B, 0xFF0000);
  F->SetWindowRgn(TRegion::CreateRect(0, 0, 60, 80), true);
  Settle();
  ASSERT_TRUE(ScreenPixel(40 + 100, 40 + 40, R, G, B));
  EXPECT_NE((R << 16) | (G << 8) | B, 0xFF0000);
  EXPECT_TRUE(F->Shaped());
}

TEST(X11Smoke, ToolTipLeavesTheKeyboardWithTheForm) {
  if (!std::getenv("DISPLAY") || !*std::getenv("DISPLAY")) GTEST_SKIP() << "no X display";
  std::unique_ptr<TForm> F(NewForm<TForm>(nullptr));
  F->SetClientSize(120, 80);
  F->SetShowHint(true);
  TCustomControl* Button = new TCustomControl(F.get());
  Button->SetParent(F.get());
  Button->SetBounds(10, 10, 30, 20);
  Button->SetHint("Pause Game (F2)");
  F->Show();
  F->BringToFront();
  Settle();
  ASSERT_TRUE(Application->Active());
  Application->HintPause = 10;
  PushMotion(F.get(), 20, 20);
  Uint32 Start = SDL_GetTicks();
  while (!Application->HintShowing() && !SDL_TICKS_PASSED(SDL_GetTicks(), Start + 2000))
    Application->HandleMessage();
  ASSERT_TRUE(Application->HintShowing());
  Settle();
  EXPECT_EQ(SDL_GetKeyboardFocus(), F->Window());
  EXPECT_TRUE(Application->Active());
  PushMotion(F.get(), 100, 70);
  Settle();
  EXPECT_FALSE(Application->HintShowing());
  EXPECT_EQ(SDL_GetKeyboardFocus(), F->Window());
  EXPECT_TRUE(Application->Active());
  Application->HintPause = 500;
}

TEST(X11Smoke, PictureCursorsAreMadeAndShown) {
  if (!std::getenv("DISPLAY") || !*std::getenv("DISPLAY")) GTEST_SKIP() << "no X display";
  std::unique_ptr<TForm> F(NewForm<TForm>(nullptr));
  TBitmap Target(32, 32);
  TCanvas* C = Target.Canvas();
  C->Brush.Color = clFuchsia;
  C->FillRect(Rect(0, 0, 32, 32));
  C->Brush.Color = clWhite;
  C->FillRect(Rect(14, 4, 18, 28));
  C->Brush.Color = clBlack;
  C->FrameRect(Rect(13, 3, 19, 29));
  TCursorHandle Handle = CreateBitmapCursor(Target, 16, 16);
  ASSERT_NE(Handle, nullptr);
  Screen->Cursors[1] = Handle;
  Screen->ApplyCursor(1);
  EXPECT_EQ(SDL_GetCursor(), Handle.get());
  Screen->ApplyCursor(crHandPoint);
  EXPECT_NE(SDL_GetCursor(), Handle.get());
  Screen->Cursors.erase(1);
}
