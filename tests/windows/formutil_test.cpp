// Shaped windows and bitmap buttons: regions from pictures, button slicing and states,
// shaped forms.
#include "formutil.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "skinpicture.h"
#include "vcltestutil.h"

namespace {

using Mask = std::vector<std::uint8_t>;

// Written in the ARGB8888 layout used below: alpha FF, red FF, green 00, blue FF. It is the same
// colour as RGBColor(255, 0, 255), which the tests pass as the key.
constexpr std::uint32_t Magenta = 0xFFFF00FF;

// A picture from rows of characters: '.' magenta (the key), 'm' magenta with another alpha
// (still the key: only red, green and blue count), any other letter an opaque colour.
SurfacePtr Picture(const std::vector<std::string>& Rows) {
  // The first row sets the width, and the loop below reads that many characters from each later
  // row, so the rows must be equally long. An empty list gives a 0 x 0 request.
  int W = Rows.empty() ? 0 : static_cast<int>(Rows[0].size()), H = static_cast<int>(Rows.size());
  SurfacePtr S(SDL_CreateRGBSurfaceWithFormat(0, W, H, 32, SDL_PIXELFORMAT_ARGB8888));
  for (int Y = 0; Y < H; ++Y) {
    // The pitch counts bytes, not pixels, so the row offset is added to a byte pointer before the
    // cast to 32-bit pixels.
    auto* Row = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(S->pixels) + Y * S->pitch);
    for (int X = 0; X < W; ++X) {
      char C = Rows[Y][X];
      // Multiplying the character code spreads it over the colour bytes, so different letters give
      // different colours. For 'a' (0x61) the product is 0x61C323 and the stored pixel 0xFF61C323.
      Row[X] = C == '.'   ? Magenta
               : C == 'm' ? 0x00FF00FF
                          : 0xFF000000u | (std::uint32_t(C) * 0x010203u & 0xFFFFFF);
    }
  }
  return S;
}

// The expected counterpart of TRegion::Mask: one byte per pixel, row after row, 1 for opaque and 0
// for both key characters. Pixel (X, Y) is at Y * width + X.
Mask MaskOf(const std::vector<std::string>& Rows) {
  Mask M;
  for (const auto& R : Rows)
    for (char C : R) M.push_back(C == '.' || C == 'm' ? 0 : 1);
  return M;
}

// ---- RegionFromBitmap --------------------------------------------------------------------

TEST(RegionFromBitmap, OpaquePixelsByKeyColour) {
  // The rectangles in Want exclude their right and bottom edges: {0, 1, 5, 2} covers columns 0 to
  // 4 of row 1 and nothing of row 2.
  struct Case {
    const char* Name;
    std::vector<std::string> Rows;
    std::vector<TRect> Want;
  };
  // The letters within a run differ on purpose: "abcde" must still give one run, since a run ends
  // at a key pixel and not at a change of colour. A row of key pixels adds no rectangle.
  const Case Cases[] = {
      {"a fully opaque row is one rectangle as wide as the picture",
       {".....", "abcde", ".a.b."},
       {{0, 1, 5, 2}, {1, 2, 2, 3}, {3, 2, 4, 3}}},
      {"key-coloured pixels inside the drawing are holes",
       {"aaaaa", "aa.aa", "aaaaa"},
       {{0, 0, 5, 1}, {0, 1, 2, 2}, {3, 1, 5, 2}, {0, 2, 5, 3}}},
      {"only red, green and blue are compared", {"m.a", "a.m"}, {{2, 0, 3, 1}, {0, 1, 1, 2}}},
      {"stacked equal runs form one rectangle", {".ab.", ".cd."}, {{1, 0, 3, 2}}},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    // The temporary picture is gone when this statement ends, so the checks below also need a
    // region that does not depend on its pixels.
    auto Rgn = RegionFromSurface(Picture(C.Rows).get(), RGBColor(255, 0, 255));
    ASSERT_NE(Rgn, nullptr);
    EXPECT_EQ(Rgn->Rects(), C.Want);
    // The rectangle list checks how the region is divided up; the mask checks the same result
    // pixel by pixel, independently of that division.
    EXPECT_EQ(Rgn->Mask(static_cast<int>(C.Rows[0].size()), static_cast<int>(C.Rows.size())), MaskOf(C.Rows));
  }
}

