// Forms painting their controls: pictures, labels, shown surfaces, region clipping and
// window shapes; cursors and hints.
#include <gtest/gtest.h>

#include <memory>

#include "vcltestutil.h"

namespace {

// A windowed control that paints itself in one colour.
class TPlain : public TCustomControl {
 public:
  // The form is both the owner, through the base constructor, and the parent the control is shown
  // in. The tests therefore create a TPlain with new and never delete it themselves.
  TPlain(TForm* Form, TColor Fill) : TCustomControl(Form), FFill(Fill) { SetParent(Form); }
  void Paint() override {
    // FillRect paints with the brush, so the colour is set again at each paint and does not depend
    // on what was drawn on the canvas before.
    Canvas()->Brush.Color = FFill;
    Canvas()->FillRect(ClientRect());
  }

 private:
  TColor FFill;
};

// Size and colour are set before Show, so the first paint already has them. Navy is the background
// that the tests expect wherever no control has painted. The messages are not run here; a test
// calls ProcessMessages before it looks at pixels.
std::unique_ptr<TForm> ShownForm(int W, int H) {
  std::unique_ptr<TForm> F(NewForm<TForm>(nullptr));
  F->SetClientSize(W, H);
  F->SetColor(clNavy);
  F->Show();
  return F;
}

TColor WindowPixel(TForm* F, int X, int Y) {
  // Fetched anew on each call, because SDL drops a window's surface when the window is resized and
  // a kept pointer would go stale.
  SDL_Surface* S = SDL_GetWindowSurface(F->Window());
  // The pitch counts bytes, so the row is found through a byte pointer and only then is X counted
  // in whole pixels. This needs a format of four bytes a pixel, and X and Y inside the window.
  Uint32 P = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(S->pixels) + Y * S->pitch)[X];
  Uint8 R, G, B;
  SDL_GetRGB(P, S->format, &R, &G, &B);
  return RGBColor(R, G, B);
}

}  // namespace

TEST(Painting, ImageCanvasMakesABitmapAndRepaintsOnChange) {
  auto F = ShownForm(60, 40);
  TImage* Img = new TImage(F.get());
  Img->SetParent(F.get());
  Img->SetBounds(10, 5, 20, 10);
  EXPECT_FALSE(Img->Picture()->HasGraphic());
  // Asking for the canvas of an image without a picture creates a bitmap of the control's size, so
  // SetBounds has to come first.
  TCanvas* C = Img->Canvas();
  EXPECT_EQ(Img->Picture()->Width(), 20);
  EXPECT_EQ(Img->Picture()->Height(), 10);
  C->Brush.Color = clRed;
  C->FillRect(Rect(0, 0, 20, 10));
  Application->ProcessMessages();
  // At (10, 5) with a size of 20 x 10 the image covers columns 10 to 29 and rows 5 to 14: the
  // first two points are its opposite corners, and column 30 is the first one beside it.
  EXPECT_EQ(FormPixel(F.get(), 10, 5), clRed);
  EXPECT_EQ(FormPixel(F.get(), 29, 14), clRed);
  EXPECT_EQ(FormPixel(F.get(), 30, 5), clNavy);
  EXPECT_EQ(WindowPixel(F.get(), 10, 5), clRed);  // on the screen too
  // A later drawing shows without any call but the loop's.
  C->SetPixels(3, 3, clLime);
  Application->ProcessMessages();
  // Point (3, 3) of the picture lies at 10 + 3, 5 + 3 on the form.
  EXPECT_EQ(FormPixel(F.get(), 13, 8), clLime);
  // Hiding takes effect at once.
  Img->Hide();
  Application->ProcessMessages();
  EXPECT_EQ(FormPixel(F.get(), 10, 5), clNavy);
}

TEST(Painting, WindowedControlsLieAboveGraphicOnesAndRegionsClip) {
  auto F = ShownForm(60, 40);
  TPlain* Button = new TPlain(F.get(), clYellow);
  Button->SetBounds(0, 0, 20, 20);
  // The region is in the control's own coordinates and leaves out its right edge: columns 0 to 9
  // of the 20 remain, so (5, 5) is inside and (15, 5) is not.
  Button->SetWindowRgn(TRegion::CreateRect(0, 0, 10, 20), true);
  TImage* Img = new TImage(F.get());  // made later, but a plain control stays beneath
  Img->SetParent(F.get());
  Img->SetBounds(0, 0, 60, 40);
  Img->Canvas()->Brush.Color = clGreen;
  Img->Canvas()->FillRect(Rect(0, 0, 60, 40));
  Application->ProcessMessages();
  EXPECT_EQ(FormPixel(F.get(), 5, 5), clYellow);
  EXPECT_EQ(FormPixel(F.get(), 15, 5), clGreen);  // outside the region: what lies beneath
  EXPECT_EQ(FormPixel(F.get(), 40, 30), clGreen);
}

