// Bitmaps and canvas drawing: lines and pen styles, text placement and size, transparent
// drawing, rectangle copies and BMP loading.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "vclfonts.h"
#include "vclgraphics.h"

namespace {

// Differs from the named colours the tests draw with, so a pixel of this colour counts as
// untouched.
constexpr TColor Water = RGBColor(10, 40, 90);

// A bitmap filled with one colour.
std::unique_ptr<TBitmap> Filled(int W, int H, TColor C) {
  auto B = std::make_unique<TBitmap>(W, H);
  // The brush keeps this colour afterwards. A test that fills or writes opaque text on the bitmap
  // has to set its own.
  B->Canvas()->Brush.Color = C;
  B->Canvas()->FillRect(Rect(0, 0, W, H));
  return B;
}

// The pixels of one row as a string: '#' for Ink, '.' for Background, '?' otherwise.
std::string RowPattern(TBitmap& B, int Y, int X0, int X1, TColor Ink, TColor Background) {
  std::string S;
  // X1 itself is left out, so the string has X1 - X0 characters.
  for (int x = X0; x < X1; ++x) {
    TColor C = B.Canvas()->Pixels(x, Y);
    S += C == Ink ? '#' : C == Background ? '.' : '?';
  }
  return S;
}

// A 24-bit BMP file, bottom-up, from rows of 0x00BBGGRR colours given top row first.
std::vector<std::uint8_t> MakeBmp(const std::vector<std::vector<TColor>>& Rows) {
  // The first row gives the width, so there must be at least one row and all of them must be
  // equally long.
  int H = static_cast<int>(Rows.size()), W = static_cast<int>(Rows[0].size());
  // BMP rows are padded to a multiple of four bytes: 3 pixels take 9 bytes and become 12, 2 pixels
  // take 6 and become 8, 1 pixel takes 3 and becomes 4.
  int Stride = (W * 3 + 3) & ~3;
  // The 54 bytes are the file header of 14 and the info header of 40.
  std::uint32_t Size = 54 + Stride * H;
  // Starting from zeros leaves the header fields not set below at 0, among them the compression,
  // where 0 means plain pixels. It also clears the padding of the rows.
  std::vector<std::uint8_t> B(Size, 0);
  // Writes the lowest byte first, the byte order of BMP files, whatever the machine's own order
  // is.
  auto Put32 = [&](int At, std::uint32_t V) {
    for (int i = 0; i < 4; ++i) B[At + i] = (V >> (8 * i)) & 0xFF;
  };
  B[0] = 'B';
  B[1] = 'M';
  Put32(2, Size);
  Put32(10, 54);
  Put32(14, 40);
  Put32(18, W);
  // A positive height means that the rows are stored from the bottom up.
  Put32(22, H);
  B[26] = 1;
  B[28] = 24;
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) {
      // Row 0 of the file is the last of Rows: with H = 2, y = 0 takes Rows[1] and y = 1 takes
      // Rows[0].
      TColor C = Rows[H - 1 - y][x];
      std::size_t At = 54 + y * Stride + x * 3;
      // A 24-bit BMP stores each pixel as blue, green, red.
      B[At] = GetBValue(C);
      B[At + 1] = GetGValue(C);
      B[At + 2] = GetRValue(C);
    }
  return B;
}

}  // namespace

