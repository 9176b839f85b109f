/*
 * Copies a page's text while dropping start tags that would nest too deeply. LimitTextNesting
 * scans the text once, cutting it into plain text, comments, declarations, raw text and tags, and
 * shows the tags to a TNestingModel. The model keeps the stack of open elements that a parser
 * would hold, and its StartTag answers whether the tag may stay. End tags are reported and copied
 * too, while a dropped start tag reaches neither the stack nor the output, so the model keeps
 * describing the text that was written. The name tables steer the implied closings and the scope
 * searches.
 */
#include "htmlnesting.h"

#include <algorithm>
#include <cctype>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace {

using TNameSet = std::unordered_set<std::string_view>;

// Elements without content: StartTag keeps them without a stack entry, so they add no depth and
// are exempt from the limit.
const TNameSet kVoidNames = {"area",  "base", "basefont", "bgsound", "br",    "col",     "embed",
                             "frame", "hr",   "image",    "img",     "input", "isindex", "keygen",
                             "link",  "meta", "param",    "source",  "track", "wbr",     "menuitem"};
// Elements whose content is plain text outside svg and math: LimitTextNesting copies it unread, so
// a "<div>" inside a script opens nothing.
const TNameSet kRawTextNames = {"script",  "style",    "xmp",      "iframe",
                                "noembed", "noframes", "textarea", "title"};
// Elements that stop the walks up the stack: an end tag such as </span> does not reach past one of
// these, and a new list item looks no further than the nearest one, apart from address, div and p.
const TNameSet kSpecialNames = {"address",
                                "applet",
                                "area",
                                "article",
                                "aside",
                                "base",
                                "basefont",
                                "bgsound",
                                "blockquote",
                                "body",
                                "br",
                                "button",
                                "caption",
                                "center",
                                "col",
                                "colgroup",
                                "dd",
                                "details",
                                "dir",
                                "div",
                                "dl",
                                "dt",
                                "embed",
                                "fieldset",
                                "figcaption",
                                "figure",
                                "footer",
                                "form",
                                "frame",
                                "frameset",
                                "h1",
                                "h2",
                                "h3",
                                "h4",
                                "h5",
                                "h6",
                                "head",
                                "header",
                                "hgroup",
                                "hr",
                                "html",
                                "iframe",
                                "img",
                                "input",
                                "keygen",
                                "li",
                                "link",
                                "listing",
                                "main",
                                "marquee",
                                "menu",
                                "meta",
                                "nav",
                                "noembed",
                                "noframes",
                                "noscript",
                                "object",
                                "ol",
                                "p",
                                "param",
                                "plaintext",
                                "pre",
                                "script",
                                "section",
                                "select",
                                "source",
                                "style",
                                "summary",
                                "table",
                                "tbody",
                                "td",
                                "template",
                                "textarea",
                                "tfoot",
                                "th",
                                "thead",
                                "title",
                                "tr",
                                "track",
                                "ul",
                                "wbr",
                                "xmp",
                                "mi",
                                "mo",
                                "mn",
                                "ms",
                                "mtext",
                                "annotation-xml",
                                "foreignobject",
                                "desc"};
// Elements that InScope does not look beyond: a <p> outside a table cell is not closed by a tag
// inside that cell.
const TNameSet kScopeBoundaries = {"applet",         "caption",       "html", "table", "td", "th", "marquee",
                                   "object",         "template",      "mi",   "mo",    "mn", "ms", "mtext",
                                   "annotation-xml", "foreignobject", "desc"};
// Start tags that end an open paragraph, so "<p>a<div>b" leaves the div beside the p and not
// within it.
const TNameSet kClosesP = {
    "address",  "article",    "aside",   "blockquote", "center", "details", "dialog", "dir",  "div", "dl",
    "fieldset", "figcaption", "figure",  "footer",     "header", "hgroup",  "main",   "menu", "nav", "ol",
    "p",        "section",    "summary", "ul",         "h1",     "h2",      "h3",     "h4",   "h5",  "h6",
    "pre",      "listing",    "form",    "xmp",        "li",     "dd",      "dt"};
