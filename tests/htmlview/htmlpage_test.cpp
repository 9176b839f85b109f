// One page as the document container lays it out and draws it: pictures, backgrounds,
// borders, list markers, fonts, style sheets, and pages built to hurt.
#include "htmlpage.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "htmlfonts.h"
#include "htmlimages.h"
#include "htmltestutil.h"
#include "htmlview.h"

using namespace htmltest;

namespace {

// Feeds HTML written in the tests through the page code and judges the result by the pixels drawn,
// the heights laid out and what the caches hold. Pages come from strings or from files in a
// temporary directory, so relative links resolve against that directory. The order is load, then
// Layout() for a view size, then Draw() onto a surface whose pixels are sampled or counted.
// Positions in the checks follow from the heights and margins in the markup, so a change to the
// markup moves them. The last two tests go through THtmlView, which is driven by navigation and
// painting instead.
constexpr int W = 400, H = 300;

// Lays the page out at W x H and draws its top.
TSurface Draw(THtmlPage& Doc, int Top = 0) {
  // Layout comes first because drawing needs the positions it computes. Draw() takes the target
  // corner on the surface, then the page offset to start from, then the size of the part to draw,
  // so Top scrolls the page without moving it on the surface.
  Doc.Layout(W, H);
  TSurface S = NewSurface(W, H);
  Doc.Draw(S.get(), 0, 0, 0, Top, W, H);
  return S;
}

// A one-pixel GIF of the first of its two palette colours (0xRRGGBB).
std::string OnePixelGif(std::uint32_t Rgb) {
  std::string G = "GIF89a";
  // The length is passed explicitly because the literal holds zero bytes; built from the pointer
  // alone, the string would end at the first of them. The other binary literals in these tests
  // carry a length for the same reason.
  G += std::string("\x01\x00\x01\x00\x80\x00\x00", 7);
  // The cast to char keeps the low eight bits, so the three shifts write red, green and blue in
  // turn: 0xFF0000 gives FF, 00, 00.
  G += static_cast<char>(Rgb >> 16);
  G += static_cast<char>(Rgb >> 8);
  G += static_cast<char>(Rgb);
  G += std::string("\x00\x00\x00", 3);
  G += std::string("\x2C\x00\x00\x00\x00\x01\x00\x01\x00\x00\x02\x02\x44\x01\x00\x3B", 16);
  return G;
}

TEST(HtmlPictures, ShowRelativeToThePageAtTheSizeTheLayoutGives) {
  TTempDir Dir;
  std::filesystem::create_directory(Dir / "art");
  WritePicture(Dir, "art/blue.png", 200, 100, 0x0000FF);
  WritePicture(Dir, "green.jpg", 40, 40, 0x00FF00);
  Dir.Write("red.gif", OnePixelGif(0xFF0000));
  THtmlPage Doc;
  ASSERT_TRUE(Doc.LoadFile(Dir.Write(
      "pictures.html",
      Page("Pictures",
           "<div style=\"height: 100px\"><img src=\"art/blue.png\" width=\"50\" height=\"25\"></div>"
           "<div style=\"height: 100px\"><img src=\"green.jpg\"></div>"
           "<div><img src=\"red.gif\" style=\"width: 30px; height: 30px\"></div>"))));
  TSurface S = Draw(Doc);
  EXPECT_EQ(PixelAt(S.get(), 10, 10), 0x0000FFu);
  // The last pixel of a 50 x 25 box that starts at the corner. The file itself is 200 x 100, so
  // drawn unscaled it would also colour the two points checked next, at (60, 10) and (10, 40).
  EXPECT_EQ(PixelAt(S.get(), 49, 24), 0x0000FFu);
  EXPECT_EQ(PixelAt(S.get(), 60, 10), 0xFFFFFFu);  // scaled down to 50 x 25, not shown whole
  EXPECT_EQ(PixelAt(S.get(), 10, 40), 0xFFFFFFu);
  // The second block starts at y = 100, so this point is 20 pixels into the 40 x 40 picture. JPEG
  // compression is lossy, which is why the channels are held to ranges and not to an exact colour.
  std::uint32_t Green = PixelAt(S.get(), 20, 120);
  EXPECT_LT((Green >> 16) & 0xFF, 16u);
  EXPECT_GT((Green >> 8) & 0xFF, 240u);
  // The third block starts at y = 200. One source pixel stretched to 30 x 30 fills rows 200 to
  // 229, and the next check takes its far corner at (29, 229).
  EXPECT_EQ(PixelAt(S.get(), 15, 215), 0xFF0000u);
  EXPECT_EQ(PixelAt(S.get(), 29, 229), 0xFF0000u);
}

TEST(HtmlPictures, MissingOrForeignPicturesLeaveTheRestOfThePage) {
  TTempDir Dir;
  Dir.Write("notapicture.png", "this is text, not a picture");
  // The data stops right after the width and height. That is as much as SniffImage() needs, as the
  // sniffing test shows with a header of the same length, so the failure has to be caught when the
  // picture is decoded.
  Dir.Write("cut.png", std::string("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\0\0\0\x10\0\0\0\x10", 24));
  THtmlPage Doc;
  ASSERT_TRUE(Doc.LoadFile(Dir.Write(
      "p.html", Page("P",
                     "<img src=\"none.png\" width=\"40\" height=\"40\">"
                     "<img src=\"notapicture.png\"><img src=\"cut.png\">"
                     "<img src=\"http://example.org/x.png\"><img src=\"data:image/png;base64,AAAA\">"
                     "<img src=\"\"><img>"
                     "<p style=\"font-size: 40px; margin: 0\">Kelp</p>"))));
  TSurface S = Draw(Doc);
  // The text comes after the pictures in the markup, so dark pixels here show that none of the
  // failed ones stopped the layout. The 120 rows leave room for the 40 pixel box above the 40
  // pixel text.
  EXPECT_GT(CountPixels(S.get(), SDL_Rect{0, 0, W, 120}, IsDark), 100);
  EXPECT_EQ(Doc.Images().Get(Dir / "notapicture.png"), nullptr);
  EXPECT_EQ(Doc.Images().Get(Dir / "cut.png"), nullptr);
}

TEST(HtmlPictures, HugePicturesAreNotDecodedAndLargeOnesAreScaled) {
  TTempDir Dir;
  // A header that claims 20000 x 20000 pixels: refused from the header alone.
  std::string Huge("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\0\0\x4e\x20\0\0\x4e\x20\x08\x02\0\0\0\0\0\0\0", 33);
  // At four bytes a pixel, 20000 x 20000 would take 1.6 GB once decoded. The zero bytes only give
  // the file a body after its header.
  Dir.Write("huge.png", Huge + std::string(1000, '\0'));
  WritePicture(Dir, "large.png", 2500, 2000, 0x0000FF);
  THtmlPage Doc;
  // The clock starts before loading, so the limit below covers loading, layout, the first drawing
  // and the direct request for the refused picture.
  auto Start = std::chrono::steady_clock::now();
  ASSERT_TRUE(Doc.LoadFile(
      Dir.Write("p.html", Page("P",
                               "<img src=\"huge.png\"><div><img src=\"large.png\" width=\"100\"></div>"
                               "<div><img src=\"large.png\" width=\"100000\" height=\"80000\"></div>"))));
  TSurface S = Draw(Doc);
  EXPECT_EQ(Doc.Images().Get(Dir / "huge.png"), nullptr);
  EXPECT_LT(std::chrono::steady_clock::now() - Start, std::chrono::seconds(60));
  // The large one, scaled to the width the page gives it, keeping its shape.
  EXPECT_EQ(PixelAt(S.get(), 50, 40), 0x0000FFu);
  // At width 100 the 2500 x 2000 picture becomes 80 high, so x = 150 lies to its right and must
  // stay white.
  EXPECT_EQ(PixelAt(S.get(), 150, 40), 0xFFFFFFu);
  // The enormous box shows blue wherever it is drawn.
  Doc.Draw(S.get(), 0, 0, 1000, 40000, W, H);
  // The view starts at (1000, 40000) in the page, so this is page point (1200, 40150), well inside
  // a box of 100000 x 80000. A complete copy scaled to that box would need 32 GB at four bytes a
  // pixel, so drawing must work from the visible part.
  EXPECT_EQ(PixelAt(S.get(), 200, 150), 0x0000FFu);
}

TEST(HtmlPictures, SniffingReadsOnlyTheHeader) {
  THtmlImageFormat F;
  int Wd = 0, Ht = 0;
  std::string Png("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\0\0\x01\x2c\0\0\0\xc8", 24);
  ASSERT_TRUE(SniffImage(reinterpret_cast<const std::uint8_t*>(Png.data()), Png.size(), F, Wd, Ht));
  EXPECT_EQ(F, THtmlImageFormat::Png);
  // PNG stores its sizes with the high byte first: 0x012C is 300.
  EXPECT_EQ(Wd, 300);
  EXPECT_EQ(Ht, 200);
  // JPEG: the frame header after other segments.
  std::string Jpeg("\xFF\xD8\xFF\xE0\x00\x04\x00\x00\xFF\xC2\x00\x0B\x08\x00\x64\x01\x90\x01\x01\x11\x00",
                   21);
  ASSERT_TRUE(SniffImage(reinterpret_cast<const std::uint8_t*>(Jpeg.data()), Jpeg.size(), F, Wd, Ht));
  EXPECT_EQ(F, THtmlImageFormat::Jpeg);
  // The JPEG frame header gives the height before the width, so a reader that swapped them would
  // report 100 x 400 here.
  EXPECT_EQ(Wd, 400);
  EXPECT_EQ(Ht, 100);
  // GIF: a first frame larger than the screen it claims counts.
  std::string Gif = "GIF89a";
  Gif += std::string("\x01\x00\x01\x00\x00\x00\x00", 7);
  Gif += std::string("\x21\xF9\x04\x00\x00\x00\x00\x00", 8);
  Gif += std::string("\x2C\x00\x00\x00\x00\x10\x27\x10\x27\x00", 10);
  ASSERT_TRUE(SniffImage(reinterpret_cast<const std::uint8_t*>(Gif.data()), Gif.size(), F, Wd, Ht));
  EXPECT_EQ(F, THtmlImageFormat::Gif);
  // GIF stores sizes with the low byte first: 10 27 reads as 0x2710, which is 10000. The screen
  // size in the same data is 1 x 1, so trusting that alone would let a huge frame through.
  EXPECT_EQ(Wd, 10000);
  EXPECT_EQ(Ht, 10000);
  // Inputs that end early, hold no frame header, belong to another format or are empty. Each must
  // be refused without reading past its size; the values left in F, Wd and Ht are not looked at
  // after a refusal.
  for (std::string Bad : {std::string("\x89PNG\r\n", 6), std::string("\xFF\xD8\xFF\xD9", 4),
                          std::string("GIF8"), std::string("BM\x10\x00"), std::string()}) {
    EXPECT_FALSE(SniffImage(reinterpret_cast<const std::uint8_t*>(Bad.data()), Bad.size(), F, Wd, Ht));
  }
}

TEST(HtmlPictures, CacheKeepsWithinItsBudget) {
  TTempDir Dir;
  THtmlImageCache Cache(4 * 1024 * 1024);  // room for four of these
  // A 512 x 512 picture at four bytes a pixel is 1 MiB, so ten of them far exceed the budget and
  // older ones must go. The factor gives each file its own grey, from 0x000000 to 0x909090.
  for (int I = 0; I < 10; ++I) WritePicture(Dir, "p" + std::to_string(I) + ".png", 512, 512, 0x101010 * I);
  for (int I = 0; I < 10; ++I) {
    ASSERT_NE(Cache.Get(Dir / ("p" + std::to_string(I) + ".png")), nullptr);
    ASSERT_NE(Cache.Scaled(Dir / ("p" + std::to_string(I) + ".png"), 100, 100), nullptr);
    // The budget is checked after Trim(), not between requests, and the surfaces returned above
    // are not used once it has run.
    Cache.Trim();
    EXPECT_LE(Cache.Bytes(), 4u * 1024 * 1024);
  }
  // Files that show nothing are remembered too, but not without end.
  for (int I = 0; I < 1000; ++I)
    EXPECT_EQ(Cache.Get(Dir / ("missing" + std::to_string(I) + ".png")), nullptr);
  Cache.Trim();
  EXPECT_LE(Cache.Count(), THtmlImageCache::MaxEntries);
  // A picture that changes on disk is read again when a page opens it.
  std::string Changing = WritePicture(Dir, "changing.png", 8, 8, 0xFF0000);
  THtmlPage Doc;
  Doc.LoadHtml("<img src=\"changing.png\">", Dir.Path());
  ASSERT_NE(Doc.Images().Get(Changing), nullptr);
  EXPECT_EQ(Doc.Images().Get(Changing)->w, 8);
  // Both the width and the colour change, so a stale copy can be told from a fresh one by either.
  WritePicture(Dir, "changing.png", 16, 8, 0x00FF00);
  EXPECT_EQ(Doc.Images().Get(Changing)->w, 8);  // drawing keeps what it has
  // Loading the page again, even with the same markup, is what makes the cache look at the file
  // anew; the check before this shows that asking for the picture does not.
  Doc.LoadHtml("<img src=\"changing.png\">", Dir.Path());
  ASSERT_NE(Doc.Images().Get(Changing), nullptr);
  EXPECT_EQ(Doc.Images().Get(Changing)->w, 16);
  EXPECT_EQ(PixelAt(Doc.Images().Get(Changing), 0, 0), 0x00FF00u);
}

TEST(HtmlDrawing, BackgroundsBordersAndMarkers) {
  TTempDir Dir;
  WritePicture(Dir, "tile.png", 10, 10, 0x00FF00);
  THtmlPage Doc;
  Doc.LoadHtml(Page("Looks",
                    "<div style=\"height: 60px; background: url(tile.png) repeat-x\"></div>"
                    "<div style=\"height: 40px; margin: 10px; border: 5px solid #FF0000; background-color: "
                    "#0000FF\"></div>"
                    "<ul style=\"margin: 0; padding-left: 40px\"><li style=\"color: #000000\">item</li></ul>"
                    "<div style=\"border-bottom: 4px dashed #FF00FF; height: 10px; width: 200px\"></div>"),
               Dir.Path());
  TSurface S = Draw(Doc);
  EXPECT_EQ(PixelAt(S.get(), 5, 5), 0x00FF00u);
  EXPECT_EQ(PixelAt(S.get(), 395, 5), 0x00FF00u);  // repeated across
  EXPECT_EQ(PixelAt(S.get(), 5, 30), 0xFFFFFFu);   // but not down
  // The first block ends at 60 and the margin adds 10, so the border covers rows 70 to 74 and
  // columns 10 to 14. The inside starts at (15, 75).
  EXPECT_EQ(PixelAt(S.get(), 12, 72), 0xFF0000u);  // the border
  EXPECT_EQ(PixelAt(S.get(), 40, 90), 0x0000FFu);  // the inside
  EXPECT_EQ(PixelAt(S.get(), 5, 90), 0xFFFFFFu);   // the margin
  // The disc left of the item's text.
  EXPECT_GT(CountPixels(S.get(), SDL_Rect{20, 125, 20, 20}, IsDark), 3);
  // A dashed border, 4 pixels thick: about half of its 200 pixel line is drawn.
  int Magenta = CountPixels(S.get(), SDL_Rect{0, 130, W, 60}, [](std::uint32_t P) { return P == 0xFF00FF; });
  // A solid line would be 4 x 200 = 800 pixels and an even dash about 400. The bounds of 240 and
  // 600 allow for dash lengths and cut ends, yet fail for a solid or a missing line.
  EXPECT_GT(Magenta, 4 * 60);
  EXPECT_LT(Magenta, 4 * 150);
}

TEST(HtmlDrawing, TinyTilesCoverTheirBoxAndFarPositionsCostNothing) {
  TTempDir Dir;
  WritePicture(Dir, "dot.png", 1, 1, 0x00FF00);
  WritePicture(Dir, "bar.png", 3, 1, 0x0000FF);
  THtmlPage Doc;
  Doc.LoadHtml(Page("Tiles",
                    "<div style=\"height: 100px; background: url(dot.png)\"></div>"
                    "<div style=\"height: 100px; background: url(bar.png) repeat-y 7px 0\"></div>"
                    "<div style=\"height: 50px; background: url(dot.png) no-repeat -2000000000px 0\"></div>"
                    "<div style=\"height: 50px; background: url(dot.png) repeat-x 0 2000000000px\"></div>"),
               Dir.Path());
  auto Start = std::chrono::steady_clock::now();
  TSurface S = Draw(Doc);
  EXPECT_EQ(CountPixels(S.get(), SDL_Rect{0, 0, W, 100}, [](std::uint32_t P) { return P == 0x00FF00; }),
            W * 100);
  // The bar is 3 pixels wide, starts at x = 7 and repeats downwards only, so it covers columns 7
  // to 9 over 100 rows: 300 pixels.
  EXPECT_EQ(CountPixels(S.get(), SDL_Rect{0, 100, W, 100}, [](std::uint32_t P) { return P == 0x0000FF; }),
            3 * 100);
  EXPECT_EQ(PixelAt(S.get(), 8, 150), 0x0000FFu);
  // The last two boxes stay white: one tile lies two billion pixels to the left and does not
  // repeat, the other repeats across but in a row two billion pixels down. Stepping tile by tile
  // from such a start would break the time limit below.
  EXPECT_EQ(CountPixels(S.get(), SDL_Rect{0, 200, W, 100}, [](std::uint32_t P) { return P != 0xFFFFFF; }), 0);
  EXPECT_LT(std::chrono::steady_clock::now() - Start, std::chrono::seconds(10));
}

TEST(HtmlDrawing, RootBackgroundFillsTheWholeView) {
  THtmlPage Doc;
  Doc.LoadHtml("<html><body style=\"background: #102030; margin: 0\"><p>short</p></body></html>", "/");
  TSurface S = Draw(Doc);
  EXPECT_EQ(PixelAt(S.get(), W - 1, H - 1), 0x102030u);
  // A page without a background of its own is white.
  Doc.LoadHtml("<p>short</p>", "/");
  // Reusing the page also shows that the earlier background does not linger. The temporary surface
  // lives until the end of the full expression, so the pointer from get() is valid while the pixel
  // is read.
  EXPECT_EQ(PixelAt(Draw(Doc).get(), W - 1, H - 1), 0xFFFFFFu);
}

TEST(HtmlDrawing, DrawsOnlyTheRectangleAskedFor) {
  THtmlPage Doc;
  Doc.LoadHtml("<body style=\"background: #FF0000; margin: 0\"><p>x</p></body>", "/");
  Doc.Layout(100, 100);
  TSurface S = NewSurface(200, 200);
  // The green fill marks what Draw() must leave alone. Drawing 100 x 100 at (50, 50) covers 50 to
  // 149 both ways, and the checks sit on either side of those edges.
  SDL_FillRect(S.get(), nullptr, 0xFF00FF00);
  Doc.Draw(S.get(), 50, 50, 0, 0, 100, 100);
  EXPECT_EQ(PixelAt(S.get(), 49, 49), 0x00FF00u);
  EXPECT_EQ(PixelAt(S.get(), 50, 50), 0xFF0000u);
  EXPECT_EQ(PixelAt(S.get(), 149, 149), 0xFF0000u);
  EXPECT_EQ(PixelAt(S.get(), 150, 150), 0x00FF00u);
}

TEST(HtmlFonts, FamiliesResolveWithGenericFallbacks) {
  std::string Liberation = ResolveHtmlFontFamily("Liberation Sans", false, false);
  EXPECT_NE(Liberation.find("LiberationSans"), std::string::npos);
  // Arial is stood in for by the face fontconfig names for it.
  EXPECT_EQ(ResolveHtmlFontFamily("Arial", false, false), Liberation);
  EXPECT_EQ(ResolveHtmlFontFamily("No Such Family Anywhere", false, false), "");
  for (const char* Generic : {"serif", "sans-serif", "monospace", "SANS-SERIF"})
    EXPECT_NE(ResolveHtmlFontFamily(Generic, false, false), "") << Generic;
  // The two generic families must give different files, or the fallback checks below could not
  // tell which one was chosen.
  EXPECT_NE(ResolveHtmlFontFamily("monospace", false, false), ResolveHtmlFontFamily("serif", false, false));

  THtmlFontCache Cache;
  // Names are tried from left to right with either kind of quote removed, so two missing families
  // lead on to monospace. A list with no usable name ends at serif, as the next request shows.
  auto Mono = Cache.Get("\"No Such Family\", 'Another Missing', monospace", 16, 400, false, 0);
  ASSERT_TRUE(Mono);
  EXPECT_EQ(Mono->File, ResolveHtmlFontFamily("monospace", false, false));
  auto Fallback = Cache.Get("No Such Family", 16, 400, false, 0);
  ASSERT_TRUE(Fallback);
  EXPECT_EQ(Fallback->File, ResolveHtmlFontFamily("serif", false, false));
  auto Bold = Cache.Get("Liberation Sans", 16, 700, false, 0);
  ASSERT_TRUE(Bold);
  EXPECT_NE(Bold->File, Liberation);  // the bold face itself
  // Sizes in pixels, within bounds.
  EXPECT_EQ(Cache.Get("serif", 13, 400, false, 0)->Size, 13);
  EXPECT_EQ(Cache.Get("serif", 100000, 400, false, 0)->Size, THtmlFontCache::MaxSize);
  EXPECT_EQ(Cache.Get("serif", -5, 400, false, 0)->Size, THtmlFontCache::MinSize);
  // The same request is the same font.
  EXPECT_EQ(Cache.Get("serif", 13, 400, false, 0), Cache.Get("serif", 13, 400, false, 0));
}

TEST(HtmlFonts, PointsAreAtNinetySixPixelsPerInch) {
  THtmlPage Doc;
  // A point is 1/72 inch, so 12 x 96 / 72 = 16 and 9 x 96 / 72 = 12.
  EXPECT_EQ(Doc.pt_to_px(12), 16);
  EXPECT_EQ(Doc.pt_to_px(9), 12);
  // A 12pt line is as tall as a 16px one.
  Doc.LoadHtml("<p style=\"margin: 0; font: 12pt serif; line-height: 1\">x</p>", "/");
  Doc.Layout(W, H);
  // Kept before the page is loaded again, since the same object then holds the 16px version. With
  // no paragraph margin and a line height of 1, the content height follows the font size.
  int Points = Doc.ContentHeight();
  Doc.LoadHtml("<p style=\"margin: 0; font: 16px serif; line-height: 1\">x</p>", "/");
  Doc.Layout(W, H);
  EXPECT_EQ(Points, Doc.ContentHeight());
}

TEST(HtmlStyles, LinkedAndImportedSheetsApplyAndImportLoopsEnd) {
  TTempDir Dir;
  // The page links only a.css, so the blue block proves that b.css came in through the import. The
  // two files import each other, and loading must still finish.
  Dir.Write("a.css", "@import url(b.css);\n.a { background-color: #FF0000; height: 20px; }");
  Dir.Write("b.css", "@import \"a.css\";\n.b { background-color: #0000FF; height: 20px; }");
  Dir.Write("deep.css", std::string(200, '{') + "x" + std::string(200, '}') + " .c { background: #00FF00; }");
  THtmlPage Doc;
  ASSERT_TRUE(Doc.LoadFile(Dir.Write(
      "p.html",
      "<html><head><link rel=\"stylesheet\" href=\"a.css\"><link rel=\"stylesheet\" href=\"deep.css\">"
      "</head><body style=\"margin: 0\"><div class=\"a\"></div><div class=\"b\"></div>"
      "<div class=\"c\" style=\"height: 20px\"></div></body></html>")));
  TSurface S = Draw(Doc);
  EXPECT_EQ(PixelAt(S.get(), 5, 5), 0xFF0000u);
  EXPECT_EQ(PixelAt(S.get(), 5, 25), 0x0000FFu);
  EXPECT_EQ(PixelAt(S.get(), 5, 45), 0xFFFFFFu);  // the over-nested sheet is left out
}

TEST(HtmlStyles, MediaQueriesFollowTheViewSize) {
  THtmlPage Doc;
  Doc.LoadHtml(
      "<style>div { height: 20px; background: #0000FF }"
      "@media (max-width: 300px) { div { background: #FF0000 } }</style>"
      "<body style=\"margin: 0\"><div></div></body>",
      "/");
  TSurface S = NewSurface(W, H);
  Doc.Layout(W, H);
  Doc.Draw(S.get(), 0, 0, 0, 0, W, H);
  EXPECT_EQ(PixelAt(S.get(), 5, 5), 0x0000FFu);
  // Only the layout width changes here; the page is not loaded again. At 200 the max-width rule
  // applies and turns the block red, and going back to 400 must withdraw it.
  Doc.Layout(200, H);
  Doc.Draw(S.get(), 0, 0, 0, 0, 200, H);
  EXPECT_EQ(PixelAt(S.get(), 5, 5), 0xFF0000u);
  Doc.Layout(W, H);
  Doc.Draw(S.get(), 0, 0, 0, 0, W, H);
  EXPECT_EQ(PixelAt(S.get(), 5, 5), 0x0000FFu);
}

TEST(HtmlStyles, DefaultSheetStylesTheStandardElements) {
  THtmlPage Doc;
  Doc.LoadHtml(
      "<h1>Heading</h1><p>Para</p><table border=\"1\"><tr><th>A</th><td>B</td></tr></table>"
      "<pre>pre  formatted</pre><script>document.write('<p>no')</script><title>T</title>",
      "/");
  Doc.Layout(W, H);
  EXPECT_EQ(Doc.Title(), "T");
  // h1 is larger than p: its line is taller.
  THtmlPage Small;
  Small.LoadHtml("<p>Para</p>", "/");
  Small.Layout(W, H);
  THtmlPage Large;
  Large.LoadHtml("<h1>Heading</h1>", "/");
  Large.Layout(W, H);
  EXPECT_GT(Large.ContentHeight(), Small.ContentHeight() + 10);
  // Body margins: the text starts 8 pixels in.
  TSurface S = Draw(Small);
  EXPECT_EQ(CountPixels(S.get(), SDL_Rect{0, 0, 8, H}, IsDark), 0);
  EXPECT_GT(CountPixels(S.get(), SDL_Rect{8, 0, 40, 40}, IsDark), 5);
}

// Pages built to hurt: each lays out and draws, and shows what it can.
TEST(HtmlRobustness, HostilePagesLayOutAndDraw) {
  auto Repeat = [](const std::string& S, int N) {
    std::string Out;
    Out.reserve(S.size() * N);
    for (int I = 0; I < N; ++I) Out += S;
    return Out;
  };
  std::string Words;
  for (int I = 0; Words.size() < 3 * 1024 * 1024; ++I)
    Words += "<p>Paragraph " + std::to_string(I) + " of words and words.</p>\n";
  struct TCase {
    const char* Name;
    std::string Html;
    // False where the text need not appear near the top: the page with 100000 pixel letters and
    // the empty one.
    bool ShowsText;  // "Kelp" at its start shows in the first view
  };
  const TCase Cases[] = {
      {"broken tags", "<p>Kelp <b><i>unclosed <table><td>cell</p></b></i><<<>>> <a href=\"x\" <div class=>",
       true},
      {"bytes", std::string("Kelp \x01\x02\xff\xfe\x80 \0 \x7f</\0>", 17), true},
      {"nested divs", "Kelp" + Repeat("<div>", 100000) + "deep", true},
      {"nested spans", "Kelp" + Repeat("<span>", 100000), true},
      {"nested tables", "Kelp" + Repeat("<table><tr><td>", 2000) + "cell", true},
      {"bare cells", "Kelp" + Repeat("<table><td>", 20000), true},
      {"formatting",
       "Kelp" +
           [] {
             std::string S;
             // The differing ids keep the parser from treating the font elements as duplicates, of
             // which it would retain only a few. Unclosed, they are reopened in every later
             // paragraph, so 20000 paragraphs would build about 200 million elements if nothing
             // limited them.
             for (int I = 0; I < 20000; ++I) S += "<p><font id=f" + std::to_string(I) + ">x";
             return S;
           }(),
       true},
      {"misnested", "Kelp" + Repeat("<span><div></span>", 20000), true},
      {"wide span", "Kelp<table><tr><td colspan=\"2000000000\" rowspan=\"99999999\">x</td></tr></table>",
       true},
      {"style nesting",
       "Kelp<style>" + Repeat("@media screen {", 5000) + "p{color:red}" + Repeat("}", 5000) + "</style>",
       true},
      {"selectors",
       "<p>Kelp</p><style>" + Repeat("a ", 100000) + "{color:red}" + Repeat(":not(", 50000) + "a" +
           Repeat(")", 50000) + "{color:red}" + Repeat("p,", 100000) + "b{color:red}</style>" +
           Repeat("<p>x", 1000),
       true},
      {"long word", "Kelp " + std::string(1024 * 1024, 'w'), true},
      {"many pages of text", "<p>Kelp</p>" + Words, true},
      {"huge sizes",
       "<p style=\"font-size: 100000px\">Kelp</p><div style=\"width: 99999999px; height: 99999999px; "
       "border: 99999px solid red; margin: -99999999px\">x</div>",
       false},
      {"huge markers",
       "<p>Kelp</p><ul style=\"font-size: 100000px\"><li>disc</li></ul><ul style=\"font-size: 90000px; "
       "list-style-type: circle\"><li>circle</li></ul><ol style=\"font-size: 80000px\"><li>one</li></ol>",
       true},
      {"positions",
       "<p>Kelp</p><div style=\"position: fixed; top: 0\">fixed</div><div style=\"position: absolute; "
       "left: -500px\">abs</div><div style=\"float: right; width: 50%\">float</div>" +
           Repeat("<div style=\"display: inline-block\">", 300),
       true},
      {"comments", "<p>Kelp</p><!--" + Repeat("<div>", 100000), true},
      {"raw text",
       "<p>Kelp</p><script>" + Repeat("<div>", 100000) + "</script><textarea>" + Repeat("<b>", 1000), true},
      {"utf-16", std::string("\xFF\xFE<\0p\0>\0K\0e\0l\0p\0", 16), true},
      {"empty", "", false},
  };
  // One page object serves all the cases in turn, so whatever a hostile page leaves behind must
  // not spoil the next.
  THtmlPage Doc;
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    auto Start = std::chrono::steady_clock::now();
    Doc.LoadHtml(C.Html, "/nonexistent/");
    Doc.Layout(W, H);
    // Enormous sizes and negative margins are added up during layout; a sum that wrapped around
    // could show here as a negative height.
    EXPECT_GE(Doc.ContentHeight(), 0);
    TSurface S = NewSurface(W, H);
    Doc.Draw(S.get(), 0, 0, 0, 0, W, H);
    if (C.ShowsText) {
      EXPECT_GT(CountPixels(S.get(), SDL_Rect{0, 0, W, 60}, IsDark), 10);
    }
    // The middle and the end draw too.
    Doc.Draw(S.get(), 0, 0, 0, Doc.ContentHeight() / 2, W, H);
    // Pages smaller than the view would give negative offsets, so both are held at zero.
    Doc.Draw(S.get(), 0, 0, std::max(0, Doc.ContentWidth() - W), std::max(0, Doc.ContentHeight() - H), W, H);
    // Stays responsive: well within what a user would wait (loose, for slow test runs).
    EXPECT_LT(std::chrono::steady_clock::now() - Start, std::chrono::seconds(60));
  }
}

