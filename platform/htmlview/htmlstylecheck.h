// Checks of a page's style sheets before the layout engine gets them: how deep their blocks
// nest and what their selectors ask of the engine, which takes both apart recursively.
#pragma once

#include <string>

#include "htmllimits.h"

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