// Formatting elements the parser keeps a list of and reopens; <a> and <nobr> close their
// predecessors themselves.
const TNameSet kFormattingNames = {"b", "big",   "code",   "em",     "font", "i",
                                   "s", "small", "strike", "strong", "tt",   "u"};

bool IsHeading(std::string_view N) { return N.size() == 2 && N[0] == 'h' && N[1] >= '1' && N[1] <= '6'; }

// The element stack an HTML parser would build from the tags so far, approximately.
class TNestingModel {
 public:
  explicit TNestingModel(const THtmlSourceLimits& Limits) : FLimits(Limits) {}

  bool InForeign() const { return FForeign > 0; }

  // Whether the start tag is kept; updates the stack as the parser would.
  bool StartTag(const std::string& Name) {
    // These are kept without being pushed, and EndTag ignores html, head and body in turn, so the
    // stack starts below the body.
    if (kVoidNames.count(Name) || Name == "html" || Name == "head" || Name == "body") return true;
    // Not pushed either, since the scan jumps over their content. Within svg or math the same
    // names are ordinary elements and go on to the stack below.
    if (!InForeign() && (kRawTextNames.count(Name) || Name == "plaintext")) return true;
    if (Name == "select" && Has("select")) {  // a select in a select closes it
      PopThrough("select");
      return true;
    }
    // Tested before the implied closings below, so a full stack refuses the tag even where it
    // would have closed an element first. This counts on the deep side.
    if (FStack.size() >= static_cast<std::size_t>(FLimits.MaxTextDepth)) return false;
    bool Formatting = kFormattingNames.count(Name) > 0;
    // A separate limit, because formatting elements that were closed implicitly still count here
    // although they have left the stack.
    if (Formatting && FOpenFormatting >= FLimits.MaxOpenFormatting) return false;

    if (Name == "li" || Name == "dd" || Name == "dt") {
      // A new item ends the open one of its own list. With ul, li, b on the stack, <li> finds the
      // li at index 1 and pops 3 - 1 = 2 entries, leaving ul. With ul, li, ul the inner ul is
      // special and ends the walk, so the outer item stays open.
      for (std::size_t I = FStack.size(); I-- > 0;) {
        const std::string& N = FStack[I];
        bool Match = Name == "li" ? N == "li" : (N == "dd" || N == "dt");
        if (Match) {
          Pop(FStack.size() - I);
          break;
        }
        if (kSpecialNames.count(N) && N != "address" && N != "div" && N != "p") break;
      }
    }
    // The button flag makes an open button a boundary, so a block inside a button leaves a
    // paragraph around that button open.
    if (kClosesP.count(Name) && InScope("p", true, false)) PopThrough("p");
    if (IsHeading(Name) && !FStack.empty() && IsHeading(FStack.back())) Pop(1);
    if ((Name == "option" || Name == "optgroup") && !FStack.empty() && FStack.back() == "option") Pop(1);
    // A new cell or row ends the open cell of the same table with whatever is open in it: table,
    // tbody, tr, td, b becomes table, tbody, tr. The walk ends at the nearest table, so a nested
    // table leaves the outer cell alone.
    if (Name == "td" || Name == "th" || Name == "tr") {
      for (std::size_t I = FStack.size(); I-- > 0;) {
        const std::string& N = FStack[I];
        if (N == "td" || N == "th") {
          Pop(FStack.size() - I);
          break;
        }
        if (N == "table" || N == "html" || N == "template") break;
      }
    }
    // Runs after the cell has been closed, so that the old row ends as well and the new one
    // becomes its sibling.
    if (Name == "tr" && InTableScope("tr")) PopThrough("tr");
    if (Name == "tbody" || Name == "thead" || Name == "tfoot" || Name == "caption" || Name == "colgroup") {
      // The scope check guarantees a table on the stack with no template above it, so the loop
      // stops at that table and does not empty the stack.
      if (InTableScope("table"))
        while (!FStack.empty() && FStack.back() != "table") Pop(1);
    }
    // A table placed directly in a table or its rows, outside a cell, ends the outer table instead
    // of nesting in it. Inside a td the top of the stack is the cell or its content, and the
    // tables do nest.
    if (Name == "table" && !FStack.empty()) {
      const std::string& Top = FStack.back();
      if (Top == "table" || Top == "tbody" || Top == "thead" || Top == "tfoot" || Top == "tr")
        PopThrough("table");
    }
    // The rows and row groups the parser makes up around bare cells and rows.
    if ((Name == "td" || Name == "th" || Name == "tr") && !FStack.empty() && FStack.back() == "table")
      Push("tbody");
    // Follows the step above on purpose, since it may build on the tbody just pushed:
    // "<table><td>" ends up as table, tbody, tr, td, four levels from two tags.
    if ((Name == "td" || Name == "th") && !FStack.empty() &&
        (FStack.back() == "tbody" || FStack.back() == "thead" || FStack.back() == "tfoot"))
      Push("tr");
    Push(Name);
    return true;
  }