// The line has 26 pixels, from 2 to 27. A dot is three pixels on and three off, so four rounds
// take 24 and two red pixels remain. A dash is 18 on and 6 off, which also makes 24 and leaves
// two.
TEST(CanvasLines, PenStylesAndEndPoint) {
  // Row 1 after a red line from (2, 1) to (28, 1) on water: '#' red, 'y' the brush's
  // yellow, '.' untouched water. The end point (28) is not drawn.
  struct Case {
    TPenStyle Style;
    TBrushStyle Brush;
    const char* Expected;
  } Cases[] = {
      {psSolid, bsClear, "..##########################.."},
      {psDot, bsClear, "..###...###...###...###...##.."},
      {psDash, bsClear, "..##################......##.."},
      {psDot, bsSolid, "..###yyy###yyy###yyy###yyy##.."},
      {psClear, bsSolid, ".............................."},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Expected);
    auto B = Filled(30, 3, Water);
    TCanvas* Cv = B->Canvas();
    // The brush matters for the gaps of a broken line: a solid one fills them with its colour, a
    // clear one leaves what was there.
    Cv->Brush.Style = C.Brush;
    Cv->Brush.Color = clYellow;
    Cv->Pen.Style = C.Style;
    Cv->Pen.Color = clRed;
    Cv->MoveTo(2, 1);
    Cv->LineTo(28, 1);
    // The pen still moves to the end point, so a following LineTo would start there and draw that
    // pixel.
    EXPECT_EQ(Cv->PenPos(), (TPoint{28, 1}));
    std::string Row;
    // Spelled out here because RowPattern knows two colours only and would show the yellow of the
    // gaps as '?'.
    for (int x = 0; x < 30; ++x) {
      TColor P = Cv->Pixels(x, 1);
      Row += P == clRed ? '#' : P == clYellow ? 'y' : P == Water ? '.' : '?';
    }
    EXPECT_EQ(Row, C.Expected);
    // Rows above and below stay untouched.
    EXPECT_EQ(RowPattern(*B, 0, 0, 30, clRed, Water), std::string(30, '.'));
    EXPECT_EQ(RowPattern(*B, 2, 0, 30, clRed, Water), std::string(30, '.'));
  }
}

TEST(CanvasLines, DiagonalExcludesEndAndClipsToBitmap) {
  auto B = Filled(5, 5, clWhite);
  TCanvas* Cv = B->Canvas();
  // Starts outside the bitmap, so the part before (0, 0) is clipped. The end point (4, 4) is
  // inside and stays white only because a line leaves out its end.
  Cv->MoveTo(-2, -2);
  Cv->LineTo(4, 4);
  // No pen was set, so this also checks that a new canvas draws in solid black.
  for (int i = 0; i < 4; ++i) EXPECT_EQ(Cv->Pixels(i, i), clBlack) << i;
  EXPECT_EQ(Cv->Pixels(4, 4), clWhite);
  EXPECT_EQ(Cv->Pixels(1, 0), clWhite);
  EXPECT_EQ(Cv->Pixels(5, 5), 0xFFFFFFFFu);  // outside the bitmap
}

TEST(CanvasText, FontSizeGivesCharacterHeight) {
  TFont F;
  F.SetPixelsPerInch(96);
  F.SetSize(10);
  // 10 * 96 / 72 is 13.3, rounded to 13; the minus sign marks it as the height of the em.
  EXPECT_EQ(F.Height(), -13);
  // The size is worked out from the rounded height: 13 * 72 / 96 is 9.75, which rounds back to 10.
  EXPECT_EQ(F.Size(), 10);
  F.SetPixelsPerInch(120);  // the height in pixels stays
  EXPECT_EQ(F.Height(), -13);
  F.SetSize(9);
  EXPECT_EQ(F.Height(), -15);  // 9 * 120 / 72 = 15
  EXPECT_EQ(FontEmPixels(F), 15);
}

TEST(CanvasText, FaceNamesResolveThroughFontconfig) {
  // Needs the Liberation fonts on the machine, which fontconfig gives in place of Arial. The two
  // spellings also check that case does not matter.
  EXPECT_NE(ResolveFontFile("arial", false, false).find("LiberationSans-Regular"), std::string::npos);
  EXPECT_NE(ResolveFontFile("Arial", true, false).find("LiberationSans-Bold"), std::string::npos);
  // A face that may be missing must still give some font file; which one is left open.
  EXPECT_FALSE(ResolveFontFile("MS Sans Serif", false, false).empty());
}

