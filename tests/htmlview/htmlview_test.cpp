// The HTML view inside a form: titles, navigation, painting, scrolling by keys, wheel and
// scroll bar, anchors, links and the pointer over them.
#include "htmlview.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "htmllinks.h"
#include "htmltestutil.h"
#include "vcltestutil.h"

using namespace htmltest;

namespace {

// The view sits 5 pixels inside its form, so pushed pointer events and pixels read from the form's
// picture need ViewLeft and ViewTop added, while the view's own PaintTo and the Click helper take
// coordinates from the view's corner.
constexpr int ViewLeft = 5, ViewTop = 5, ViewWidth = 423, ViewHeight = 310;

// Queues one wheel event; nothing scrolls until messages are processed. The event is given a
// window but no pointer position, so a motion event has to come first to say which control is
// under the pointer. Positive notches turn away from the user, up the page.
void PushWheel(TForm* F, int Notches) {
  SDL_Event E{};
  E.wheel.type = SDL_MOUSEWHEEL;
  E.wheel.windowID = F->WindowID();
  E.wheel.y = Notches;
  E.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
  SDL_PushEvent(&E);
}

// A page of Height pixels: spacer blocks with anchors at known places.
std::string TallPage(int Height) {
  // The parts add up to Height: 1000 + 40 + 960 + 30 + (Height - 2060) + 30. That puts "second" at
  // 1000, the paragraph holding "third" at 2000 and "last" at Height - 30. Height has to be at
  // least 2060, or the last spacer gets a negative height; for 5000 that spacer is 2940 pixels.
  return Page("Tall",
              "<div style=\"height: 1000px\">start</div>"
              "<h2 id=\"second\" style=\"margin: 0; height: 40px\">Second</h2>"
              "<div style=\"height: 960px\"></div>"
              "<p style=\"margin: 0; height: 30px\"><a name=\"third\"></a>Third</p>"
              "<div style=\"height: " +
                  std::to_string(Height - 2000 - 60) +
                  "px\"></div>"
                  "<p id=\"last\" style=\"margin: 0; height: 30px\">end</p>");
}

// Puts a view on a shown form and drives it as the program would: tests queue SDL events or call
// the view, let the application process its messages, then look at the scroll position, the
// recorded titles and addresses, or the form's pixels.
class HtmlView : public ::testing::Test {
 protected:
  void SetUp() override {
    Form.reset(NewForm<TForm>(nullptr));
    Form->SetClientSize(ViewLeft + ViewWidth + 5, ViewTop + ViewHeight + 5);
    // Navy differs from the page's white, and its blue of 0x80 is neither dark to IsDark (below
    // 96) nor below the 0x80 limit used for the notice, so form colour showing beside the view is
    // not counted as text.
    Form->SetColor(clNavy);
    // The form is the view's owner, so the fixture keeps a plain pointer and does not delete it.
    View = new THtmlView(Form.get());
    View->SetParent(Form.get());
    View->SetBounds(ViewLeft, ViewTop, ViewWidth, ViewHeight);
    // Replaces the handler a new view starts with, so that following a web link in a test records
    // the address and starts no program on the desktop.
    View->OnOpenExternal = [this](const std::string& Url) { Opened.push_back(Url); };
    View->OnTitleChange = [this](TObject* Sender, const std::string& Title) {
      EXPECT_EQ(Sender, View);
      Titles.push_back(Title);
    };
    // The events that come from showing the form are worked off here, so that they do not mix with
    // the ones a test queues.
    Form->Show();
    Application->ProcessMessages();
  }

  // Draws the view as the form shows it and returns the form's picture.
  SDL_Surface* Painted() {
    // Invalidating only asks for a redraw; processing the messages carries it out. The picture
    // belongs to the form, so callers do not free it, and they call this again after each change
    // to see the new state.
    View->Invalidate();
    Application->ProcessMessages();
    return Form->BackSurface();
  }

  // Takes coordinates within the view. The click has been handled by the time this returns, so its
  // effect can be checked at once.
  void Click(int X, int Y) {
    PushClick(Form.get(), ViewLeft + X, ViewTop + Y);
    Application->ProcessMessages();
  }