  void EndTag(const std::string& Name) {
    if (Name == "html" || Name == "body" || Name == "head" || Name == "br") return;
    if (kFormattingNames.count(Name)) {
      // Lowered by the end tag whether or not the element is still on the stack, and not below
      // zero, so a stray </b> changes nothing here.
      int& Count = FFormatting[Name];
      if (Count > 0) {
        --Count;
        --FOpenFormatting;
      }
    }
    if (Name == "p") {
      if (InScope("p", true, false)) PopThrough("p");
    } else if (Name == "li") {
      if (InScope("li", false, true)) PopThrough("li");
    } else if (IsHeading(Name)) {
      // The end tag of one heading closes the nearest open heading of whatever level: </h2> ends
      // an open h1.
      for (std::size_t I = FStack.size(); I-- > 0;) {
        if (IsHeading(FStack[I])) {
          Pop(FStack.size() - I);
          break;
        }
        if (kScopeBoundaries.count(FStack[I])) break;
      }
    } else if (Name == "td" || Name == "th" || Name == "tr" || Name == "tbody" || Name == "thead" ||
               Name == "tfoot" || Name == "table" || Name == "caption") {
      if (InTableScope(Name)) PopThrough(Name);
    } else if (Name == "select") {
      if (Has("select")) PopThrough("select");
    } else if (kSpecialNames.count(Name)) {
      // Also reached by the end tags of raw text elements; these were not pushed outside svg and
      // math, so normally nothing is found and nothing closes.
      if (InScope(Name, false, false)) PopThrough(Name);
    } else {
      // Any other end tag closes the nearest element of its name, unless a special element
      // lies above it.
      for (std::size_t I = FStack.size(); I-- > 0;) {
        if (FStack[I] == Name) {
          Pop(FStack.size() - I);
          break;
        }
        if (kSpecialNames.count(FStack[I])) break;
      }
    }
  }

 private:
  // Held by reference: the limits must outlive the model, which LimitTextNesting ensures by
  // keeping the model local.
  const THtmlSourceLimits& FLimits;
  std::vector<std::string> FStack;
  // Open formatting elements by name; FOpenFormatting is their sum. Push raises both and EndTag
  // lowers both, but Pop leaves them alone: a <b> whose paragraph ends is reopened by the parser
  // in the next one, so it still counts until its own </b>.
  std::unordered_map<std::string, int> FFormatting;
  int FOpenFormatting = 0;
  // How many svg and math elements are on the stack. Push and Pop keep it in step, so entries must
  // not be removed from FStack in another way.
  int FForeign = 0;

  void Push(const std::string& Name) {
    FStack.push_back(Name);
    if (Name == "svg" || Name == "math") ++FForeign;
    if (kFormattingNames.count(Name)) {
      ++FFormatting[Name];
      ++FOpenFormatting;
    }
  }