// Two results must be kept apart: a null pointer when there is no picture to read, and an existing
// but empty region when the picture has no opaque pixel.
TEST(RegionFromBitmap, AbsentEmptyAndFullyTransparentPictures) {
  EXPECT_EQ(RegionFromBitmap(nullptr, clBlack), nullptr);
  TBitmap Empty;
  EXPECT_EQ(RegionFromBitmap(&Empty, clBlack), nullptr) << "an empty picture has no 32-bit copy";

  TBitmap AllKey(7, 3);
  AllKey.Canvas()->Brush.Color = clFuchsia;
  AllKey.Canvas()->FillRect(Rect(0, 0, 7, 3));
  // The key is read back from the filled picture, so it equals the stored colour.
  auto Rgn = RegionFromBitmap(&AllKey, AllKey.Canvas()->Pixels(0, 0));
  ASSERT_NE(Rgn, nullptr) << "no opaque pixel is an empty region, not none";
  EXPECT_TRUE(Rgn->IsEmpty());
}

// A picture of many runs is collected in several batches; their union must be exactly the
// region of all runs at once, and a 24-bit picture reads the same as its 32-bit original.
TEST(RegionFromBitmap, ManyRunsInSeveralBatches) {
  // Stripes of 2 opaque and 1 key pixel: 42 runs a row, 3780 runs in all; a batch of 2000
  // ends inside a row, so that row's runs come in two batches.
  const int W = 125, H = 90;
  std::vector<std::string> Rows(H, std::string(W, '.'));
  std::vector<TRect> Runs;
  for (int Y = 0; Y < H; ++Y)
    for (int X = (Y % 3); X + 1 < W; X += 3) {
      // The starting column moves by one from row to row, so neighbouring rows have different runs
      // that cannot merge into taller rectangles. Rows starting at column 0 hold 42 runs, those
      // starting at 1 or 2 hold 41.
      Rows[Y][X] = Rows[Y][X + 1] = 'a';
      Runs.push_back(TRect{X, Y, X + 2, Y + 1});
    }
  // Keeps the test meaningful if W or H is changed: with 2000 runs or fewer, a single batch would
  // be enough and the joining of batches would go untested.
  ASSERT_GT(Runs.size(), 2000u);
  SurfacePtr Pic = Picture(Rows);
  auto Rgn = RegionFromSurface(Pic.get(), RGBColor(255, 0, 255));
  ASSERT_NE(Rgn, nullptr);
  // The reference region is made in one call from the runs noted while drawing, so it does not
  // pass through the scan or the batches being tested.
  auto Whole = TRegion::FromRects(TRect{0, 0, W, H}, Runs.data(), static_cast<int>(Runs.size()));
  EXPECT_EQ(Rgn->Rects(), Whole->Rects());
  EXPECT_EQ(Rgn->Mask(W, H), MaskOf(Rows));

  // At three bytes a pixel, a row has 375 bytes of colour and no alpha, so it cannot be read as
  // 32-bit words the way the original can. The outline must come out the same.
  SurfacePtr Pic24(SDL_ConvertSurfaceFormat(Pic.get(), SDL_PIXELFORMAT_BGR24, 0));
  auto Rgn24 = RegionFromSurface(Pic24.get(), RGBColor(255, 0, 255));
  ASSERT_NE(Rgn24, nullptr);
  EXPECT_EQ(Rgn24->Rects(), Rgn->Rects());
}

TEST(RegionFromBitmap, SkinOutline) {
  TBitmap Skin;
  Skin.LoadFromSurface(skin::MakeSurface());
  auto Rgn = RegionFromBitmap(&Skin, Skin.Canvas()->Pixels(0, 0));
  ASSERT_NE(Rgn, nullptr);
  Mask Got = Rgn->Mask(skin::Width, skin::Height);
  // The assertion stops at the first wrong pixel and prints its position, instead of reporting
  // thousands of failures when the outline is shifted.
  for (int Y = 0; Y < skin::Height; ++Y)
    for (int X = 0; X < skin::Width; ++X)
      ASSERT_EQ(Got[Y * skin::Width + X], skin::Opaque(X, Y) ? 1 : 0) << X << "," << Y;
  // Right and bottom are exclusive, so the last opaque column is skin::Width - 5 and the last
  // opaque row skin::Height - 5.
  EXPECT_EQ(Rgn->Bounds(), (TRect{2, 2, skin::Width - 4, skin::Height - 4}));
}

// ---- Glyphs ------------------------------------------------------------------------------

// A glyph whose pixel colour tells the column it came from.
std::unique_ptr<TBitmap> ColumnGlyph(int W, int H) {
  auto B = std::make_unique<TBitmap>(W, H);
  // Red holds the low byte of the column and green the high byte, so columns above 255 would still
  // differ. Column 168 becomes (168, 0, 7).
  for (int X = 0; X < W; ++X)
    for (int Y = 0; Y < H; ++Y) B->Canvas()->SetPixels(X, Y, RGBColor(X & 0xFF, X >> 8, 7));
  return B;
}

// ---- SliceGlyph ----------------------------------------------------------------------------