TEST(Painting, SurfaceViewShowsEachPresentedFrameAtItsPlace) {
  auto F = ShownForm(40, 40);
  TSurfaceView* View = new TSurfaceView(F.get());
  View->SetParent(F.get());
  View->SetBounds(8, 6, 10, 12);
  Application->ProcessMessages();
  EXPECT_EQ(FormPixel(F.get(), 8, 6), clBlack);  // nothing presented yet
  SurfacePtr Back(SDL_CreateRGBSurfaceWithFormat(0, 10, 12, 32, SDL_PIXELFORMAT_RGB888));
  SDL_FillRect(Back.get(), nullptr, SDL_MapRGB(Back->format, 0, 0, 255));
  // No messages are run between this call and the checks: presenting has to reach the form's
  // picture and the window by itself.
  View->Present(Back.get());
  EXPECT_EQ(FormPixel(F.get(), 8, 6), clBlue);
  // The view covers columns 8 to 17 and rows 6 to 17, so this is its last pixel and column 18
  // belongs to the form again.
  EXPECT_EQ(WindowPixel(F.get(), 17, 17), clBlue);
  EXPECT_EQ(WindowPixel(F.get(), 18, 6), clNavy);
  // A repaint of the form shows the last frame again.
  SDL_FillRect(Back.get(), nullptr, 0);
  F->Invalidate();
  Application->ProcessMessages();
  // Back is black by now, so the blue can only come from pixels the view kept for itself when the
  // frame was presented.
  EXPECT_EQ(FormPixel(F.get(), 8, 6), clBlue);
}

TEST(Painting, DrawingOnAControlOutsidePaintReachesTheScreen) {
  auto F = ShownForm(40, 40);
  TCustomControl* C = new TCustomControl(F.get());
  C->SetParent(F.get());
  C->SetBounds(10, 10, 10, 10);
  // Gets the control's first paint out of the way; coming later, it would cover the drawing below.
  Application->ProcessMessages();
  C->Canvas()->Brush.Color = clLime;
  C->Canvas()->FillRect(Rect(-5, -5, 30, 30));  // clipped to the control
  Application->ProcessMessages();
  EXPECT_EQ(WindowPixel(F.get(), 10, 10), clLime);
  EXPECT_EQ(WindowPixel(F.get(), 19, 19), clLime);
  EXPECT_EQ(WindowPixel(F.get(), 20, 20), clNavy);
  // Its next paint draws it as it is again.
  C->Repaint();
  // clBtnFace names a system colour, not an RGB value, so it is translated before it is compared
  // with a pixel.
  EXPECT_EQ(WindowPixel(F.get(), 10, 10), ColorToRGB(clBtnFace));
}

TEST(Painting, LabelSizesToItsLines) {
  auto F = ShownForm(300, 100);
  TLabel* L = new TLabel(F.get());
  L->SetParent(F.get());
  L->SetTransparent(true);
  L->Font().SetName("Arial");
  // A negative height gives the size of the em in pixels, without the extra leading of the line.
  L->Font().SetHeight(-13);
  L->SetCaption("Are you sure want to reset");
  Application->ProcessMessages();
  int OneLineW = L->Width(), LineH = L->Height();
  EXPECT_GT(OneLineW, 100);
  L->SetCaption("Are you sure want to reset\r\nthe game?");
  // The pair \r\n counts as one break. Taken as two, it would add an empty line and make the label
  // three lines high.
  EXPECT_EQ(L->Height(), 2 * LineH);
  // The widest line sets the width, and the second line is shorter than the first.
  EXPECT_EQ(L->Width(), OneLineW);
}