TEST(CanvasText, InkSitsInsideTheCellAndClearBrushKeepsBackground) {
  auto B = Filled(120, 40, Water);
  TCanvas* Cv = B->Canvas();
  Cv->Font.SetPixelsPerInch(96);
  Cv->Font.SetColor(clBlack);
  Cv->Font.SetName("arial");
  Cv->Font.SetSize(10);
  Cv->Font.SetStyle({fsBold});
  Cv->Brush.Style = bsClear;
  int W = Cv->TextWidth("HH"), H = Cv->TextHeight("HH");
  // A 13-pixel em of Liberation Sans: cell (ascent + descent) about 15 pixels, capital H
  // about 9 pixels high.
  EXPECT_GE(H, 14);
  EXPECT_LE(H, 16);
  EXPECT_GT(W, 10);
  Cv->TextOut(20, 10, "HH");
  // TextOut moves the pen to the right end of the text and keeps its row.
  EXPECT_EQ(Cv->PenPos(), (TPoint{20 + W, 10}));
  // The start values lie beyond the bitmap on the far side, so the first pixel of ink replaces all
  // four. With no ink at all Bottom stays at -1 and the height check fails.
  int Top = 99, Bottom = -1, Left = 999, Right = -1, Untouched = 0;
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 120; ++x) {
      TColor C = Cv->Pixels(x, y);
      // Whatever is not exactly the background counts as ink, so the blended pixels at the edges
      // of the letters count too.
      if (C == Water) {
        ++Untouched;
        continue;
      }
      Top = std::min(Top, y), Bottom = std::max(Bottom, y);
      Left = std::min(Left, x), Right = std::max(Right, x);
    }
  EXPECT_GE(Top, 10);
  EXPECT_LT(Bottom, 10 + H);
  EXPECT_GE(Left, 20);
  EXPECT_LT(Right, 20 + W);
  int InkHeight = Bottom - Top + 1;
  EXPECT_GE(InkHeight, 9);
  EXPECT_LE(InkHeight, 10);
  // Between and around the letters the background stays: most of the cell is untouched.
  EXPECT_GT(Untouched, 120 * 40 - W * H / 2);
}

TEST(CanvasText, OpaqueBrushFillsTheCell) {
  auto B = Filled(80, 30, Water);
  TCanvas* Cv = B->Canvas();
  Cv->Font.SetName("arial");
  Cv->Font.SetHeight(-13);
  Cv->Brush.Color = clWhite;
  Cv->TextOut(5, 5, "ab");
  TSize S = Cv->TextExtent("ab");
  EXPECT_EQ(Cv->Pixels(5, 5), clWhite);
  // The cell starts at (5, 5) and is S.cx by S.cy pixels, so this is its last pixel. The next two
  // checks look just right and just left of it.
  EXPECT_EQ(Cv->Pixels(5 + S.cx - 1, 5 + S.cy - 1), clWhite);
  EXPECT_EQ(Cv->Pixels(5 + S.cx, 5), Water);
  EXPECT_EQ(Cv->Pixels(4, 5), Water);
}

TEST(CanvasDraw, TransparentBitmapLeavesOutItsKeyColour) {
  auto Sprite = Filled(3, 2, clFuchsia);
  // Drawn at (2, 1), this pixel lands on (3, 1) of the target; the magenta ones around it land on
  // (2, 1) and (4, 2), among others.
  Sprite->Canvas()->SetPixels(1, 0, clLime);
  auto Dest = Filled(6, 4, Water);
  // Not transparent: every pixel is copied.
  Dest->Canvas()->Draw(2, 1, Sprite.get());
  EXPECT_EQ(Dest->Canvas()->Pixels(2, 1), clFuchsia);
  EXPECT_EQ(Dest->Canvas()->Pixels(3, 1), clLime);

  // Transparent, colour from the bottom-left pixel.
  auto Dest2 = Filled(6, 4, Water);
  Sprite->SetTransparent(true);
  EXPECT_EQ(Sprite->TransparentColor(), clFuchsia);
  EXPECT_EQ(Sprite->TransparentMode(), tmAuto);
  Dest2->Canvas()->Draw(2, 1, Sprite.get());
  EXPECT_EQ(Dest2->Canvas()->Pixels(2, 1), Water);
  EXPECT_EQ(Dest2->Canvas()->Pixels(3, 1), clLime);
  EXPECT_EQ(Dest2->Canvas()->Pixels(4, 2), Water);

  // A fixed colour: now the green pixel is left out and the magenta ones drawn.
  Sprite->SetTransparentColor(clLime);
  EXPECT_EQ(Sprite->TransparentMode(), tmFixed);
  auto Dest3 = Filled(6, 4, Water);
  Dest3->Canvas()->Draw(2, 1, Sprite.get());
  EXPECT_EQ(Dest3->Canvas()->Pixels(3, 1), Water);
  EXPECT_EQ(Dest3->Canvas()->Pixels(2, 1), clFuchsia);

  // Drawing partly outside is clipped; an empty bitmap draws nothing.
  Dest3->Canvas()->Draw(5, 3, Filled(4, 4, clRed).get());
  EXPECT_EQ(Dest3->Canvas()->Pixels(5, 3), clRed);
  TBitmap Empty;
  Dest3->Canvas()->Draw(0, 0, &Empty);
  EXPECT_EQ(Dest3->Canvas()->Pixels(0, 0), Water);
}

