// Preparing page text for the layout engine: encodings, nesting judged from the text, and
// pages rebuilt within the engine's limits.
#include "htmlsource.h"

#include <gtest/gtest.h>
#include <gumbo.h>

#include <atomic>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

std::string Repeat(const std::string& S, int N) {
  std::string Out;
  for (int I = 0; I < N; ++I) Out += S;
  return Out;
}

struct TShape {
  int Depth = 0;   // deepest element, the document's root at 1
  int Tables = 0;  // deepest nesting of tables
  int Elements = 0;
  std::string Text;  // all text, in order
};

// What an HTML parser makes of the text (walked without recursion).
TShape ShapeOf(const std::string& Html) {
  TShape Shape;
  GumboOutput* Out = gumbo_parse_with_options(&kGumboDefaultOptions, Html.data(), Html.size());
  struct TItem {
    const GumboNode* Node;
    int Depth, Tables;
  };
  std::vector<TItem> Stack{{Out->document, 0, 0}};
  while (!Stack.empty()) {
    TItem It = Stack.back();
    Stack.pop_back();
    const GumboNode* N = It.Node;
    if (N->type == GUMBO_NODE_TEXT || N->type == GUMBO_NODE_WHITESPACE) {
      Shape.Text.insert(0, N->v.text.text);  // children are visited last first
      continue;
    }
    if (N->type != GUMBO_NODE_ELEMENT && N->type != GUMBO_NODE_DOCUMENT) continue;
    const GumboVector& C = N->type == GUMBO_NODE_DOCUMENT ? N->v.document.children : N->v.element.children;
    int Tables = It.Tables;
    if (N->type == GUMBO_NODE_ELEMENT) {
      ++Shape.Elements;
      if (N->v.element.tag == GUMBO_TAG_TABLE) ++Tables;
    }
    Shape.Depth = std::max(Shape.Depth, It.Depth);
    Shape.Tables = std::max(Shape.Tables, Tables);
    for (unsigned I = 0; I < C.length; ++I)
      Stack.push_back({static_cast<const GumboNode*>(C.data[I]), It.Depth + 1, Tables});
  }
  gumbo_destroy_output(&kGumboDefaultOptions, Out);
  return Shape;
}

TEST(HtmlEncoding, PageTextBecomesUtf8) {
  struct TCase {
    std::string In, Out;
  };
  const TCase Cases[] = {
      {"plain", "plain"},
      {"\xEF\xBB\xBFwith mark", "with mark"},
      {"caf\xC3\xA9", "caf\xC3\xA9"},
      // Not UTF-8: Windows-1252, curly quotes and euro sign included.
      {"caf\xE9 \x93q\x94 \x80", "caf\xC3\xA9 \xE2\x80\x9Cq\xE2\x80\x9D \xE2\x82\xAC"},
      // Declared UTF-8 stays as it is, broken bytes and all (the parser replaces them).
      {"<meta charset=\"utf-8\">caf\xE9", "<meta charset=\"utf-8\">caf\xE9"},
      {std::string("\xFF\xFE"
                   "a\0\xE9\0=\xD8\x00\xDE",
                   10),
       "a\xC3\xA9\xF0\x9F\x98\x80"},
      {std::string("\xFE\xFF\0a\0\xE9", 6), "a\xC3\xA9"},
      {std::string("a\0b", 3),
       "a\xEF\xBF\xBD"
       "b"},
      {"", ""},
  };
  for (const TCase& C : Cases) EXPECT_EQ(HtmlToUtf8(C.In), C.Out) << C.In;
}

TEST(HtmlNesting, OrdinaryPagesPassUntouched) {
  std::ifstream In(KP_SOURCE_DIR "/content/help/help.html", std::ios::binary);
  std::stringstream Help;
  Help << In.rdbuf();
  ASSERT_FALSE(Help.str().empty());
  const std::string Pages[] = {
      Help.str(),
      // Many unclosed paragraphs, list items, cells and options close each other.
      Repeat("<p>para", 2000) + "<ul>" + Repeat("<li>item", 2000) + "</ul><dl>" + Repeat("<dt>t<dd>d", 1000) +
          "</dl><table>" + Repeat("<tr><td>a<td>b", 1000) + "</table><select>" + Repeat("<option>o", 1000) +
          "</select>",
      // Tags inside comments and raw text do not count.
      "<!--" + Repeat("<div>", 2000) + "--><script>" + Repeat("<div>", 2000) + "</script><style>" +
          Repeat("<div>", 2000) + "</STYLE ><textarea>" + Repeat("<b>", 2000) + "</textarea>",
      // Closed formatting and headings.
      Repeat("<h2><b>x</b><i>y</i></h2>", 2000),
  };
  bool Degraded = true;
  for (const std::string& P : Pages) {
    EXPECT_EQ(LimitTextNesting(P), P);
    EXPECT_EQ(PrepareHtml(P, {}, &Degraded), P);
    EXPECT_FALSE(Degraded);
  }
}