TEST(ShapeButton, NewButton) {
  // The button is created with the form as its owner, and the test does not delete it itself. The
  // same pattern is used by the tests that follow.
  std::unique_ptr<TForm> F(NewForm<TForm>(nullptr));
  auto* B = new TShapeButton(F.get());
  B->SetParent(F.get());
  EXPECT_EQ(B->Width(), 40);
  EXPECT_EQ(B->Height(), 40);
  EXPECT_TRUE(B->Enabled());
  EXPECT_TRUE(B->ShapeButton());
  EXPECT_TRUE(B->ParentColor());
  EXPECT_TRUE(B->Glyph()->Empty());
  EXPECT_FALSE(B->Pressed());
  EXPECT_FALSE(B->Hover());
}

TEST(ShapeButton, SlicesGlyphIntoThreeFrames) {
  struct Case {
    int GlyphW, GlyphH, FrameW;
  };
  // The frame width is the glyph width divided by three, rounded down: 40 / 3 gives 13, so the
  // frames cover columns 0 to 38 and column 39 belongs to none of them.
  for (Case C : {Case{252, 36, 84}, Case{40, 10, 13}, Case{39, 14, 13}}) {
    SCOPED_TRACE(std::to_string(C.GlyphW) + " x " + std::to_string(C.GlyphH));
    std::unique_ptr<TForm> F(NewForm<TForm>(nullptr));
    auto* B = new TShapeButton(F.get());
    B->SetParent(F.get());
    // With shaping off, the window region must be the whole frame rectangle, whatever colours the
    // glyph has. The last check of the loop relies on this.
    B->SetShapeButton(false);
    auto Glyph = ColumnGlyph(C.GlyphW, C.GlyphH);
    B->SetGlyph(Glyph.get());
    EXPECT_NE(B->Glyph(), Glyph.get()) << "the button keeps its own copy";
    EXPECT_EQ(B->Glyph()->Width(), C.GlyphW);
    EXPECT_EQ(B->Width(), C.FrameW);
    EXPECT_EQ(B->Height(), C.GlyphH);
    for (int I = 1; I <= 3; ++I) {
      const TBitmap* Fr = B->Frame(I);
      ASSERT_EQ(Fr->Width(), C.FrameW);
      ASSERT_EQ(Fr->Height(), C.GlyphH);
      // Just the first row is read, so the pixels can be indexed without taking the pitch into
      // account.
      auto* Px = static_cast<const std::uint32_t*>(Fr->Surface()->pixels);
      int FirstColumn = (I - 1) * C.FrameW;
      EXPECT_EQ(PixelToColor(Px[0]), RGBColor(FirstColumn & 0xFF, FirstColumn >> 8, 7)) << "frame " << I;
      // Green is fixed at 0 because the highest column tested is 251. A case with frames reaching
      // past column 255 would need the high byte here, as in the line above.
      EXPECT_EQ(PixelToColor(Px[C.FrameW - 1]), RGBColor((FirstColumn + C.FrameW - 1) & 0xFF, 0, 7));
    }
    ASSERT_NE(B->WindowRgn(), nullptr);
    EXPECT_EQ(B->WindowRgn()->Rects(), (std::vector<TRect>{{0, 0, C.FrameW, C.GlyphH}}));
  }
}

TEST(ShapeButton, GlyphLoadedInPlaceIsSliced) {
  std::unique_ptr<TForm> F(NewForm<TForm>(nullptr));
  auto* B = new TShapeButton(F.get());
  B->SetParent(F.get());
  // The glyph is changed through the button's own bitmap, without SetGlyph. The button must notice
  // the change itself, slice 66 columns into frames of 22 and resize.
  B->Glyph()->LoadFromSurface(
      SurfacePtr(SDL_CreateRGBSurfaceWithFormat(0, 66, 23, 32, SDL_PIXELFORMAT_ARGB8888)));
  EXPECT_EQ(B->Width(), 22);
  EXPECT_EQ(B->Height(), 23);
  EXPECT_EQ(B->Frame(3)->Width(), 22);
}