  void Pop(std::size_t Count) {
    for (; Count > 0 && !FStack.empty(); --Count) {
      if (FStack.back() == "svg" || FStack.back() == "math") --FForeign;
      FStack.pop_back();
    }
  }

  void PopThrough(const std::string& Name) {
    for (std::size_t I = FStack.size(); I-- > 0;) {
      if (FStack[I] == Name) {
        Pop(FStack.size() - I);
        return;
      }
    }
  }

  bool Has(const std::string& Name) const {
    return std::find(FStack.begin(), FStack.end(), Name) != FStack.end();
  }

  // Searches from the innermost element outwards. The name is compared before the boundaries, so a
  // name that is itself a boundary can still be found. Button and ListItem add button, or ol and
  // ul, as further boundaries.
  bool InScope(const std::string& Name, bool Button, bool ListItem) const {
    for (std::size_t I = FStack.size(); I-- > 0;) {
      const std::string& N = FStack[I];
      if (N == Name) return true;
      if (kScopeBoundaries.count(N) || (Button && N == "button") || (ListItem && (N == "ol" || N == "ul")))
        return false;
    }
    return false;
  }

  // Looser than InScope: cells and captions do not stop it, so a row is found from deep inside its
  // cell, though not across a nested table.
  bool InTableScope(const std::string& Name) const {
    for (std::size_t I = FStack.size(); I-- > 0;) {
      const std::string& N = FStack[I];
      if (N == Name) return true;
      if (N == "html" || N == "table" || N == "template") return false;
    }
    return false;
  }
};

bool IsTagSpace(char C) { return C == ' ' || C == '\t' || C == '\n' || C == '\f' || C == '\r'; }
bool IsAsciiAlpha(char C) { return (C >= 'a' && C <= 'z') || (C >= 'A' && C <= 'Z'); }

// The tag's name from I (just past "<" or "</"), lower case; I moves past it.
std::string ScanTagName(const std::string& S, std::size_t& I) {
  std::string Name;
  while (I < S.size() && !IsTagSpace(S[I]) && S[I] != '/' && S[I] != '>') {
    char C = S[I++];
    Name += (C >= 'A' && C <= 'Z') ? static_cast<char>(C - 'A' + 'a') : C;
  }
  return Name;
}

// Past the attributes to just after the tag's '>'; npos when the text ends inside the tag.
std::size_t ScanTagEnd(const std::string& S, std::size_t I) {
  const std::size_t N = S.size();
  while (true) {
    while (I < N && (IsTagSpace(S[I]) || S[I] == '/')) ++I;
    if (I >= N) return std::string::npos;
    if (S[I] == '>') return I + 1;
    ++I;  // the attribute name's first character may be anything, '=' included
    while (I < N && !IsTagSpace(S[I]) && S[I] != '/' && S[I] != '>' && S[I] != '=') ++I;
    while (I < N && IsTagSpace(S[I])) ++I;
    if (I < N && S[I] == '=') {
      ++I;
      while (I < N && IsTagSpace(S[I])) ++I;
      if (I < N && (S[I] == '"' || S[I] == '\'')) {
        // A '>' inside quotes does not end the tag: in <a title="x>y"> the second '>' does.
        // Without a closing quote the tag has no end.
        std::size_t Close = S.find(S[I], I + 1);
        if (Close == std::string::npos) return std::string::npos;
        I = Close + 1;
      } else {
        while (I < N && !IsTagSpace(S[I]) && S[I] != '>') ++I;
      }
    }
  }
}