TEST(HtmlRobustness, VeryLargePageIsCutAndStillShowsItsStart) {
  TTempDir Dir;
  std::string Html = "<html><head><title>Big</title></head><body><p>Kelp</p>";
  while (Html.size() < 5 * 1024 * 1024) Html += "<p>alpha beta gamma delta epsilon zeta eta theta</p>\n";
  Html += "<p id=\"end\">end</p></body></html>";
  THtmlView View(nullptr);
  View.SetBounds(0, 0, 423, 310);
  View.Navigate(Dir.Write("big.html", Html));
  EXPECT_EQ(View.LocationName(), "Big");
  EXPECT_GT(View.ContentHeight(), 10000);
  EXPECT_FALSE(View.ScrollToAnchor("end"));  // beyond the part that is shown
  TSurface S = NewSurface(423, 310);
  View.PaintTo(S.get(), 0, 0);
  EXPECT_GT(CountPixels(S.get(), SDL_Rect{0, 0, 200, 40}, IsDark), 10);
  // Scrolling to the end must land on the last text that was kept, not on blank space reserved for
  // the part cut off.
  View.ScrollKey(VK_END, {});
  View.PaintTo(S.get(), 0, 0);
  EXPECT_GT(CountPixels(S.get(), SDL_Rect{0, 0, 400, 310}, IsDark), 10);
}