// Clearing the glyph: a 40 x 40 rectangle that draws nothing, also for a shaped button and
// also after a later size change.
TEST(ShapeButton, ClearedGlyphIsAnUndrawnRectangle) {
  std::unique_ptr<TForm> F(NewForm<TForm>(nullptr));
  F->SetClientSize(100, 80);
  F->SetColor(clNavy);
  auto* B = new TShapeButton(F.get());
  B->SetParent(F.get());
  B->SetLeft(10);
  ASSERT_TRUE(B->ShapeButton());
  std::vector<std::string> Disc{"..aa..", ".aaaa.", "aaaaaa", ".aaaa.", "..aa.."};
  // Repeating each row three times turns the 6 x 5 disc into an 18 x 5 glyph with three equal
  // frames.
  for (auto& R : Disc) R = R + R + R;
  TBitmap Glyph;
  Glyph.LoadFromSurface(Picture(Disc));
  B->SetGlyph(&Glyph);
  // These two checks prove that the button really was small and shaped before the glyph is
  // cleared; otherwise the later checks could pass on a button that had not changed.
  ASSERT_EQ(B->Width(), 6);
  ASSERT_FALSE(B->ContainsPoint(0, 0)) << "shaped to frame 1";

  B->SetGlyph(nullptr);
  EXPECT_TRUE(B->Glyph()->Empty());
  EXPECT_TRUE(B->Frame(1)->Empty());
  EXPECT_EQ(B->Width(), 40);
  EXPECT_EQ(B->Height(), 40);
  ASSERT_NE(B->WindowRgn(), nullptr);
  EXPECT_EQ(B->WindowRgn()->Rects(), (std::vector<TRect>{{0, 0, 40, 40}}));
  F->Show();
  Application->ProcessMessages();
  EXPECT_EQ(FormPixel(F.get(), 10, 0), clNavy) << "an empty button draws nothing";
  // The button starts at form column 10 and is 40 x 40, so this is its last pixel, diagonally
  // opposite the one checked above.
  EXPECT_EQ(FormPixel(F.get(), 49, 39), clNavy);

  B->SetBounds(10, 0, 30, 20);
  // Points are relative to the button, so (29, 19) is the last pixel of the new 30 x 20 size. Both
  // corners would fail if the disc's outline came back on resizing.
  EXPECT_TRUE(B->ContainsPoint(0, 0));
  EXPECT_TRUE(B->ContainsPoint(29, 19));
}

TEST(ShapeButton, ShapeFollowsShapeButtonAndSize) {
  std::unique_ptr<TForm> F(NewForm<TForm>(nullptr));
  auto* B = new TShapeButton(F.get());
  B->SetParent(F.get());
  // Three frames of four columns. Frame 1 is ".aa." above "aaaa", which gives the run 1 to 3 in
  // row 0 and the full width in row 1.
  std::vector<std::string> Rows{".aa.bbbbcccc", "aaaabbbbcccc"};
  TBitmap Glyph;
  Glyph.LoadFromSurface(Picture(Rows));
  B->SetGlyph(&Glyph);
  EXPECT_EQ(B->WindowRgn()->Rects(), (std::vector<TRect>{{1, 0, 3, 1}, {0, 1, 4, 2}}));
  B->SetShapeButton(false);
  EXPECT_EQ(B->WindowRgn()->Rects(), (std::vector<TRect>{{0, 0, 4, 2}}));
  // Without shaping the region follows the bounds. Shaping again must bring back the outline in
  // glyph pixels, not stretched to 9 x 5.
  B->SetBounds(0, 0, 9, 5);
  EXPECT_EQ(B->WindowRgn()->Rects(), (std::vector<TRect>{{0, 0, 9, 5}}));
  B->SetShapeButton(true);
  EXPECT_EQ(B->WindowRgn()->Rects(), (std::vector<TRect>{{1, 0, 3, 1}, {0, 1, 4, 2}}));
}

// ---- Pointer states --------------------------------------------------------------------------

// A shown form with one button at (30, 30): frame 1 is a blue disc on magenta (its corners
// transparent), frames 2 and 3 are full lime and red squares, so pictures clipped to frame
// 1's outline show the form's navy at the corners.
struct TButtonScene {
  static constexpr int BX = 30, BY = 30, Size = 20;
  std::unique_ptr<TForm> Form;
  TShapeButton* Button;
  std::vector<std::string> Log;

  // The handlers set here capture this scene's address, so a scene must stay where it was
  // constructed and must not be copied or moved.
  explicit TButtonScene(bool Shaped) {
    Form.reset(NewForm<TForm>(nullptr));
    Form->SetClientSize(120, 100);
    Form->SetColor(clNavy);
    Button = new TShapeButton(Form.get());
    Button->SetParent(Form.get());
    Button->SetLeft(BX);
    Button->SetTop(BY);
    Button->SetShapeButton(Shaped);
    TBitmap Glyph(3 * Size, Size);
    TCanvas* C = Glyph.Canvas();
    C->Brush.Color = clFuchsia;
    C->FillRect(Rect(0, 0, Size, Size));
    // A disc of radius 9 around (10, 10), as 81 is 9 squared. It covers columns 1 to 19; the
    // corner (0, 0), at squared distance 200, stays fuchsia and so transparent.
    for (int Y = 0; Y < Size; ++Y)
      for (int X = 0; X < Size; ++X)
        if ((X - 10) * (X - 10) + (Y - 10) * (Y - 10) <= 81) C->SetPixels(X, Y, clBlue);
    C->Brush.Color = clLime;
    C->FillRect(Rect(Size, 0, 2 * Size, Size));
    C->Brush.Color = clRed;
    C->FillRect(Rect(2 * Size, 0, 3 * Size, Size));
    Button->SetGlyph(&Glyph);
    // Anything unusual is added to the entry's text. A click must arrive with the right sender and
    // after Pressed has gone back to false, or the entry is no longer plain "click".
    Button->OnClick = [this](TObject* S) {
      Log.push_back(std::string("click") + (S == Button ? "" : " from elsewhere") +
                    (Button->Pressed() ? " while pressed" : ""));
    };
    // The enter event must fire before Hover becomes true, and the leave event while it is still
    // true. The wrong order is logged as "late".
    Button->OnMouseEnter = [this](TObject*) { Log.push_back(Button->Hover() ? "enter late" : "enter"); };
    Button->OnMouseLeave = [this](TObject*) { Log.push_back(Button->Hover() ? "leave" : "leave late"); };
    Form->Show();
    Application->ProcessMessages();
  }

