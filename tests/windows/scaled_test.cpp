// A shaped dialog at 2x and 3x under the dummy driver: presses on the screen's pixels reach
// the control under the magnified pixel; a transparent pixel of a shaped button is the
// window's surface, which drags.
#include <gtest/gtest.h>

#include "scaledscene.h"
#include "vcltestutil.h"

namespace {

TEST(ScaledShapeForm, PressesFollowTheMagnifiedOutline) {
  for (int K : {2, 3}) {
    SCOPED_TRACE("factor " + std::to_string(K));
    Application->SetScale(K);
    scaled::TScene S;
    S.Form->Show();
    Application->ProcessMessages();
    TForm* F = S.Form.get();
    // The middle of the button's disc, at a screen pixel that without the factor would lie
    // far off the button.
    const int Cx = (scaled::BX + 10) * K + K - 1, Cy = (scaled::BY + 10) * K;
    PushClick(F, Cx, Cy);
    Application->ProcessMessages();
    EXPECT_EQ(S.Clicks, 1);
    EXPECT_EQ(F->HitTest(Cx / K, Cy / K), SDL_HITTEST_NORMAL) << "the button answers for itself";
    // The button's top-left corner is transparent: the window's own surface, dragged there.
    const int Tx = scaled::BX * K + K - 1, Ty = scaled::BY * K + 1;
    ASSERT_FALSE(scaled::ButtonOpaque(0, 0));
    EXPECT_EQ(F->HitTest(Tx / K, Ty / K), SDL_HITTEST_DRAGGABLE);
    PushClick(F, Tx, Ty);
    Application->ProcessMessages();
    EXPECT_EQ(S.Clicks, 1) << "no click on a transparent pixel";
    // Outside the skin's outline (its rounded corner) nothing answers.
    EXPECT_EQ(F->HitTest(1, 1), SDL_HITTEST_NORMAL);
    EXPECT_EQ(F->HitTest(20, 50), SDL_HITTEST_DRAGGABLE);
    // The window's picture is the form's, magnified.
    SDL_Surface* Screen = SDL_GetWindowSurface(F->Window());
    ASSERT_EQ(Screen->w, scaled::W * K);
    auto At = [Screen](int X, int Y) {
      return PixelToColor(static_cast<const std::uint32_t*>(Screen->pixels)[Y * Screen->pitch / 4 + X]);
    };
    EXPECT_EQ(At(Cx, Cy), clBlue);
    EXPECT_EQ(At((scaled::BX + 10) * K - 1, (scaled::BY + 10) * K + K - 1),
              FormPixel(F, scaled::BX + 9, scaled::BY + 10));
  }
  Application->SetScale(1);
}

}  // namespace