// Wrapping measured one pixel a byte, so that widths are counts of characters.
TEST(Wrapping, LinesBreakAtSpacesAndLongWordsAtTheirSeparators) {
  const auto Bytes = [](const std::string& S) { return static_cast<int>(S.size()); };
  using L = std::vector<std::string>;
  // Worked example for the separators, at width 10: "x /tmp/" takes 7, and "folder/" would make it
  // 14, so the line ends after the slash. "folder/" takes 7 again, and "file" would make it 11, so
  // that goes on a third line. In the UTF-8 case each character counts 2, so two of them need 4
  // and only one fits into 3.
  const struct {
    const char* What;
    std::string Text;
    int Width;
    L Lines;
  } Cases[] = {
      {"fits", "one two", 7, L{"one two"}},
      {"at a space, the space dropped", "one two three", 8, L{"one two", "three"}},
      {"line breaks kept, an empty paragraph too", "ab\r\n\ncd", 5, L{"ab", "", "cd"}},
      {"spaces at a break dropped, an indent kept", "  ab   cd", 5, L{"  ab", "cd"}},
      {"a long word after its separator", "x /tmp/folder/file", 10, L{"x /tmp/", "folder/", "file"}},
      {"a long word with no separator between characters", "abcdefgh", 3, L{"abc", "def", "gh"}},
      {"a UTF-8 character is never split", "\xC3\xA9\xC3\xA9\xC3\xA9", 3,
       L{"\xC3\xA9", "\xC3\xA9", "\xC3\xA9"}},
      {"a character wider than the line still shows", "\xE2\x82\xAC", 1, L{"\xE2\x82\xAC"}},
  };
  // The measuring function is passed in, so the wrapping is tested without a font, and What names
  // the case that failed.
  for (const auto& C : Cases) EXPECT_EQ(WrapLines(C.Text, C.Width, Bytes), C.Lines) << C.What;
}

TEST(Painting, AWrappingLabelKeepsItsWidthAndGrowsDown) {
  auto F = ShownForm(300, 200);
  TLabel* L = new TLabel(F.get());
  L->SetParent(F.get());
  L->Font().SetName("Arial");
  L->Font().SetHeight(-13);
  L->SetCaption("One");
  // Taken while the caption is one short word, this is the height of a single line, the unit for
  // the check below.
  const int LineH = L->Height();
  L->SetBounds(10, 10, 120, LineH);
  // Wrapping goes on before the long caption is set; without it the label would size itself to the
  // text on one line and lose the width of 120.
  L->SetWordWrap(true);
  L->SetCaption("The replay cannot be played: the recording ends at frame 12345");
  EXPECT_EQ(L->Width(), 120);
  const std::vector<std::string> Lines = L->Lines();
  // Stops here if the text did not wrap into at least three lines, since the height check would
  // then prove little.
  ASSERT_GT(Lines.size(), 2u);
  EXPECT_EQ(L->Height(), LineH * static_cast<int>(Lines.size()));
  TCanvas Measure;
  // The canvas has no bitmap and serves only to measure; it needs the label's font to get the same
  // widths as the wrapping.
  Measure.Font = L->Font();
  for (const std::string& Line : Lines) EXPECT_LE(Measure.TextWidth(Line), 120) << Line;
}

TEST(Painting, FormShapeFollowsTheRegionWhereTheDriverCanShape) {
  auto F = ShownForm(30, 30);
  auto Rgn = TRegion::CreateRect(5, 5, 25, 25);
  // The region is moved into the form, so Rgn must not be used after this line.
  F->SetWindowRgn(std::move(Rgn), true);
  // The dummy driver cannot shape: the window stays rectangular, the rest still works.
  EXPECT_FALSE(F->Shaped());
  EXPECT_TRUE(F->ContainsPoint(10, 10));
  EXPECT_FALSE(F->ContainsPoint(1, 1));
  int Presses = 0;
  F->OnMouseDown = [&](TObject*, TMouseButton, TShiftState, int, int) { ++Presses; };
  PushClick(F.get(), 1, 1);  // outside the shape: not the form
  PushClick(F.get(), 10, 10);
  Application->ProcessMessages();
  // Both clicks were queued, but (1, 1) lies outside the region's 5 to 24, so only the second
  // reaches the handler.
  EXPECT_EQ(Presses, 1);
}

