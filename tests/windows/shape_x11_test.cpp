// Under a real X display: a shaped window takes the outline of its skin. Pixels outside the
// outline show what lay beneath (the root window), pixels inside show the window.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "formutil.h"
#include "screenshot.h"
#include "skinpicture.h"

namespace {

void Settle() {
  for (int I = 0; I < 20; ++I) {
    Application->ProcessMessages();
    SDL_Delay(25);
  }
}

TEST(ShapedWindowOnX11, OutsideTheOutlineShowsTheRootWindow) {
  const char* Display = std::getenv("DISPLAY");
  if (!Display || !*Display) GTEST_SKIP() << "needs an X display";
  const char* Driver = std::getenv("SDL_VIDEODRIVER");
  if (Driver && *Driver && std::string(Driver) != "x11") GTEST_SKIP() << "needs the x11 video driver";

  std::unique_ptr<TShapeForm> F(NewForm<TShapeForm>(nullptr));
  auto* SkinImage = new TImage(F.get());
  SkinImage->SetParent(F.get());
  SkinImage->SetBounds(0, 0, skin::Width, skin::Height);
  SkinImage->Picture()->Bitmap()->LoadFromSurface(skin::MakeSurface());
  F->SetShape(SkinImage->Picture()->Bitmap());
  // The bottom-right corner of the screen, out of the way of the centred windows that other
  // tests on the same display may open.
  SDL_Rect Screen{0, 0, 1280, 1024};
  SDL_GetDisplayBounds(0, &Screen);
  const int X0 = Screen.x + std::max(0, Screen.w - skin::Width - 8);
  const int Y0 = Screen.y + std::max(0, Screen.h - skin::Height - 8);
  F->SetBounds(X0, Y0, skin::Width, skin::Height);
  SDL_Surface* Skin = SkinImage->Picture()->Bitmap()->Surface();

  // Another test's window may pass over the place between the two screenshots: then the
  // comparison is tried again.
  int Checked[2] = {0, 0}, Wrong[2] = {0, 0};
  for (int Attempt = 0; Attempt < 3; ++Attempt) {
    TScreenShot Before, After;
    ASSERT_TRUE(TakeScreenShot(Before));
    F->Show();
    F->BringToFront();
    Settle();
    ASSERT_TRUE(F->Shaped()) << "the X11 driver shapes windows";
    ASSERT_TRUE(TakeScreenShot(After));
    F->Hide();
    Settle();
    Checked[0] = Checked[1] = Wrong[0] = Wrong[1] = 0;
    for (int Y = 0; Y < skin::Height; Y += 3)
      for (int X = 0; X < skin::Width; X += 3) {
        int Sx = X0 + X, Sy = Y0 + Y;
        if (Sx >= After.W || Sy >= After.H || Sx >= Before.W || Sy >= Before.H) continue;
        bool Inside = skin::Opaque(X, Y);
        TColor Want =
            Inside ? PixelToColor(static_cast<const std::uint32_t*>(Skin->pixels)[Y * Skin->pitch / 4 + X])
                   : Before.At(Sx, Sy);
        ++Checked[Inside];
        if (After.At(Sx, Sy) != Want) ++Wrong[Inside];
      }
    if (Wrong[0] == 0 && Wrong[1] == 0) break;
  }
  EXPECT_GT(Checked[0], 1000);
  EXPECT_GT(Checked[1], 1000);
  EXPECT_EQ(Wrong[0], 0) << "pixels outside the outline that do not show the root window";
  EXPECT_EQ(Wrong[1], 0) << "pixels inside the outline that do not show the skin";
}

}  // namespace
