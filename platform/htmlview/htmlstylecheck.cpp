#include "htmlstylecheck.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string_view>
#include <vector>

namespace {

// Checks one qualified rule's selector text: how many selectors it lists, and whether each
// stays within the parts and parentheses a selector may have.
bool CheckSelectorText(std::string_view Text, const THtmlSourceLimits& Limits, int& Selectors) {
  if (static_cast<int>(Text.size()) > Limits.MaxSelectorText) return false;
  int Parens = 0, Brackets = 0, Parts = 0;
  bool InPart = false;
  ++Selectors;
  for (char C : Text) {
    if (C == '(') {
      if (++Parens > Limits.MaxSelectorParens) return false;
    } else if (C == ')') {
      Parens = std::max(0, Parens - 1);
    } else if (C == '[') {
      ++Brackets;
    } else if (C == ']') {
      Brackets = std::max(0, Brackets - 1);
    }
    if (Parens > 0 || Brackets > 0) continue;
    if (C == ',') {
      ++Selectors;
      Parts = 0;
      InPart = false;
    } else if (C == ' ' || C == '\t' || C == '\n' || C == '\r' || C == '\f' || C == '>' || C == '+' ||
               C == '~') {
      InPart = false;
    } else if (!InPart) {
      InPart = true;
      if (++Parts > Limits.MaxSelectorParts) return false;
    }
  }
  return true;
}

// At a comment or a quoted string, moves I to its last character (past the end of Css for a
// comment that is never closed) and answers true; anywhere else leaves I and answers false.
bool SkipCommentOrString(const std::string& Css, std::size_t& I) {
  const char C = Css[I];
  if (C == '/' && I + 1 < Css.size() && Css[I + 1] == '*') {
    const std::size_t End = Css.find("*/", I + 2);
    I = End == std::string::npos ? Css.size() : End + 1;
    return true;
  }
  if (C == '"' || C == '\'') {
    std::size_t J = I + 1;
    while (J < Css.size() && Css[J] != C && Css[J] != '\n') J += Css[J] == '\\' ? 2 : 1;
    I = J;
    return true;
  }
  return false;
}

}  // namespace

TStyleSheetShape InspectStyleSheet(const std::string& Css, const THtmlSourceLimits& Limits) {
  TStyleSheetShape Shape;
  // Blocks are rule lists (the sheet itself, @media and the like) or declarations; only a
  // rule list's preludes are selectors.
  std::vector<bool> RuleList{true};
  std::size_t Start = 0;  // where the current statement's prelude begins
  for (std::size_t I = 0; I < Css.size(); ++I) {
    char C = Css[I];
    if (SkipCommentOrString(Css, I)) {
      if (I >= Css.size()) break;
    } else if (C == '{') {
      bool InRules = RuleList.back();
      bool Nested = false;
      if (InRules) {
        std::string_view Prelude(Css.data() + Start, I - Start);
        while (!Prelude.empty() && std::isspace(static_cast<unsigned char>(Prelude.front())))
          Prelude.remove_prefix(1);
        if (!Prelude.empty() && Prelude.front() == '@') {
          for (const char* Kind : {"@media", "@supports", "@document", "@layer", "@container"})
            if (Prelude.compare(0, std::strlen(Kind), Kind) == 0) Nested = true;
        } else if (!CheckSelectorText(Prelude, Limits, Shape.Selectors)) {
          Shape.RulesFine = false;
        }
      }
      RuleList.push_back(Nested);
      Shape.Depth = std::max(Shape.Depth, static_cast<int>(RuleList.size()) - 1);
      Start = I + 1;
    } else if (C == '}') {
      if (RuleList.size() > 1) RuleList.pop_back();
      Start = I + 1;
    } else if (C == ';' && RuleList.back()) {
      Start = I + 1;
    }
  }
  return Shape;
}

bool AcceptStyleSheet(const std::string& Css, int& SelectorsLeft, const THtmlSourceLimits& Limits) {
  TStyleSheetShape Shape = InspectStyleSheet(Css, Limits);
  if (Shape.Depth > Limits.MaxStyleDepth || !Shape.RulesFine || Shape.Selectors > SelectorsLeft) return false;
  SelectorsLeft -= Shape.Selectors;
  return true;
}

int StyleNestingDepth(const std::string& Css) {
  int Depth = 0, Max = 0;
  for (std::size_t I = 0; I < Css.size(); ++I) {
    char C = Css[I];
    if (SkipCommentOrString(Css, I)) {
      if (I >= Css.size()) break;
    } else if (C == '{') {
      Max = std::max(Max, ++Depth);
    } else if (C == '}') {
      Depth = std::max(0, Depth - 1);
    }
  }
  return Max;
}