  // Counts exact matches, so a click with one of the added remarks is missing from the number.
  int Clicks() const { return static_cast<int>(std::count(Log.begin(), Log.end(), "click")); }
  // Handles the events; a disabled button follows the pointer one round of the loop later.
  void Settle() {
    Application->ProcessMessages();
    Application->ProcessMessages();
  }
  TColor Centre() { return FormPixel(Form.get(), BX + 10, BY + 10); }
  // The button's top-left pixel: outside the disc, so it tells whether a frame was clipped to the
  // outline.
  TColor Corner() { return FormPixel(Form.get(), BX, BY); }
};

TEST(ShapeButton, PointerStateMachine) {
  // In is the centre of the disc, Corner a transparent pixel within the button's rectangle, and
  // Out a point of the form away from the button.
  enum TAt { In, Corner, Out };
  struct TStep {
    char Kind;  // 'm' move, 'd' press, 'u' release
    TAt At;
  };
  struct Case {
    const char* Name;
    bool Shaped, Enabled;
    std::vector<TStep> Steps;
    bool Pressed, Hover;
    int Clicks;
    TColor Shown;  // the button's centre pixel afterwards
  };
  // A held press outranks the hover: after press and leave, Hover is false but the picture stays
  // red until the release. Outline and rectangle also differ in their roles: hovering and pressing
  // need an opaque pixel, while a release counts as a click anywhere in the rectangle, so
  // releasing on the transparent corner gives one click with Hover false.
  const Case Cases[] = {
      {"enter", false, true, {{'m', In}}, false, true, 0, clLime},
      {"enter and leave", false, true, {{'m', In}, {'m', Out}}, false, false, 0, clBlue},
      {"press", false, true, {{'m', In}, {'d', In}}, true, true, 0, clRed},
      {"press and leave", false, true, {{'m', In}, {'d', In}, {'m', Out}}, true, false, 0, clRed},
      {"press, leave, return",
       false,
       true,
       {{'m', In}, {'d', In}, {'m', Out}, {'m', In}},
       true,
       true,
       0,
       clRed},
      {"release inside", false, true, {{'m', In}, {'d', In}, {'u', In}}, false, true, 1, clLime},
      {"release outside",
       false,
       true,
       {{'m', In}, {'d', In}, {'m', Out}, {'u', Out}},
       false,
       false,
       0,
       clBlue},
      {"leave and release inside after return",
       false,
       true,
       {{'m', In}, {'d', In}, {'m', Out}, {'m', In}, {'u', In}},
       false,
       true,
       1,
       clLime},
      // A disabled button looks like an enabled one: the pointer-over picture, but no press.
      {"disabled: never pressed, never clicks", false, false, {{'m', In}, {'d', In}}, false, true, 0, clLime},
      {"disabled release", false, false, {{'m', In}, {'d', In}, {'u', In}}, false, true, 0, clLime},
      {"disabled: enter and leave", false, false, {{'m', In}, {'m', Out}}, false, false, 0, clBlue},
      {"disabled and shaped: a transparent pixel is not the button",
       true,
       false,
       {{'m', In}, {'m', Corner}},
       false,
       false,
       0,
       clBlue},
      {"shaped: release over a transparent pixel inside the rectangle",
       true,
       true,
       {{'m', In}, {'d', In}, {'m', Corner}, {'u', Corner}},
       false,
       false,
       1,
       clBlue},
      {"shaped: press on a transparent pixel misses the button",
       true,
       true,
       {{'m', Corner}, {'d', Corner}, {'m', In}, {'u', In}},
       false,
       true,
       0,
       clLime},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    // A fresh scene for each case, so no hover, press or log entry carries over from the one
    // before.
    TButtonScene S(C.Shaped);
    S.Button->SetEnabled(C.Enabled);
    Application->ProcessMessages();
    for (const TStep& St : C.Steps) {
      // Out is (110, 90): beyond the button, which ends at 50 in both directions, yet inside the
      // 120 x 100 client area, so the form still receives the event.
      int X = St.At == In ? S.BX + 10 : St.At == Corner ? S.BX : 110;
      int Y = St.At == In ? S.BY + 10 : St.At == Corner ? S.BY : 90;
      if (St.Kind == 'm')
        PushMotion(S.Form.get(), X, Y);
      else
        PushButton(S.Form.get(), St.Kind == 'd', X, Y);
      // Settling after each step makes the button see every position in turn. With the steps
      // handled together, a disabled button, which lags by a round, could miss a short leave and
      // return.
      S.Settle();
    }
    EXPECT_EQ(S.Button->Pressed(), C.Pressed);
    EXPECT_EQ(S.Button->Hover(), C.Hover);
    EXPECT_EQ(S.Clicks(), C.Clicks);
    EXPECT_EQ(S.Centre(), C.Shown);
    // Catches what the final state cannot show: an event fired in the wrong order or from the
    // wrong sender has a longer text and fails here.
    for (const std::string& L : S.Log) EXPECT_TRUE(L == "click" || L == "enter" || L == "leave") << L;
  }
}