// Where raw text of the element ends: at its end tag "</name" followed by a blank, '/' or
// '>', matched without regard to case; the text's end when there is none.
std::size_t FindRawTextEnd(const std::string& S, std::size_t I, const std::string& Name) {
  while (true) {
    // Name must be lower case, since just the text's letters are folded. For "script", "</SCRIPT
    // >" matches and "</scripted>" does not, because another letter follows the name.
    std::size_t P = S.find("</", I);
    if (P == std::string::npos) return S.size();
    std::size_t Q = P + 2;
    bool Match = Q + Name.size() <= S.size();
    for (std::size_t K = 0; Match && K < Name.size(); ++K) {
      char C = S[Q + K];
      if (C >= 'A' && C <= 'Z') C = static_cast<char>(C - 'A' + 'a');
      Match = C == Name[K];
    }
    if (Match) {
      std::size_t After = Q + Name.size();
      if (After >= S.size() || IsTagSpace(S[After]) || S[After] == '/' || S[After] == '>') return P;
    }
    I = P + 2;
  }
}
}  // namespace

std::string LimitTextNesting(const std::string& S, const THtmlSourceLimits& Limits) {
  TNestingModel Model(Limits);
  std::string Out;
  Out.reserve(S.size());
  const std::size_t N = S.size();
  std::size_t I = 0;
  while (I < N) {
    std::size_t Lt = S.find('<', I);
    if (Lt == std::string::npos) {
      Out.append(S, I, std::string::npos);
      break;
    }
    Out.append(S, I, Lt - I);
    I = Lt;
    auto CopyTo = [&](std::size_t End) {
      End = std::min(End, N);
      Out.append(S, I, End - I);
      I = End;
    };
    if (S.compare(I, 4, "<!--") == 0) {
      // A comment: "<!-->" and "<!--->" end at once, others at "-->" or "--!>".
      if (S.compare(I + 4, 1, ">") == 0) {
        CopyTo(I + 5);
      } else if (S.compare(I + 4, 2, "->") == 0) {
        CopyTo(I + 6);
      } else {
        // Whichever end comes first counts, and a comment that is not closed runs to the end of
        // the text.
        std::size_t A = S.find("-->", I + 4), B = S.find("--!>", I + 4);
        std::size_t End = std::min(A == std::string::npos ? N : A + 3, B == std::string::npos ? N : B + 4);
        CopyTo(End);
      }
      continue;
    }
    if (I + 1 >= N) {
      CopyTo(N);
      break;
    }
    // I + 1 was checked above, so this read stays within the text.
    char Next = S[I + 1];
    if (Next == '!' || Next == '?' || (Next == '/' && I + 2 < N && !IsAsciiAlpha(S[I + 2]))) {
      // Doctype, bogus comment, or an end tag without a name: up to the next '>'.
      std::size_t End = S.find('>', I + 2);
      CopyTo(End == std::string::npos ? N : End + 1);
      continue;
    }
    bool EndTag = Next == '/';
    // A '<' before something other than a letter is text, as in "a < b"; just that one character
    // is copied and the scan goes on behind it.
    if (!EndTag && !IsAsciiAlpha(Next)) {
      Out += '<';
      ++I;
      continue;
    }
    std::size_t J = I + (EndTag ? 2 : 1);
    std::string Name = ScanTagName(S, J);
    std::size_t End = ScanTagEnd(S, J);
    if (End == std::string::npos) {
      // A tag cut off by the end of the text is no tag at all.
      CopyTo(N);
      break;
    }
    if (EndTag) {
      Model.EndTag(Name);
      CopyTo(End);
      continue;
    }
    // Read before StartTag, which may itself pop an svg from the stack: the raw text decision
    // below must rest on the same state that StartTag judged by.
    bool Foreign = Model.InForeign();
    if (!Model.StartTag(Name)) {
      I = End;  // dropped: its content joins the element around it
      continue;
    }
    CopyTo(End);
    if (!Foreign && Name == "plaintext") {
      CopyTo(N);
      break;
    }
    // Stops in front of the end tag, which the next round of the loop handles like other end tags.
    if (!Foreign && kRawTextNames.count(Name)) CopyTo(FindRawTextEnd(S, I, Name));
  }
  return Out;
}