TEST(CanvasDraw, CopyRectAndFillRect) {
  auto Src = Filled(10, 10, clBlue);
  Src->Canvas()->SetPixels(3, 4, clRed);
  auto Dst = Filled(10, 10, clWhite);
  Dst->Canvas()->CopyRect(Rect(0, 2, 10, 10), Src->Canvas(), Rect(0, 2, 10, 10));
  EXPECT_EQ(Dst->Canvas()->Pixels(0, 1), clWhite);
  EXPECT_EQ(Dst->Canvas()->Pixels(0, 2), clBlue);
  EXPECT_EQ(Dst->Canvas()->Pixels(3, 4), clRed);
  // Within one bitmap, overlapping.
  Dst->Canvas()->CopyRect(Rect(1, 4, 5, 6), Dst->Canvas(), Rect(2, 4, 6, 6));
  EXPECT_EQ(Dst->Canvas()->Pixels(2, 4), clRed);
  // A clear brush fills nothing.
  Dst->Canvas()->Brush.Style = bsClear;
  Dst->Canvas()->FillRect(Rect(0, 0, 10, 10));
  EXPECT_EQ(Dst->Canvas()->Pixels(0, 0), clWhite);
}

TEST(Bitmap, ResizeKeepsTopLeftAndReportsChanges) {
  TBitmap B;
  int Changes = 0;
  B.OnChange = [&](TObject* Sender) {
    EXPECT_EQ(Sender, &B);
    ++Changes;
  };
  EXPECT_TRUE(B.Empty());
  B.SetSize(4, 4);
  B.Canvas()->SetPixels(1, 1, clRed);
  // Wider and lower in one step: the 4 x 2 pixels common to both sizes are kept, and the new
  // columns are white.
  B.SetSize(8, 2);
  EXPECT_EQ(B.Width(), 8);
  EXPECT_EQ(B.Canvas()->Pixels(1, 1), clRed);
  EXPECT_EQ(B.Canvas()->Pixels(6, 1), clWhite);
  // One change for each of the two SetSize calls and one for the pixel.
  EXPECT_EQ(Changes, 3);

  TBitmap Copy;
  B.SetTransparent(true);
  Copy.Assign(B);
  EXPECT_TRUE(Copy.Transparent());
  EXPECT_EQ(Copy.Canvas()->Pixels(1, 1), clRed);
  B.Canvas()->SetPixels(1, 1, clBlue);  // the copy has pixels of its own
  EXPECT_EQ(Copy.Canvas()->Pixels(1, 1), clRed);
}

// Every way of drawing on a bitmap's canvas, each changing pixel (1, 1) of a 6 x 6 picture.
struct CanvasWriter {
  const char* Name;
  // A plain function pointer, so the lambdas below cannot capture anything and get both bitmaps as
  // arguments. Target is drawn on; Other is only read.
  void (*Draw)(TBitmap& Target, const TBitmap& Other);
};
// Each entry must leave pixel (1, 1) in another colour than Water. "Draw itself" does so by
// shifting the bitmap by (-2, -2), which brings the blue pixel of (3, 3) to (1, 1). TextOut relies
// on its opaque red cell, not on the shape of the letter.
const CanvasWriter Writers[] = {
    {"SetPixels", [](TBitmap& T, const TBitmap&) { T.Canvas()->SetPixels(1, 1, clRed); }},
    {"FillRect",
     [](TBitmap& T, const TBitmap&) {
       T.Canvas()->Brush.Color = clRed;
       T.Canvas()->FillRect(Rect(0, 0, 3, 3));
     }},
    {"FrameRect",
     [](TBitmap& T, const TBitmap&) {
       T.Canvas()->Brush.Color = clRed;
       T.Canvas()->FrameRect(Rect(1, 1, 4, 4));
     }},
    {"Rectangle",
     [](TBitmap& T, const TBitmap&) {
       T.Canvas()->Pen.Color = clRed;
       T.Canvas()->Rectangle(1, 1, 4, 4);
     }},
    {"LineTo",
     [](TBitmap& T, const TBitmap&) {
       T.Canvas()->Pen.Color = clRed;
       T.Canvas()->MoveTo(1, 1);
       T.Canvas()->LineTo(5, 1);
     }},
    {"TextOut",
     [](TBitmap& T, const TBitmap&) {
       T.Canvas()->Brush.Color = clRed;
       T.Canvas()->TextOut(0, 0, "W");
     }},
    {"Draw", [](TBitmap& T, const TBitmap& O) { T.Canvas()->Draw(0, 0, O); }},
    {"Draw itself", [](TBitmap& T, const TBitmap&) { T.Canvas()->Draw(-2, -2, T); }},
    {"DrawSurface", [](TBitmap& T, const TBitmap& O) { T.Canvas()->DrawSurface(0, 0, O.Surface()); }},
    {"CopyRect",
     [](TBitmap& T, const TBitmap& O) {
       // CopyRect wants the source's canvas, which a const bitmap does not give, hence the cast;
       // the source is only read.
       T.Canvas()->CopyRect(Rect(0, 0, 6, 6), const_cast<TBitmap&>(O).Canvas(), Rect(0, 0, 6, 6));
     }},
};