TEST(ShapeButton, ShapedButtonClipsEveryFrameToTheNormalOutline) {
  TButtonScene S(true);
  EXPECT_EQ(S.Centre(), clBlue);
  EXPECT_EQ(S.Corner(), clNavy);
  // Frames 2 and 3 have no transparent pixels of their own, so an unclipped frame would show lime
  // or red at the corner instead of the form's navy.
  PushMotion(S.Form.get(), S.BX + 10, S.BY + 10);
  Application->ProcessMessages();
  EXPECT_EQ(S.Centre(), clLime);
  EXPECT_EQ(S.Corner(), clNavy) << "pointer-over picture clipped to frame 1";
  PushButton(S.Form.get(), true, S.BX + 10, S.BY + 10);
  Application->ProcessMessages();
  EXPECT_EQ(S.Centre(), clRed);
  EXPECT_EQ(S.Corner(), clNavy) << "pressed picture clipped to frame 1";

  TButtonScene Square(false);
  EXPECT_EQ(Square.Corner(), clFuchsia) << "an unshaped button shows its whole frame";
}

TEST(ShapeButton, DisablingAPressedButtonReleasesIt) {
  TButtonScene S(false);
  PushMotion(S.Form.get(), S.BX + 10, S.BY + 10);
  PushButton(S.Form.get(), true, S.BX + 10, S.BY + 10);
  Application->ProcessMessages();
  ASSERT_TRUE(S.Button->Pressed());
  // The button is disabled between press and release, so the release reaches a button that no
  // longer accepts clicks. It must still drop the pressed state, or the red picture would stay.
  S.Button->SetEnabled(false);
  PushButton(S.Form.get(), false, S.BX + 10, S.BY + 10);
  S.Settle();
  EXPECT_FALSE(S.Button->Pressed());
  EXPECT_EQ(S.Clicks(), 0);
  EXPECT_EQ(S.Centre(), clLime) << "released, with the pointer still over it";
}

// Disabling and enabling under the pointer neither loses the hover nor repeats the events;
// only the click depends on Enabled.
TEST(ShapeButton, HoverFollowsThePointerWhileDisabled) {
  TButtonScene S(false);
  TForm* F = S.Form.get();
  const int X = S.BX + 10, Y = S.BY + 10;
  PushMotion(F, X, Y);
  S.Settle();
  // No motion follows the disabling, so the hover has to survive on its own, without a new event
  // to restore it.
  S.Button->SetEnabled(false);
  S.Settle();
  EXPECT_TRUE(S.Button->Hover());
  EXPECT_EQ(S.Centre(), clLime);
  PushMotion(F, 110, 90);
  S.Settle();
  EXPECT_FALSE(S.Button->Hover());
  EXPECT_EQ(S.Centre(), clBlue);
  PushMotion(F, X, Y);
  S.Settle();
  EXPECT_EQ(S.Centre(), clLime);
  // The pointer leaving the window ends the hover too.
  PushWindowEvent(F, SDL_WINDOWEVENT_LEAVE);
  S.Settle();
  EXPECT_FALSE(S.Button->Hover());
  PushMotion(F, X, Y);
  S.Settle();
  S.Button->SetEnabled(true);
  S.Settle();
  EXPECT_TRUE(S.Button->Hover());
  PushClick(F, X, Y);
  S.Settle();
  // The entries in order: the first move, the move to (110, 90), the return, the pointer leaving
  // the window, the second return and the click. Disabling and enabling under a resting pointer
  // add none.
  EXPECT_EQ(S.Log, (std::vector<std::string>{"enter", "leave", "enter", "leave", "enter", "click"}));
  EXPECT_EQ(S.Centre(), clLime);

  // Disabled and enabled again as the pointer moves away: the hover ends all the same.
  S.Button->SetEnabled(false);
  // No messages are handled between disabling, this move and enabling. The button is enabled again
  // by the time the move is processed, and the hover must not be left standing.
  PushMotion(F, 110, 90);
  S.Button->SetEnabled(true);
  S.Settle();
  EXPECT_FALSE(S.Button->Hover());
  EXPECT_EQ(S.Centre(), clBlue);
  EXPECT_EQ(S.Log.back(), "leave");
}