TEST(HtmlRobustness, AThousandNavigationsKeepTheCachesBounded) {
  TTempDir Dir;
  WritePicture(Dir, "a.png", 64, 64, 0xFF0000);
  WritePicture(Dir, "b.png", 64, 64, 0x0000FF);
  std::string A =
      Dir.Write("a.html", Page("A", "<img src=\"a.png\"><p style=\"font-size: 20px\"><b>A</b> page</p>"));
  std::string B = Dir.Write("b.html", Page("B",
                                           "<img src=\"b.png\"><p style=\"font-size: 30px\"><i>B</i> page</p>"
                                           "<p style=\"font-family: monospace\">code</p>"));
  THtmlView View(nullptr);
  View.SetBounds(0, 0, 200, 150);
  int Changes = 0;
  View.OnTitleChange = [&](TObject*, const std::string&) { ++Changes; };
  TSurface S = NewSurface(200, 150);
  for (int I = 0; I < 1000; ++I) {
    // The order repeats every six steps: A, B, missing, B, A, missing. No page follows itself, so
    // the title is expected to change at every step, the missing file included, which gives the
    // count of 1000 below.
    View.Navigate(I % 3 == 2 ? Dir / "missing.html" : I % 2 ? B : A);
    View.PaintTo(S.get(), 0, 0);
  }
  EXPECT_EQ(Changes, 1000);
  THtmlPage& Page = static_cast<THtmlPage&>(View.Page());
  // The two pictures take 16 KiB each at four bytes a pixel. Keeping a new copy for each of the
  // roughly 667 successful visits would reach about 10 MiB, far over this bound.
  EXPECT_LT(Page.Images().Bytes(), 1024u * 1024);
  EXPECT_LE(Page.Fonts().OpenCount(), 32u);
}

}  // namespace