TEST(Bitmap, SharedPixelsAreCopiedBeforeEitherBitmapIsDrawnOn) {
  auto Red = Filled(6, 6, clRed);
  for (const CanvasWriter& W : Writers)
    for (bool DrawOnSource : {true, false}) {
      SCOPED_TRACE(std::string(W.Name) + (DrawOnSource ? " on the source" : " on the sharer"));
      auto Source = Filled(6, 6, Water);
      // A single pixel that differs, so that the check of the kept bitmap would also notice moved
      // pixels. It is the one "Draw itself" depends on.
      Source->Canvas()->SetPixels(3, 3, clBlue);
      Source->SetTransparent(true);
      TBitmap Sharer;
      int SharerChanges = 0;
      Sharer.OnChange = [&](TObject*) { ++SharerChanges; };
      Sharer.ShareFrom(*Source);
      EXPECT_EQ(Sharer.Surface(), Source->Surface()) << "no copy is made";
      EXPECT_TRUE(Sharer.SharesPixels());
      EXPECT_TRUE(Sharer.Transparent());
      EXPECT_EQ(SharerChanges, 1);

      // Each writer runs in both directions, because the copy has to be made whichever of the two
      // bitmaps is drawn on first.
      TBitmap& Drawn = DrawOnSource ? *Source : Sharer;
      TBitmap& Kept = DrawOnSource ? Sharer : *Source;
      W.Draw(Drawn, *Red);
      EXPECT_NE(Drawn.Canvas()->Pixels(1, 1), Water) << "the drawing happened";
      for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 6; ++x)
          ASSERT_EQ(Kept.Canvas()->Pixels(x, y), x == 3 && y == 3 ? clBlue : Water) << x << "," << y;
      // After the copy each bitmap is the only holder of its pixels, so neither counts as sharing
      // any more, not even the one that was left alone.
      EXPECT_FALSE(Drawn.SharesPixels());
      EXPECT_FALSE(Kept.SharesPixels());
    }
}

TEST(Bitmap, SharedPixelsOutliveTheirSourceAndItsNewPictures) {
  auto Source = Filled(4, 3, Water);
  TBitmap Sharer;
  Sharer.ShareFrom(Source.get());
  Source->SetSize(8, 8);  // a new picture for the source; the shared one stays as it was
  EXPECT_EQ(Sharer.Width(), 4);
  Source->Canvas()->SetPixels(0, 0, clRed);
  // The sharer must keep the old pixels alive by itself: the source has moved on to a new picture
  // and is now gone altogether.
  Source.reset();
  ASSERT_EQ(Sharer.Height(), 3);
  EXPECT_EQ(Sharer.Canvas()->Pixels(0, 0), Water);
  EXPECT_FALSE(Sharer.SharesPixels());

  // Sharing nothing, or an empty picture, empties the bitmap.
  Sharer.ShareFrom(nullptr);
  EXPECT_TRUE(Sharer.Empty());
  TBitmap Empty;
  // Gives the bitmap a picture again, so that being empty afterwards is the work of ShareFrom.
  Sharer.SetSize(2, 2);
  Sharer.ShareFrom(Empty);
  EXPECT_TRUE(Sharer.Empty());
}