TEST(ShapeButton, ClickIsForEnabledButtonsOnly) {
  TButtonScene S(false);
  // Called directly, without pointer events, so the log holds the click alone and no enter or
  // leave.
  S.Button->Click();
  EXPECT_EQ(S.Log, (std::vector<std::string>{"click"}));
  S.Button->SetEnabled(false);
  S.Button->Click();
  EXPECT_EQ(S.Clicks(), 1);
}

// A click handler may free its button (a dialog closing itself, say).
TEST(ShapeButton, HandlerMayFreeTheButton) {
  TButtonScene S(false);
  S.Button->OnClick = [&S](TObject*) {
    // The pointer is copied to a local and the scene's member cleared before the delete, because
    // the delete destroys the closure through which the scene is reached.
    TShapeButton* B = S.Button;
    S.Button = nullptr;
    delete B;  // frees this handler too: nothing of it is touched afterwards
  };
  // Move, press and release are handled in one call, so the button disappears in the middle of
  // event handling and the loop has to carry on without it. The navy centre shows that the form
  // was painted again afterwards.
  PushMotion(S.Form.get(), S.BX + 10, S.BY + 10);
  PushButton(S.Form.get(), true, S.BX + 10, S.BY + 10);
  PushButton(S.Form.get(), false, S.BX + 10, S.BY + 10);
  Application->ProcessMessages();
  EXPECT_EQ(S.Button, nullptr);
  EXPECT_EQ(S.Centre(), clNavy);
}

// ---- Shaped windows --------------------------------------------------------------------------

std::unique_ptr<TBitmap> SkinBitmap(const std::vector<std::string>& Rows) {
  auto B = std::make_unique<TBitmap>();
  B->LoadFromSurface(Picture(Rows));
  return B;
}

// Both shaped form classes must behave alike, so the same checks are compiled once for each.
template <class TFormClass>
void ExpectShapedAndDraggable() {
  std::unique_ptr<TFormClass> F(NewForm<TFormClass>(nullptr));
  F->SetClientSize(6, 4);
  F->SetBorderStyle(bsDialog);
  auto* Pic = new TImage(F.get());  // a picture counts as the window's surface
  Pic->SetParent(F.get());
  Pic->SetBounds(0, 0, 6, 4);
  auto* Button = new TShapeButton(F.get());
  Button->SetParent(F.get());
  // Covers columns 4 and 5 of rows 2 and 3, which are opaque in the skin, so the hit test at (4,
  // 2) is decided by the button and not by the outline.
  Button->SetBounds(4, 2, 2, 2);

  auto First = SkinBitmap({"..aa..", ".aaaa.", "aaaaaa", "aaaaaa"});
  F->SetShape(First.get());
  EXPECT_EQ(F->BorderStyle(), bsNone);
  EXPECT_EQ(F->PriorBorderStyle(), bsDialog);
  ASSERT_NE(F->WindowRgn(), nullptr);
  EXPECT_EQ(F->WindowRgn()->Mask(6, 4), MaskOf({"..aa..", ".aaaa.", "aaaaaa", "aaaaaa"}));

  // A later picture is ignored: the first outline stays, rebuilt from the stored copy.
  First.reset();
  auto Second = SkinBitmap({"aaaaaa", "aaaaaa", "aaaaaa", "aaaaaa"});
  // The style is changed while the form is shaped. The second SetShape must remove the border
  // again but keep bsDialog as the prior style, not replace it with bsSingle.
  F->SetBorderStyle(bsSingle);
  F->SetShape(Second.get());
  EXPECT_EQ(F->BorderStyle(), bsNone);
  EXPECT_EQ(F->PriorBorderStyle(), bsDialog);
  EXPECT_EQ(F->WindowRgn()->Mask(6, 4), MaskOf({"..aa..", ".aaaa.", "aaaaaa", "aaaaaa"}));

  EXPECT_EQ(F->WMNCHitTest(2, 1), HTCAPTION);
  F->Show();
  EXPECT_EQ(F->HitTest(2, 1), SDL_HITTEST_DRAGGABLE) << "the picture is the window's surface";
  EXPECT_EQ(F->HitTest(4, 2), SDL_HITTEST_NORMAL) << "buttons answer for themselves";
  EXPECT_EQ(F->HitTest(0, 0), SDL_HITTEST_NORMAL) << "outside the outline";
}

