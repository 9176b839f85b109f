// Under a real X display, with the game's own skins from the built pack: each dialog shows
// cut to its skin's outline (outside it the screen beneath shows, inside it the skin), with
// its buttons in their normal picture, and the help window shows its page.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "aboutsh.h"
#include "binutil.h"
#include "confirm.h"
#include "gsl.h"
#include "help.h"
#include "screenshot.h"

namespace {

TColor SurfacePixel(SDL_Surface* S, int X, int Y) {
  return PixelToColor(
      reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(S->pixels) + Y * S->pitch)[X]);
}

// Runs Call once, from the loop's idle processing, Delay ms after it was made.
class TAfter : public IIdleHandler {
 public:
  TAfter(int Delay, std::function<void()> Call) : FAt(SDL_GetTicks64() + Delay), FCall(std::move(Call)) {
    Application->AddIdleHandler(this);
  }
  ~TAfter() override { Application->RemoveIdleHandler(this); }
  int DoIdle() override {
    if (!FCall) return -1;
    std::uint64_t Now = SDL_GetTicks64();
    if (Now < FAt) return static_cast<int>(FAt - Now);
    auto Call = std::move(FCall);
    FCall = nullptr;
    Call();
    // A call that closed a modal window needs the loop to look again soon.
    return 10;
  }

 private:
  std::uint64_t FAt;
  std::function<void()> FCall;
};

class DialogsOnX11 : public testing::Test {
 protected:
  void SetUp() override {
    const char* Display = std::getenv("DISPLAY");
    if (!Display || !*Display) GTEST_SKIP() << "needs an X display";
    const char* Driver = std::getenv("SDL_VIDEODRIVER");
    if (Driver && *Driver && std::string(Driver) != "x11") GTEST_SKIP() << "needs the x11 video driver";
    LoadResourcePack(std::string(KP_GAME_DIR) + "/vodrelsh.gsl", nullptr, nullptr, &Items);
    // A plain window beneath, as the game's main window lies beneath its dialogs.
    Main.reset(NewForm<TForm>(nullptr));
    Main->SetBounds(0, 0, 200, 150);
    Main->SetColor(RGBColor(40, 60, 80));
    Main->Show();
    // The pointer away from every dialog, so that no button shows its pointer-over picture.
    SDL_WarpMouseGlobal(1, 1);
  }

  // Shows Form modally through Open, takes a screenshot while it shows, closes it, and
  // checks the outline against Before, a screenshot of the screen without it: outside the
  // skin's outline the screen beneath, inside it the skin where no control lies over it,
  // and every button's normal picture.
  void CheckShown(TShapeForm* Form, TImage* SkinImage, const std::function<void()>& Open, TScreenShot& Shot) {
    for (int Attempt = 0; Attempt < 3; ++Attempt) {
      TScreenShot Before;
      ASSERT_TRUE(TakeScreenShot(Before));
      bool Taken = false;
      TAfter Look(700, [&] {
        Form->Update();
        Taken = TakeScreenShot(Shot);
        Form->Close();
      });
      TAfter Watchdog(20000, [&] { Form->Close(); });
      Open();
      ASSERT_TRUE(Taken) << "import could not read the screen";
      ASSERT_TRUE(Form->Shaped()) << "the X11 driver shapes windows";
      if (CompareOutline(Form, SkinImage, Before, Shot)) return;
      // Another test's window may have passed over the place: look again.
    }
    ADD_FAILURE() << Form->Name << " does not show its outline and skin";
  }