TEST(HtmlNesting, DeepPagesAreFlattenedAndKeepTheirText) {
  THtmlSourceLimits Limits;
  struct TCase {
    const char* Name;
    std::string Html;
  };
  std::string Fonts;
  for (int I = 0; I < 5000; ++I) Fonts += "<p><font id=\"f" + std::to_string(I) + "\">x";
  const TCase Cases[] = {
      {"divs", Repeat("<div>", 50000) + "deep text"},
      {"spans", Repeat("<span>", 50000) + "deep text"},
      {"bold", Repeat("<b>", 50000) + "deep text"},
      {"svg", "<svg>" + Repeat("<g>", 50000) + "deep text"},
      {"misnested", Repeat("<span><div></span>", 20000) + "deep text"},
      {"tables", Repeat("<table><tr><td>", 500) + "deep text"},
      {"bare cells", Repeat("<table><td>", 5000) + "deep text"},
      {"lists", Repeat("<ul><li>", 20000) + "deep text"},
      {"fonts", Fonts + "deep text"},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    bool Degraded = false;
    std::string Out = PrepareHtml(C.Html, Limits, &Degraded);
    EXPECT_TRUE(Degraded);
    TShape Shape = ShapeOf(Out);
    EXPECT_LE(Shape.Depth, Limits.MaxDepth);
    EXPECT_LE(Shape.Tables, Limits.MaxTableDepth);
    EXPECT_LE(Shape.Elements, Limits.MaxElements + 10);
    EXPECT_NE(Shape.Text.find("deep text"), std::string::npos);
    // The text alone is already within what the parser can take in good time.
    EXPECT_LE(ShapeOf(LimitTextNesting(C.Html)).Depth, Limits.MaxTextDepth + 16);
  }
}

// Pages are prepared on a thread that stays, or on one of their own when their tree could
// outgrow its stack or the thread is busy: from several threads at once, each page comes
// back as it does alone.
TEST(HtmlNesting, PagesPreparedFromSeveralThreadsAtOnce) {
  const std::string Deep = Repeat("<div>", 20000) + "deep text";  // fits the thread that stays
  const std::string Big = Repeat("<span>", 50000) + "big text";   // needs a larger stack
  const std::string WantDeep = PrepareHtml(Deep), WantBig = PrepareHtml(Big);
  ASSERT_NE(WantDeep.find("deep text"), std::string::npos);
  std::atomic<int> Wrong{0};
  std::vector<std::thread> Threads;
  for (int T = 0; T < 4; ++T)
    Threads.emplace_back([&, T] {
      for (int I = 0; I < 6; ++I) {
        const bool UseBig = (T + I) % 3 == 0;
        if (PrepareHtml(UseBig ? Big : Deep) != (UseBig ? WantBig : WantDeep)) ++Wrong;
      }
    });
  for (std::thread& T : Threads) T.join();
  EXPECT_EQ(Wrong, 0);
}

TEST(HtmlNesting, RebuiltPagesKeepTheirStylesTitlesAndLinks) {
  std::string Html =
      "<html><head><title>Deep &amp; wide</title><style>p { color: red }</style></head><body>"
      "<a href=\"x.html?a=1&amp;b=&quot;2&quot;\">link</a><script>if (a < b) {}</script>" +
      Repeat("<div>", 300) + "<img src=\"p.png\" alt='a \"b\"'>" + "<td colspan=\"99999\">" +
      "</body></html>";
  std::string Out = PrepareHtml(Html);
  EXPECT_NE(Out.find("<title>Deep &amp; wide</title>"), std::string::npos);
  EXPECT_NE(Out.find("<style>p { color: red }</style>"), std::string::npos);
  EXPECT_NE(Out.find("href=\"x.html?a=1&amp;b=&quot;2&quot;\""), std::string::npos);
  EXPECT_NE(Out.find("if (a < b) {}"), std::string::npos);
  EXPECT_LE(ShapeOf(Out).Depth, THtmlSourceLimits().MaxDepth);
  // Over-wide cells are narrowed.
  std::string Wide = PrepareHtml("<table><tr><td colspan=\"99999\" rowspan=\"5\">x</td></tr></table>");
  EXPECT_NE(Wide.find("colspan=\"1000\""), std::string::npos);
  EXPECT_NE(Wide.find("rowspan=\"5\""), std::string::npos);
  // A style block nested beyond reason is left out; a plain one stays.
  std::string Styles = PrepareHtml("<style>" + Repeat("@media screen{", 50) + Repeat("}", 50) +
                                   "</style><style>.k { color: blue }</style><p>x");
  EXPECT_EQ(Styles.find("@media"), std::string::npos);
  EXPECT_NE(Styles.find(".k { color: blue }"), std::string::npos);
}