TEST(Bitmap, LoadsBmpFromStream) {
  // Two different rows of three pixels show a flipped picture as well as a mistake in the padding,
  // since 9 bytes a row become 12.
  std::vector<std::uint8_t> Bytes = MakeBmp({{clRed, clLime, clBlue}, {clWhite, clBlack, clFuchsia}});
  Bytes.push_back(0xAB);  // whatever follows the file stays in the stream
  TMemoryStream S(Bytes);
  TBitmap B;
  B.LoadFromStream(S);
  ASSERT_EQ(B.Width(), 3);
  ASSERT_EQ(B.Height(), 2);
  EXPECT_EQ(B.Canvas()->Pixels(0, 0), clRed);
  EXPECT_EQ(B.Canvas()->Pixels(2, 0), clBlue);
  EXPECT_EQ(B.Canvas()->Pixels(2, 1), clFuchsia);
  EXPECT_EQ(B.TransparentColor(), clWhite);  // bottom-left
  EXPECT_EQ(S.Position(), static_cast<std::int64_t>(Bytes.size() - 1));

  // The signature is right, but five bytes cannot hold the headers, so loading must throw.
  TMemoryStream Bad(std::vector<std::uint8_t>{'B', 'M', 1, 2, 3});
  EXPECT_THROW(B.LoadFromStream(Bad), Exception);
}

// A stream that is not a memory stream, over the bytes of one.
class OtherStream : public TStream {
 public:
  // Keeps a reference only, so Inner must outlive this object. The position is Inner's too:
  // reading or seeking here moves both.
  explicit OtherStream(TMemoryStream& Inner) : FInner(Inner) {}
  std::size_t Read(void* Buffer, std::size_t Count) override { return FInner.Read(Buffer, Count); }
  std::size_t Write(const void*, std::size_t) override { return 0; }
  std::int64_t Seek(std::int64_t Offset, TSeekOrigin Origin) override { return FInner.Seek(Offset, Origin); }
  std::int64_t Size() override { return FInner.Size(); }

 private:
  TMemoryStream& FInner;
};

TEST(Bitmap, LoadsEachOfSeveralPicturesFromTheStreamPosition) {
  // Two files one after the other behind a prefix, in a memory stream and in any other.
  std::vector<std::uint8_t> Bytes = {'x', 'y'};
  // First is one row of 8 bytes, Second two rows of 4, so each file has 54 + 8 = 62 bytes and the
  // whole stream 2 + 62 + 62 = 126.
  const auto First = MakeBmp({{clRed, clLime}});
  const auto Second = MakeBmp({{clBlue}, {clYellow}});
  Bytes.insert(Bytes.end(), First.begin(), First.end());
  Bytes.insert(Bytes.end(), Second.begin(), Second.end());
  for (bool Memory : {true, false}) {
    SCOPED_TRACE(Memory ? "memory stream" : "other stream");
    TMemoryStream M(Bytes);
    OtherStream T(M);
    // Both branches are references to TStream, so S names M or T itself and nothing is copied.
    TStream& S = Memory ? static_cast<TStream&>(M) : T;
    // Skips the prefix, so a loader that started at the beginning of the stream would not find a
    // BMP signature.
    S.SetPosition(2);
    TBitmap A, B;
    A.LoadFromStream(S);
    // Loading must stop exactly behind the first file, at 2 + 62 = 64, or the second would not be
    // found there.
    EXPECT_EQ(S.Position(), static_cast<std::int64_t>(2 + First.size()));
    B.LoadFromStream(S);
    EXPECT_EQ(S.Position(), static_cast<std::int64_t>(Bytes.size()));
    ASSERT_EQ(A.Width(), 2);
    EXPECT_EQ(A.Canvas()->Pixels(1, 0), clLime);
    ASSERT_EQ(B.Height(), 2);
    EXPECT_EQ(B.Canvas()->Pixels(0, 1), clYellow);
    // Nothing left: the bitmap becomes empty and the position stays.
    B.LoadFromStream(S);
    EXPECT_TRUE(B.Empty());
    EXPECT_EQ(S.Position(), static_cast<std::int64_t>(Bytes.size()));
  }
}