  bool CompareOutline(TShapeForm* Form, TImage* SkinImage, const TScreenShot& Before,
                      const TScreenShot& After) {
    SDL_Surface* Skin = SkinImage->Picture()->Bitmap()->Surface();
    const TColor Key = SurfacePixel(Skin, 0, 0);
    const int X0 = Form->Left(), Y0 = Form->Top();
    int Checked[2] = {0, 0}, Wrong[2] = {0, 0};
    for (int Y = 0; Y < Form->Height(); Y += 2)
      for (int X = 0; X < Form->Width(); X += 2) {
        const int Sx = X0 + X, Sy = Y0 + Y;
        if (Sx < 0 || Sy < 0 || Sx >= After.W || Sy >= After.H) continue;
        TControl* Over = Form->ControlAtPos(TPoint{X, Y}, true);
        const bool Inside = SurfacePixel(Skin, X, Y) != Key;
        TColor Want;
        if (!Inside) {
          Want = Before.At(Sx, Sy);
        } else if (auto* B = dynamic_cast<TShapeButton*>(Over)) {
          TPoint O = B->ClientOrigin();
          Want = SurfacePixel(B->Frame(1)->Surface(), X - O.X, Y - O.Y);
        } else if (!Over || Over == SkinImage || !Over->IsWindowed()) {
          if (Over && Over != SkinImage) continue;  // the question's label
          Want = SurfacePixel(Skin, X, Y);
        } else {
          continue;  // the help page
        }
        ++Checked[Inside];
        if (After.At(Sx, Sy) != Want) ++Wrong[Inside];
      }
    EXPECT_GT(Checked[0], 100) << Form->Name << ": pixels outside the outline";
    EXPECT_GT(Checked[1], 2000) << Form->Name << ": pixels inside the outline";
    return Wrong[0] == 0 && Wrong[1] == 0;
  }

  TBinList Items;
  std::unique_ptr<TForm> Main;
};

TEST_F(DialogsOnX11, QuestionBoxShowsItsSkinButtonsAndQuestion) {
  auto* C = NewForm<TConfirmBox>(Main.get(), Items);
  TScreenShot Shot;
  CheckShown(
      C, C->SkinImage, [C] { C->Ask("Are you sure want to reset\r\nthe game?"); }, Shot);
  // The question: dark text on the light panel, on two lines.
  TRect L = C->QuestionLabel->BoundsRect();
  int Ink[2] = {0, 0};
  for (int Y = L.Top; Y < L.Bottom; ++Y)
    for (int X = L.Left; X < L.Right; ++X) {
      TColor P = Shot.At(C->Left() + X, C->Top() + Y);
      if ((P & 0xFF) + ((P >> 8) & 0xFF) + ((P >> 16) & 0xFF) < 200)
        ++Ink[(Y - L.Top) * 2 / (L.Bottom - L.Top)];
    }
  EXPECT_GT(Ink[0], 40);
  EXPECT_GT(Ink[1], 20);
}

TEST_F(DialogsOnX11, AboutBoxShowsItsSkinAndShapedButton) {
  auto* A = NewForm<TAboutBox>(Main.get(), Items);
  TScreenShot Shot;
  CheckShown(
      A, A->SkinImage, [A] { A->Execute(); }, Shot);
}

}  // namespace

TEST_F(DialogsOnX11, HelpWindowShowsItsSkinAndThePage) {
  auto* H = NewForm<THelpWindow>(Main.get(), Items, std::string(KP_GAME_DIR) + "/");
  TScreenShot Shot;
  CheckShown(
      H, H->SkinImage, [H] { H->Execute(); }, Shot);
  EXPECT_EQ(H->Caption(), "Kelporan Help");
  // The page: many pixels that differ from the page's most common colour (its ground), in
  // every part of the view from top to bottom.
  TRect V = H->HtmlView->BoundsRect();
  std::map<TColor, int> Count;
  for (int Y = V.Top; Y < V.Bottom; ++Y)
    for (int X = V.Left; X < V.Right; ++X) ++Count[Shot.At(H->Left() + X, H->Top() + Y)];
  TColor Ground = std::max_element(Count.begin(), Count.end(), [](auto& A, auto& B) {
                    return A.second < B.second;
                  })->first;
  const int Bands = 4, BandHeight = (V.Bottom - V.Top) / Bands;
  for (int Band = 0; Band < Bands; ++Band) {
    int Ink = 0;
    for (int Y = V.Top + Band * BandHeight; Y < V.Top + (Band + 1) * BandHeight; ++Y)
      for (int X = V.Left; X < V.Right; ++X) Ink += Shot.At(H->Left() + X, H->Top() + Y) != Ground;
    EXPECT_GT(Ink, 300) << "band " << Band << " of the page shows nothing";
  }
}