TEST(HtmlStyleSheets, SelectorsAreCountedAndHeldToTheirLimits) {
  THtmlSourceLimits Limits;
  TStyleSheetShape Shape = InspectStyleSheet(
      "/* a, b { } */ @import url(x.css); h1, h2 > p, ul li:not(.x) { color: red; content: \"{,}\" }\n"
      "@media screen and (min-width: 10px) { a:hover, a[href=\"x,y\"] { x: y } }\n"
      "@font-face { font-family: k; src: url(k.ttf) }",
      Limits);
  EXPECT_EQ(Shape.Selectors, 5);
  EXPECT_EQ(Shape.Depth, 2);
  EXPECT_TRUE(Shape.RulesFine);
  // Beyond what one selector may hold: parts, nested parentheses, sheer length.
  EXPECT_FALSE(InspectStyleSheet(Repeat("a ", 40) + "{x:y}", Limits).RulesFine);
  EXPECT_FALSE(InspectStyleSheet(Repeat("a>", 40) + "b{x:y}", Limits).RulesFine);
  EXPECT_FALSE(InspectStyleSheet(Repeat(":not(", 6) + "a" + Repeat(")", 6) + "{x:y}", Limits).RulesFine);
  EXPECT_FALSE(InspectStyleSheet(".a" + std::string(5000, 'b') + "{x:y}", Limits).RulesFine);
  EXPECT_TRUE(InspectStyleSheet(Repeat("a ", 30) + "{x:y}", Limits).RulesFine);
  // The page's budget of selectors is shared by its sheets.
  int Left = 10;
  EXPECT_TRUE(AcceptStyleSheet("a, b, c {x:y} d {x:y}", Left, Limits));
  EXPECT_EQ(Left, 6);
  EXPECT_FALSE(AcceptStyleSheet(Repeat("e, ", 6) + "f {x:y}", Left, Limits));
  EXPECT_EQ(Left, 6);
  EXPECT_FALSE(AcceptStyleSheet(Repeat("@media screen {", 9) + Repeat("}", 9), Left, Limits));
}

TEST(HtmlStyleSheets, PagesLoseOnlyTheSheetsBeyondTheLimits) {
  std::string Good = "<style>.k { color: blue }</style>";
  std::string Bad[] = {"<style>" + Repeat("a ", 100000) + "{color:red}</style>",
                       "<style>" + Repeat(":not(", 1000) + "a" + Repeat(")", 1000) + "{color:red}</style>",
                       "<style>" + Repeat("a,", 5000) + "b{color:red}</style>"};
  for (const std::string& B : Bad) {
    bool Degraded = false;
    std::string Out = PrepareHtml(Good + B + "<p>x", {}, &Degraded);
    EXPECT_TRUE(Degraded);
    EXPECT_NE(Out.find(".k { color: blue }"), std::string::npos);
    EXPECT_EQ(Out.find("color:red"), std::string::npos);
  }
}

TEST(HtmlNesting, StyleNestingIsCountedOutsideCommentsAndStrings) {
  EXPECT_EQ(StyleNestingDepth(""), 0);
  EXPECT_EQ(StyleNestingDepth("p { color: red } h1 { x: y }"), 1);
  EXPECT_EQ(StyleNestingDepth("@media screen { @supports (x) { p { a: b } } }"), 3);
  EXPECT_EQ(StyleNestingDepth("/* {{{{ */ p { content: \"{{{{\" }"), 1);
  EXPECT_EQ(StyleNestingDepth("}}}} p { }"), 1);
  EXPECT_EQ(StyleNestingDepth(Repeat("{", 100)), 100);
}

}  // namespace
