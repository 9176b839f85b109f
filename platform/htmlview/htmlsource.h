// Preparing a page's bytes for the layout engine. The engine walks the document tree and
// nested style blocks recursively, so a page nested deeper than it can bear would overflow
// the stack; the page is checked with a parse of its own (on a thread with a large stack)
// and, where it is too deep, rebuilt with its deepest parts flattened into their text.
#pragma once

#include <string>

struct THtmlSourceLimits {
  // Element nesting the layout engine gets at most (the document root counts as 1).
  int MaxDepth = 128;
  // Nesting the parser itself gets at most, judged from the text alone (the parser's own
  // cost grows with the square of the nesting).
  int MaxTextDepth = 400;
  // Formatting elements (b, i, font, ...) left open at once; the parser reopens all of
  // them in every new block, so many of them multiply.
  int MaxOpenFormatting = 8;
  // Tables within tables: laying out a table lays its cells out several times over, so the
  // cost grows geometrically with their nesting.
  int MaxTableDepth = 6;
  // Elements in all; beyond them only the page's text is kept.
  int MaxElements = 30000;
  // Style sheets the layout engine gets only within these: brace nesting, selectors in all
  // (each is tried on every element), parts of one selector and parentheses within it (the
  // engine takes both apart recursively), and the length of one rule's selector text.
  int MaxStyleDepth = 8;
  int MaxSelectors = 4000;
  int MaxSelectorParts = 32;
  int MaxSelectorParens = 4;
  int MaxSelectorText = 4096;
  // Table cells span at most this many columns or rows.
  int MaxSpan = 1000;
};

// The page's bytes as UTF-8: a UTF-8 byte order mark is dropped, UTF-16 with a byte order
// mark is converted, bytes that are not valid UTF-8 are read as Windows-1252 (as browsers
// do with undeclared legacy pages), and NUL characters become U+FFFD.
std::string HtmlToUtf8(const std::string& Bytes);

// What the layout engine gets: the page as it is when it is within the limits, otherwise
// the page rebuilt within them, or as a last resort its text alone. Degraded (optional) is
// set when the page was changed.
std::string PrepareHtml(const std::string& Utf8, const THtmlSourceLimits& Limits = {}, bool* Degraded = nullptr);

// The page's text with start tags dropped wherever the nesting the text builds up would go
// beyond MaxTextDepth, or the open formatting elements beyond MaxOpenFormatting. The nesting
// is judged from the tags as an HTML parser treats them (void elements, raw text, implied
// end tags, scopes), erring on the deep side.
std::string LimitTextNesting(const std::string& Utf8, const THtmlSourceLimits& Limits = {});

// The deepest brace nesting of a style sheet's text (comments and strings skipped).
int StyleNestingDepth(const std::string& Css);

// What a style sheet holds, as far as the limits care: its brace nesting and its selectors,
// and whether every rule is within the limits of one selector.
struct TStyleSheetShape {
  int Depth = 0;
  int Selectors = 0;
  bool RulesFine = true;
};
TStyleSheetShape InspectStyleSheet(const std::string& Css, const THtmlSourceLimits& Limits = {});

// Whether a style sheet may go to the layout engine, SelectorsLeft of the page's budget of
// selectors remaining; takes its selectors from the budget when it may.
bool AcceptStyleSheet(const std::string& Css, int& SelectorsLeft, const THtmlSourceLimits& Limits = {});