TEST(ShapeForm, ShapeKeepsTheFirstPictureAndDrags) {
  ExpectShapedAndDraggable<TShapeForm>();
  ExpectShapedAndDraggable<TDXShapeForm>();
}

TEST(ShapeForm, TheKeptPictureSharesTheSkinAndIgnoresLaterDrawing) {
  auto Run = [](auto* F) {
    // Takes ownership of the raw pointer passed in. The type is derived from the argument because
    // the lambda is called with two form classes.
    std::unique_ptr<std::remove_pointer_t<decltype(F)>> Form(F);
    Form->SetClientSize(4, 2);
    auto* Skin = new TImage(Form.get());
    Skin->Picture()->Bitmap()->LoadFromSurface(Picture({".aa.", "aaaa"}));
    // This local name hides the SkinBitmap function for the rest of the lambda, which is why the
    // picture above is loaded with Picture directly.
    TBitmap* SkinBitmap = Skin->Picture()->Bitmap();
    Form->SetShape(SkinBitmap);
    ASSERT_NE(Form->ShapeBitmap(), nullptr);
    EXPECT_EQ(Form->ShapeBitmap()->Surface(), SkinBitmap->Surface()) << "the skin's pixels are not copied";

    // Drawing on the skin afterwards leaves the outline the window was given.
    SkinBitmap->Canvas()->Brush.Color = SkinBitmap->Canvas()->Pixels(1, 0);
    // The brush has the colour of an opaque pixel, so the fill makes the whole skin opaque. An
    // outline taken from the skin now would be a full rectangle.
    SkinBitmap->Canvas()->FillRect(Rect(0, 0, 4, 2));
    Form->SetShape(SkinBitmap);
    EXPECT_EQ(Form->WindowRgn()->Mask(4, 2), MaskOf({".aa.", "aaaa"}));
    // The surface was shared until the drawing; writing to the skin must have separated the two,
    // leaving the kept picture with the old pixels.
    EXPECT_NE(Form->ShapeBitmap()->Surface(), SkinBitmap->Surface());
  };
  Run(NewForm<TShapeForm>(nullptr));
  Run(NewForm<TDXShapeForm>(nullptr));
}

TEST(ShapeForm, ClearShapeRestoresBorderAndRectangle) {
  std::unique_ptr<TShapeForm> F(NewForm<TShapeForm>(nullptr));
  F->SetClientSize(4, 2);
  F->SetBorderStyle(bsDialog);
  F->ClearShape();  // unshaped: nothing to undo
  EXPECT_EQ(F->BorderStyle(), bsDialog);

  auto Skin = SkinBitmap({".aa.", "aaaa"});
  F->SetShape(Skin.get());
  // Undoes all three effects of SetShape: the border style returns, the region goes back to null,
  // meaning the full rectangle, and the kept picture is dropped. Without the last, the next
  // SetShape would ignore its picture.
  F->ClearShape();
  EXPECT_EQ(F->BorderStyle(), bsDialog);
  EXPECT_EQ(F->WindowRgn(), nullptr);
  EXPECT_EQ(F->ShapeBitmap(), nullptr);

  // Shaped again, the next picture is the one that counts.
  auto Other = SkinBitmap({"...a", "aaaa"});
  F->SetShape(Other.get());
  EXPECT_EQ(F->WindowRgn()->Mask(4, 2), MaskOf({"...a", "aaaa"}));
}

TEST(ShapeForm, AbsentOrBlankPicture) {
  std::unique_ptr<TShapeForm> F(NewForm<TShapeForm>(nullptr));
  F->SetClientSize(4, 2);
  // Even without a picture the border is removed; just the outline is left out.
  F->SetShape(nullptr);
  EXPECT_EQ(F->BorderStyle(), bsNone);
  EXPECT_EQ(F->WindowRgn(), nullptr) << "no picture: the whole rectangle";

  std::unique_ptr<TShapeForm> G(NewForm<TShapeForm>(nullptr));
  auto Blank = SkinBitmap({"....", "...."});
  // A picture with no opaque pixel is different from no picture: the region exists and is empty,
  // so no part of the window is inside it.
  G->SetShape(Blank.get());
  ASSERT_NE(G->WindowRgn(), nullptr);
  EXPECT_TRUE(G->WindowRgn()->IsEmpty());
}

}  // namespace