TEST(Cursors, MonochromeBitsFromAPicture) {
  // Row 0: key (magenta), black, white, grey-dark; row 1: white, key, key, black.
  TBitmap B(9, 2);
  TCanvas* C = B.Canvas();
  C->Brush.Color = clFuchsia;
  C->FillRect(Rect(0, 0, 9, 2));
  C->SetPixels(1, 0, clBlack);
  C->SetPixels(2, 0, clWhite);
  C->SetPixels(3, 0, RGBColor(60, 60, 60));
  C->SetPixels(8, 0, clBlack);
  C->SetPixels(0, 1, clWhite);
  C->SetPixels(3, 1, clBlack);
  std::vector<Uint8> Data, Mask;
  MonochromeCursorBits(B, Data, Mask);
  ASSERT_EQ(Data.size(), 4u);  // two bytes a row for nine pixels
  // The leftmost pixel is the highest bit. In row 0 black at column 1 (0x40) and dark grey at
  // column 3 (0x10) make 0x50, and column 8 opens the second byte with 0x80. White sets no data
  // bit.
  EXPECT_EQ(Data, (std::vector<Uint8>{0x50, 0x80, 0x10, 0x00}));
  // The mask has a bit for each pixel that is not magenta: columns 1 to 3 of row 0 give 0x70,
  // columns 0 and 3 of row 1 give 0x90. White at the bottom left is not taken for the key.
  EXPECT_EQ(Mask, (std::vector<Uint8>{0x70, 0x80, 0x90, 0x00}));
}

TEST(Cursors, ControlCursorShowsOverItAndChangesAtOnce) {
  auto F = ShownForm(60, 40);
  TPlain* Button = new TPlain(F.get(), clYellow);
  Button->SetBounds(0, 0, 20, 20);
  Button->SetCursor(crHandPoint);
  PushMotion(F.get(), 5, 5);
  Application->ProcessMessages();
  EXPECT_EQ(Screen->CurrentCursor(), crHandPoint);
  Button->SetCursor(1);
  // No message is run after SetCursor: with the pointer resting on the control, the new cursor has
  // to show at once.
  EXPECT_EQ(Screen->CurrentCursor(), 1);
  PushMotion(F.get(), 40, 30);
  Application->ProcessMessages();
  EXPECT_EQ(Screen->CurrentCursor(), crDefault);
}

TEST(Hints, ToolTipAppearsAfterThePauseAndGoesOnLeaving) {
  auto F = ShownForm(100, 60);
  // Set on the form alone; the button shows its hint by following its parent.
  F->SetShowHint(true);
  TPlain* Button = new TPlain(F.get(), clYellow);
  Button->SetBounds(0, 0, 20, 20);
  // The part before the bar is the tool tip; the longer text after it must not appear there.
  Button->SetHint("Help (F1)|Shows the help page");
  TPlain* Other = new TPlain(F.get(), clRed);
  Other->SetBounds(40, 0, 20, 20);
  // Long enough that a stall of the loaded test machine does not outlast it before the
  // first check.
  Application->HintPause = 150;
  PushMotion(F.get(), 5, 5);
  Application->ProcessMessages();
  EXPECT_FALSE(Application->HintShowing());  // not before the pause
  Uint32 Start = SDL_GetTicks();
  // Ends after two seconds at the latest, so a hint that never comes fails the test and does not
  // hang it. SDL_TICKS_PASSED also holds when the 32-bit tick counter wraps round.
  while (!Application->HintShowing() && !SDL_TICKS_PASSED(SDL_GetTicks(), Start + 2000))
    Application->HandleMessage();
  ASSERT_TRUE(Application->HintShowing());
  EXPECT_EQ(Application->HintText(), "Help (F1)");
  ASSERT_NE(Application->HintWindow(), nullptr);
  EXPECT_TRUE(SDL_GetWindowFlags(Application->HintWindow()) & SDL_WINDOW_SHOWN);
  PushMotion(F.get(), 45, 5);  // a control without a hint
  Application->ProcessMessages();
  EXPECT_FALSE(Application->HintShowing());
  // A press cancels a pending hint; it stays away while the pointer rests.
  PushMotion(F.get(), 5, 5);
  PushButton(F.get(), true, 5, 5);
  PushButton(F.get(), false, 5, 5);
  Application->ProcessMessages();
  Start = SDL_GetTicks();
  // Runs its full time, because it has to show that something does not happen: 400 ms is well over
  // twice the pause of 150.
  while (!SDL_TICKS_PASSED(SDL_GetTicks(), Start + 400)) {
    SDL_Delay(5);
    Application->ProcessMessages();
  }
  EXPECT_FALSE(Application->HintShowing());
  // Application is shared with the other tests, so the short pause must not stay behind.
  Application->HintPause = 500;
}