  // Members are destroyed in reverse order, so the folder declared first outlives the form and the
  // view that shows its pages.
  TTempDir Dir;
  std::unique_ptr<TForm> Form;
  THtmlView* View = nullptr;
  std::vector<std::string> Opened;
  std::vector<std::string> Titles;
};

TEST_F(HtmlView, ReportsTheTitleAfterEveryNavigate) {
  // Runs of spaces and the line break inside the title count as one space, and those at its ends
  // are dropped.
  std::string First = Dir.Write("first.html", Page("  Kelp   and\n Coral ", "<p>x</p>"));
  std::string Bare = Dir.Write("bare.html", "<p>no title here</p>");
  View->Navigate(First);
  EXPECT_EQ(View->LocationName(), "Kelp and Coral");
  View->Navigate(Bare);
  EXPECT_EQ(View->LocationName(), "");
  View->Navigate(First);
  // Three calls give three entries: a page without a title reports an empty one, so the owner can
  // clear the old caption, and a page opened again reports its title again.
  EXPECT_EQ(Titles, (std::vector<std::string>{"Kelp and Coral", "", "Kelp and Coral"}));
  EXPECT_EQ(View->LocationURL(), First);
}

TEST_F(HtmlView, NavigateShowsThePageFromItsTopEachTime) {
  std::string File = Dir.Write("tall.html", TallPage(5000));
  View->Navigate(File);
  EXPECT_EQ(View->ContentHeight(), 5000);
  EXPECT_TRUE(View->ScrollBarVisible());
  // Moves away from the top first, so that the 0 after the second Navigate can only come from
  // opening the page, even though it is the same file.
  View->SetScrollTop(1234);
  EXPECT_EQ(View->ScrollTop(), 1234);
  View->Navigate(File);
  EXPECT_EQ(View->ScrollTop(), 0);
}

// A page that cannot be shown leaves no blank white view: a short notice names the file the
// view looked for and why it is not shown, the title stays empty, and nothing is raised.
TEST_F(HtmlView, PageThatCannotBeShownShowsANoticeNamingIt) {
  std::string Good = Dir.Write("good.html", TallPage(3000));
  std::string Empty = Dir.Write("empty.html", "");
  // A byte order mark followed by nothing but white space counts as empty, just like a file of no
  // bytes.
  std::string Blank = Dir.Write("blank.html", "\xEF\xBB\xBF \r\n\t ");
  std::string Locked = Dir.Write("locked.html", Page("Locked", "<p>x</p>"));
  // Without permissions the file can still be opened by a user such as root, so the attempt below
  // decides whether the "cannot be read" case joins the list.
  std::filesystem::permissions(Locked, std::filesystem::perms::none);
  std::FILE* Readable = std::fopen(Locked.c_str(), "rb");  // running as a user who reads everything
  if (Readable) std::fclose(Readable);
  struct TCase {
    std::string Path, Says;
  };
  std::vector<TCase> Cases = {{Dir / "missing.html", " was not found."},
                              {Dir / "no/such/folder/help.html", " was not found."},
                              {Empty, " is empty."},
                              {Blank, " is empty."},
                              {Dir.Path(), " is a folder, not a page."},
                              {"/dev/null", " is not a file."}};
  if (!Readable) Cases.push_back({Locked, " cannot be read."});
  for (const TCase& C : Cases) {
    // Each case starts from a good page, titled "Tall" and scrolled to 700, so an empty title and
    // a scroll position of 0 must come from the failed page and are not left over.
    View->Navigate(Good);
    View->SetScrollTop(700);
    EXPECT_NO_THROW(View->Navigate(C.Path));
    // The notice and the location both give the path in its normalized form, so the expected text
    // is built with the same function.
    EXPECT_EQ(View->Page().Notice(), "The page " + NormalizePath(C.Path) + C.Says);
    EXPECT_EQ(View->LocationURL(), NormalizePath(C.Path));
    EXPECT_EQ(View->LocationName(), "");
    // The title handler is told about a failed page too, with an empty title.
    EXPECT_EQ(Titles.back(), "");
    EXPECT_EQ(View->ScrollTop(), 0);
    EXPECT_GT(View->ContentHeight(), 20);
    // The notice shows as dark text on the view's white.
    SDL_Surface* S = Painted();
    SDL_Rect Area{ViewLeft, ViewTop, ViewWidth, ViewHeight};
    EXPECT_GT(CountPixels(S, Area, [](std::uint32_t P) { return (P & 0xFF) < 0x80; }), 50) << C.Path;
  }
  // A page that opens again shows no notice.
  View->Navigate(Good);
  EXPECT_EQ(View->Page().Notice(), "");
  EXPECT_EQ(View->ContentHeight(), 3000);
  // Markup in a file's name is shown as text.
  View->Navigate(Dir / "<b>x</b>&amp;.html");
  // The expected text keeps the tags and "&amp;" exactly as they stand in the name, neither
  // decoded nor escaped.
  EXPECT_EQ(View->Page().Notice(), "The page " + (Dir / "<b>x</b>&amp;.html") + " was not found.");
}

TEST_F(HtmlView, TakesAPathWrittenWithBackslashes) {
  std::filesystem::create_directory(Dir / "help");
  Dir.Write("help/help.html", Page("Help", "<p>x</p>"));
  // Slashes of both kinds are mixed in one path; the title can be "Help" only if the file in the
  // subfolder was found and read.
  View->Navigate(Dir.Path() + "help\\help.html");
  EXPECT_EQ(View->LocationName(), "Help");
}

TEST_F(HtmlView, TextShowsWhereThePageHasIt) {
  // With no margins, a 40 pixel word begins at the view's corner and fits in the top 50 rows that
  // are counted below.
  View->Navigate(Dir.Write("text.html", Page("Text", "<p style=\"margin: 0; font-size: 40px\">Kelp</p>")));
  SDL_Surface* S = Painted();
  // Ink where the word is, none well below it.
  EXPECT_GT(CountPixels(S, SDL_Rect{ViewLeft, ViewTop, 120, 50}, IsDark), 150);
  // Rows 80 to 279 of the view: far enough down to miss the word and still inside the view's 310
  // rows, so the form below it is not read.
  EXPECT_EQ(CountPixels(S, SDL_Rect{ViewLeft, ViewTop + 80, ViewWidth, 200}, IsDark), 0);
  // The test seam draws the same.
  TSurface Own = NewSurface(ViewWidth, ViewHeight);
  // The surface holds the view alone, so its rectangle starts at 0, 0 where the form's starts at
  // ViewLeft, ViewTop. Equal counts mean both ways of drawing put the same amount of ink there.
  View->PaintTo(Own.get(), 0, 0);
  EXPECT_EQ(CountPixels(Own.get(), SDL_Rect{0, 0, 120, 50}, IsDark),
            CountPixels(S, SDL_Rect{ViewLeft, ViewTop, 120, 50}, IsDark));
}

TEST_F(HtmlView, ScrolledPartIsWhatIsDrawn) {
  View->Navigate(Dir.Write("bands.html", Page("Bands",
                                              "<div style=\"height: 2000px; background: #FF0000\"></div>"
                                              "<div style=\"height: 2000px; background: #0000FF\"></div>")));
  SDL_Surface* S = Painted();
  EXPECT_EQ(PixelAt(S, ViewLeft + 10, ViewTop + 10), 0xFF0000u);
  // The colours meet at page row 2000, which is now view row 10: view row 5 shows page row 1995 in
  // red and row 15 shows 2005 in blue.
  View->SetScrollTop(1990);
  S = Painted();
  EXPECT_EQ(PixelAt(S, ViewLeft + 10, ViewTop + 5), 0xFF0000u);
  EXPECT_EQ(PixelAt(S, ViewLeft + 10, ViewTop + 15), 0x0000FFu);
  View->SetScrollTop(3000);
  EXPECT_EQ(PixelAt(Painted(), ViewLeft + 10, ViewTop + 10), 0x0000FFu);
  // Back up after the far jump: drawn afresh, not left over.
  View->SetScrollTop(0);
  EXPECT_EQ(PixelAt(Painted(), ViewLeft + 10, ViewTop + 10), 0xFF0000u);
}

TEST_F(HtmlView, ScrollKeysMoveAndStopAtBothEnds) {
  View->Navigate(Dir.Write("tall.html", TallPage(5000)));
  // For this page Max is 5000 - 310 = 4690. The table below is built from Max and Page, so the two
  // assertions stop the test early if either is off.
  const int Max = 5000 - ViewHeight, Page = View->PageStep();
  ASSERT_EQ(View->MaxScrollTop(), Max);
  ASSERT_GT(Page, ViewHeight / 2);
  struct TCase {
    int From;
    Word Key;
    TShiftState Shift;
    // Whether ScrollKey reports the key as used, which is separate from whether the view moved.
    bool Taken;
    int To;
  };
  // A scroll key counts as taken even when nothing moves: at either end, or Left and Right on a
  // page that does not scroll sideways. Steps are cut at the ends, so Page Down from 4680 stops at
  // 4690. Down with Alt held is left to the window.
  const TCase Cases[] = {
      {1000, VK_DOWN, {}, true, 1000 + THtmlView::KeyStep},
      {1000, VK_UP, {}, true, 1000 - THtmlView::KeyStep},
      {1000, VK_NEXT, {}, true, 1000 + Page},
      {1000, VK_PRIOR, {}, true, 1000 - Page},
      {1000, VK_SPACE, {}, true, 1000 + Page},
      {1000, VK_SPACE, {ssShift}, true, 1000 - Page},
      {1000, VK_HOME, {}, true, 0},
      {1000, VK_END, {}, true, Max},
      {1000, VK_LEFT, {}, true, 1000},
      {1000, VK_RIGHT, {}, true, 1000},
      // The ends hold.
      {0, VK_UP, {}, true, 0},
      {10, VK_PRIOR, {}, true, 0},
      {10, VK_SPACE, {ssShift}, true, 0},
      {Max, VK_DOWN, {}, true, Max},
      {Max - 10, VK_NEXT, {}, true, Max},
      {Max - 10, VK_SPACE, {}, true, Max},
      // Other keys are the window's.
      {1000, VK_ESCAPE, {}, false, 1000},
      {1000, VK_RETURN, {}, false, 1000},
      {1000, 'A', {}, false, 1000},
      {1000, VK_DOWN, {ssAlt}, false, 1000},
  };
  for (const TCase& C : Cases) {
    View->SetScrollTop(C.From);
    EXPECT_EQ(View->ScrollKey(C.Key, C.Shift), C.Taken) << "key " << C.Key << " from " << C.From;
    EXPECT_EQ(View->ScrollTop(), C.To) << "key " << C.Key << " from " << C.From;
  }
  // A focused view takes the same keys itself.
  View->SetScrollTop(0);
  // KeyDown takes the key by reference and sets it to 0 once it is used, which tells the caller to
  // do nothing more with it; hence a variable and not a constant.
  Word Key = VK_NEXT;
  View->KeyDown(Key, {});
  EXPECT_EQ(Key, 0);
  EXPECT_EQ(View->ScrollTop(), Page);
}

TEST_F(HtmlView, ShortPageDoesNotScroll) {
  View->Navigate(Dir.Write("short.html", Page("Short", "<p>only a line</p>")));
  EXPECT_FALSE(View->ScrollBarVisible());
  EXPECT_EQ(View->MaxScrollTop(), 0);
  // End is still taken on a page that fits, so it does not go on to the window, although there is
  // nowhere to scroll.
  EXPECT_TRUE(View->ScrollKey(VK_END, {}));
  EXPECT_EQ(View->ScrollTop(), 0);
  View->SetScrollTop(50);
  EXPECT_EQ(View->ScrollTop(), 0);
}

TEST_F(HtmlView, WheelScrollsTheViewUnderThePointerAndStopsAtTheEnds) {
  View->Navigate(Dir.Write("tall.html", TallPage(3000)));
  const int Max = 3000 - ViewHeight;
  // The wheel events carry no position, so this motion is what puts the pointer over the view.
  PushMotion(Form.get(), ViewLeft + 100, ViewTop + 100);
  PushWheel(Form.get(), -2);  // towards the user: down the page
  Application->ProcessMessages();
  EXPECT_EQ(View->ScrollTop(), 2 * THtmlView::WheelStep);
  // Five notches up from a position two notches down would pass the top; the view stops at 0.
  PushWheel(Form.get(), 5);
  Application->ProcessMessages();
  EXPECT_EQ(View->ScrollTop(), 0);
  // The page has 3000 - 310 = 2690 pixels to scroll, so 80 notches reach the end as long as a step
  // is at least 34 pixels (80 * 34 = 2720).
  for (int I = 0; I < 80; ++I) PushWheel(Form.get(), -1);
  Application->ProcessMessages();
  EXPECT_EQ(View->ScrollTop(), Max);
  PushWheel(Form.get(), -3);
  Application->ProcessMessages();
  EXPECT_EQ(View->ScrollTop(), Max);
}

TEST_F(HtmlView, ScrollBarPagesDragsAndSteps) {
  View->Navigate(Dir.Write("tall.html", TallPage(6000)));
  ASSERT_TRUE(View->ScrollBarVisible());
  // The bar starts where the page's width ends, so this is the middle of the bar in view
  // coordinates.
  const int BarX = View->PageWidth() + THtmlView::ScrollBarWidth / 2;
  const int Max = View->MaxScrollTop();
  // The page is laid out beside the bar.
  EXPECT_EQ(View->PageWidth(), ViewWidth - THtmlView::ScrollBarWidth);
  // The track below the thumb pages down; above it, up.
  Click(BarX, ViewHeight - 40);
  EXPECT_EQ(View->ScrollTop(), View->PageStep());
  Click(BarX, 20 + THtmlView::ScrollBarWidth / 2 - 3);  // just under the up arrow, above the thumb
  EXPECT_EQ(View->ScrollTop(), 0);
  // The arrows step.
  Click(BarX, ViewHeight - 3);
  // A click on an arrow moves half as far as an arrow key.
  EXPECT_EQ(View->ScrollTop(), THtmlView::KeyStep / 2);
  Click(BarX, 3);
  EXPECT_EQ(View->ScrollTop(), 0);
  // Dragging the thumb to the bottom reaches the end, and back to the top the start.
  int ThumbY = THtmlView::ScrollBarWidth + 8;
  // At scroll position 0 the thumb lies directly below the up arrow, so a point 8 pixels past the
  // arrow is on the thumb and the press starts a drag, not a page step.
  PushMotion(Form.get(), ViewLeft + BarX, ViewTop + ThumbY);
  PushButton(Form.get(), true, ViewLeft + BarX, ViewTop + ThumbY);
  // This point is below the view and below the form as well (415 against a height of 320). The
  // drag goes on outside the view, and the position is held at Max.
  PushMotion(Form.get(), ViewLeft + BarX, ViewTop + ViewHeight + 100);  // past the end
  Application->ProcessMessages();
  EXPECT_EQ(View->ScrollTop(), Max);
  PushMotion(Form.get(), ViewLeft + BarX, ViewTop + ViewHeight / 2);
  Application->ProcessMessages();
  // Max is 6000 - 310 = 5690, so the accepted range is about 1896 to 3793. It is wide because the
  // thumb's length and the place where it was gripped shift the exact value.
  EXPECT_GT(View->ScrollTop(), Max / 3);
  EXPECT_LT(View->ScrollTop(), 2 * Max / 3);
  // Row 0 of the form is 5 pixels above the view, so the drag overshoots the top and must stop at
  // 0. The button is released there, which ends the drag before the next checks.
  PushMotion(Form.get(), ViewLeft + BarX, 0);
  PushButton(Form.get(), false, ViewLeft + BarX, 0);
  Application->ProcessMessages();
  EXPECT_EQ(View->ScrollTop(), 0);
  // The bar is drawn: its thumb is darker than its track.
  SDL_Surface* S = Painted();
  int ThumbMid = ViewTop + THtmlView::ScrollBarWidth + 10;
  // The view is back at the top, so the first point is on the thumb and the second, 40 pixels
  // above the bottom, is on the bare track.
  EXPECT_NE(PixelAt(S, ViewLeft + BarX, ThumbMid), PixelAt(S, ViewLeft + BarX, ViewTop + ViewHeight - 40));
}

TEST_F(HtmlView, HeldTrackKeepsPagingUntilTheThumbReachesThePointer) {
  // The page is long, so that many page steps fit between the top and the middle, where the
  // pointer is held.
  View->Navigate(Dir.Write("tall.html", TallPage(20000)));
  const int BarX = View->PageWidth() + THtmlView::ScrollBarWidth / 2;
  PushMotion(Form.get(), ViewLeft + BarX, ViewTop + ViewHeight / 2);
  PushButton(Form.get(), true, ViewLeft + BarX, ViewTop + ViewHeight / 2);
  // Held until the view stops moving (or long past the time it needs).
  Uint32 Until = SDL_GetTicks() + 10000, Still = SDL_GetTicks();
  // No scroll position is -1, so the first pass counts as movement and starts the quiet period
  // afresh.
  int Last = -1;
  // Ends after 800 ms without movement, or after 10 seconds in any case. The quiet period has to
  // be longer than the pause between two repeated page steps, or the loop would give up while the
  // view is still paging.
  while (!SDL_TICKS_PASSED(SDL_GetTicks(), Until) && !SDL_TICKS_PASSED(SDL_GetTicks(), Still + 800)) {
    Application->HandleMessage();
    if (View->ScrollTop() != Last) {
      Last = View->ScrollTop();
      Still = SDL_GetTicks();
    }
  }
  // The button is released before the position is read, so no further step can change it.
  PushButton(Form.get(), false, ViewLeft + BarX, ViewTop + ViewHeight / 2);
  Application->ProcessMessages();
  int Reached = View->ScrollTop();
  // A single press moves one page step, so more than three of them shows that holding the button
  // repeats it.
  EXPECT_GT(Reached, 3 * View->PageStep());
  // It stopped near the middle of the page, where the pointer is.
  EXPECT_GT(Reached, 20000 / 2 - 3000);
  // Paging moves in whole steps and stops by the thumb's position, so the result is only near the
  // middle: between 7000 and 13000 is accepted.
  EXPECT_LT(Reached, 20000 / 2 + 3000);
}

TEST_F(HtmlView, AnchorsScrollToTheirPlace) {
  View->Navigate(Dir.Write("tall.html", TallPage(5000)));
  View->FollowLink("#second");
  EXPECT_EQ(View->ScrollTop(), 1000);
  View->FollowLink("#third");
  // This anchor is an empty inline element, so its exact row depends on the line layout. The
  // position is compared with the page's own answer and then held to the range 2000 to 2099.
  EXPECT_EQ(View->ScrollTop(), View->Page().AnchorPosition("third"));
  EXPECT_GE(View->ScrollTop(), 2000);
  EXPECT_LT(View->ScrollTop(), 2100);
  // Near the end the view stops at the end.
  View->FollowLink("#last");
  // The anchor is at 4970, but the furthest scroll position is 5000 - 310 = 4690.
  EXPECT_EQ(View->ScrollTop(), View->MaxScrollTop());
  // An unknown anchor leaves the view where it is; "#" and "#top" go to the top.
  View->SetScrollTop(500);
  View->FollowLink("#nowhere");
  EXPECT_EQ(View->ScrollTop(), 500);
  View->FollowLink("#");
  EXPECT_EQ(View->ScrollTop(), 0);
  View->SetScrollTop(500);
  View->FollowLink("#top");
  EXPECT_EQ(View->ScrollTop(), 0);
  // A link to the page itself with an anchor only moves within it.
  View->FollowLink("tall.html#second");
  // The relative address is resolved against the open page and found to be the same file, so the
  // page is not opened again and the title count below stays at 1.
  EXPECT_EQ(View->ScrollTop(), 1000);
  EXPECT_EQ(Titles.size(), 1u);
  View->FollowLink("#se%63ond");  // escapes are decoded
  EXPECT_EQ(View->ScrollTop(), 1000);
}

// Each link of a page, clicked, does what its kind says.
TEST_F(HtmlView, ClickedLinksGoWhereTheirKindSays) {
  // The 2000 pixels after "part" leave enough page below it for the anchor to come right to the
  // top of the view.
  Dir.Write("other.html", Page("Other page",
                               "<div style=\"height: 2000px\"></div><p id=\"part\">part</p>"
                               "<div style=\"height: 2000px\"></div>"));
  Dir.Write("notes.txt", "plain notes");
  struct TCase {
    std::string Href;
    // Expect is compared only for Open and External; the other two kinds leave it empty.
    enum { Scroll, Open, External, Nothing } Kind;
    std::string Expect;  // the address handed on, or the page opened
  };
  const TCase Cases[] = {
      {"#second", TCase::Scroll, ""},
      {"other.html", TCase::Open, "other.html"},
      {"other.html#part", TCase::Open, "other.html"},
      {"http://example.org/kelp?a=1&b=2", TCase::External, "http://example.org/kelp?a=1&b=2"},
      {"https://example.org/", TCase::External, "https://example.org/"},
      {"HTTPS://EXAMPLE.ORG/", TCase::External, "HTTPS://EXAMPLE.ORG/"},
      {"mailto:help@example.org", TCase::External, "mailto:help@example.org"},
      {"  http://example.org/spaced  ", TCase::External, "http://example.org/spaced"},
      {"file:///etc/passwd", TCase::Nothing, ""},
      {"javascript:alert(1)", TCase::Nothing, ""},
      {"JavaScript:alert(1)", TCase::Nothing, ""},
      {"data:text/html,<p>x</p>", TCase::Nothing, ""},
      {"ftp://example.org/", TCase::Nothing, ""},
      {"//example.org/x.html", TCase::Nothing, ""},
      {"notes.txt", TCase::Nothing, ""},
      {"", TCase::Nothing, ""},
  };
  std::string Links;
  for (std::size_t I = 0; I < std::size(Cases); ++I) {
    std::string Href = Cases[I].Href;
    std::string Escaped;
    // The address goes into an HTML attribute, so "&" and "<" are written as entities; the parser
    // turns them back, and "a=1&b=2" must arrive as it stands in the table.
    for (char C : Href)
      Escaped += C == '&' ? std::string("&amp;") : C == '<' ? std::string("&lt;") : std::string(1, C);
    // A fixed row height makes a link's place follow from its index: link 2 covers rows 80 to 119
    // of the page.
    Links += "<div style=\"height: 40px; font-size: 30px; line-height: 40px\"><a href=\"" + Escaped +
             "\">link " + std::to_string(I) + "</a></div>";
  }
  std::string Home =
      Dir.Write("home.html", Page("Home", Links + "<div style=\"height: 2000px\"></div>"
                                                  "<h2 id=\"second\" style=\"margin: 0\">Second</h2>"
                                                  "<div style=\"height: 2000px\"></div>"));
  for (std::size_t I = 0; I < std::size(Cases); ++I) {
    const TCase& C = Cases[I];
    SCOPED_TRACE("href \"" + C.Href + "\"");
    // Opening the home page reports its own title, so the records are cleared after this call and
    // not before; what they then hold comes from the click.
    View->Navigate(Home);
    Opened.clear();
    Titles.clear();
    // The middle of the link's 40 pixel row: link 1 is clicked at row 60. This relies on the page
    // standing at its top, where Navigate has just put it.
    int Y = static_cast<int>(I) * 40 + 20;
    Click(30, Y);
    switch (C.Kind) {
      case TCase::Scroll:
        EXPECT_EQ(View->ScrollTop(), View->Page().AnchorPosition("second"));
        EXPECT_GT(View->ScrollTop(), 0);
        EXPECT_TRUE(Opened.empty());
        break;
      case TCase::Open:
        EXPECT_EQ(View->LocationURL(), Dir / C.Expect);
        EXPECT_EQ(Titles, std::vector<std::string>{"Other page"});
        // Without a fragment the new page opens at its top; with "#part" it is opened and then
        // scrolled to the anchor.
        EXPECT_EQ(View->ScrollTop(),
                  C.Href.find('#') == std::string::npos ? 0 : View->Page().AnchorPosition("part"));
        EXPECT_TRUE(Opened.empty());
        break;
      case TCase::External:
        // The address is handed on with its letter case kept and the spaces around it removed, and
        // the home page stays open.
        EXPECT_EQ(Opened, std::vector<std::string>{C.Expect});
        EXPECT_EQ(View->LocationURL(), Home);
        break;
      case TCase::Nothing:
        EXPECT_TRUE(Opened.empty());
        EXPECT_TRUE(Titles.empty());
        EXPECT_EQ(View->LocationURL(), Home);
        EXPECT_EQ(View->ScrollTop(), 0);
        break;
    }
  }
}

TEST_F(HtmlView, ClickNeedsPressAndReleaseOnTheSameLink) {
  std::string Home = Dir.Write(
      "home.html",
      Page("Home",
           "<div style=\"height: 40px; font-size: 30px\"><a href=\"http://a.example/\">first</a></div>"
           "<div style=\"height: 40px; font-size: 30px\"><a href=\"http://b.example/\">second</a></div>"));
  View->Navigate(Home);
  // The first link's row covers 0 to 39 and the second's 40 to 79, so the press at 20 is on one
  // link and the release at 60 on the other, and neither is followed.
  PushMotion(Form.get(), ViewLeft + 20, ViewTop + 20);
  PushButton(Form.get(), true, ViewLeft + 20, ViewTop + 20);
  PushMotion(Form.get(), ViewLeft + 20, ViewTop + 60);
  PushButton(Form.get(), false, ViewLeft + 20, ViewTop + 60);
  Application->ProcessMessages();
  EXPECT_TRUE(Opened.empty());
  // The right button follows nothing.
  PushMotion(Form.get(), ViewLeft + 20, ViewTop + 20);
  PushButton(Form.get(), true, ViewLeft + 20, ViewTop + 20, SDL_BUTTON_RIGHT);
  PushButton(Form.get(), false, ViewLeft + 20, ViewTop + 20, SDL_BUTTON_RIGHT);
  Application->ProcessMessages();
  EXPECT_TRUE(Opened.empty());
  // The same spot with an ordinary left click does open the link, so the empty results above were
  // not caused by missing it.
  Click(20, 20);
  EXPECT_EQ(Opened, std::vector<std::string>{"http://a.example/"});
}

TEST_F(HtmlView, HandPointOverLinksOnly) {
  // The second paragraph asks for a pointer cursor in its style without being a link, and the tall
  // block makes the page long enough to have a scroll bar for the last check.
  View->Navigate(
      Dir.Write("links.html", Page("Links",
                                   "<p style=\"margin: 0; font-size: 30px\"><a href=\"#x\">link</a> text</p>"
                                   "<p style=\"margin: 0; font-size: 30px; cursor: pointer\">pointer</p>"
                                   "<div style=\"height: 2000px\"></div>")));
  PushMotion(Form.get(), ViewLeft + 15, ViewTop + 15);
  Application->ProcessMessages();
  EXPECT_EQ(View->Cursor(), crHandPoint);
  // The view's own setting is not enough: the screen has to show that cursor while the pointer is
  // over the view.
  EXPECT_EQ(Screen->CurrentCursor(), crHandPoint);
  PushMotion(Form.get(), ViewLeft + 200, ViewTop + 15);  // plain text beside it
  Application->ProcessMessages();
  EXPECT_EQ(View->Cursor(), crDefault);
  PushMotion(Form.get(), ViewLeft + 15, ViewTop + 50);  // a page's own pointer cursor
  Application->ProcessMessages();
  EXPECT_EQ(View->Cursor(), crHandPoint);
  PushMotion(Form.get(), ViewLeft + ViewWidth - 5, ViewTop + 100);  // the scroll bar
  Application->ProcessMessages();
  // The pointer comes from a place that showed the hand, so moving onto the bar must reset the
  // cursor.
  EXPECT_EQ(View->Cursor(), crDefault);
}

TEST_F(HtmlView, OpensTheDesktopHandlerByDefault) {
  // Without a handler of the owner's, web links go to xdg-open; with the handler cleared
  // they go nowhere.
  THtmlView Fresh(nullptr);
  // Only looks whether a handler is set and does not call it, so nothing is started on the
  // desktop.
  EXPECT_TRUE(static_cast<bool>(Fresh.OnOpenExternal));
  // Calling an empty std::function throws std::bad_function_call, so the view has to check the
  // handler before using it.
  View->OnOpenExternal = nullptr;
  View->Navigate(Dir.Write("x.html", Page("X", "<a href=\"http://example.org/\">x</a>")));
  EXPECT_NO_THROW(View->FollowLink("http://example.org/"));
}

TEST_F(HtmlView, ResizingLaysThePageOutAgain) {
  std::string Words;
  for (int I = 0; I < 400; ++I) Words += "word ";
  View->Navigate(Dir.Write("words.html", Page("Words", "<p>" + Words + "</p>")));
  int Tall = View->ContentHeight();
  View->SetBounds(ViewLeft, ViewTop, ViewWidth / 2, ViewHeight);
  // Half the width needs about twice as many lines; the limit of one and a half leaves room for
  // margins and uneven line breaks.
  EXPECT_GT(View->ContentHeight(), Tall * 3 / 2);
  // Scrolls to the end of the tall, narrow layout, a position that lies beyond the end once the
  // view is wide again, so widening must pull it back into range.
  View->SetScrollTop(View->MaxScrollTop());
  View->SetBounds(ViewLeft, ViewTop, ViewWidth, ViewHeight);
  // Returning to the old width gives exactly the old height: nothing of the narrow layout stays
  // behind.
  EXPECT_EQ(View->ContentHeight(), Tall);
  EXPECT_LE(View->ScrollTop(), View->MaxScrollTop());
}

}  // namespace
