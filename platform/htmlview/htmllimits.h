// The limits within which a page reaches the layout engine. The engine walks the document
// tree and nested style blocks recursively, and some of its work grows faster than the page:
// these bounds keep every page within what it can bear.
#pragma once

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
