/*
 * Converts a page's bytes to UTF-8 and cuts a UTF-8 page down to what THtmlSourceLimits allows.
 * HtmlToUtf8 stands apart and has to come first, since the other steps read their input as UTF-8.
 * PrepareHtml runs RunPrepare on a thread and waits for it: LimitTextNesting drops start tags that
 * would nest too deep, gumbo parses what is left, and Inspect measures the tree. A page beyond the
 * limits is written anew by Serialize and measured again, and TextOnly serves when even that does
 * not fit. Style sheets draw on one selector budget, passed by reference from sheet to sheet in
 * page order.
 */
#include "htmlsource.h"

#include <gumbo.h>
#include <pthread.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace {

// ---- Character encodings -----------------------------------------------------------------

void AppendUtf8(std::string& Out, std::uint32_t C) {
  // C is not checked here. FromCp1252 and FromUtf16 put 0xFFFD in place of what they cannot map,
  // so no lone surrogate and nothing above 0x10FFFF arrives.
  if (C < 0x80) {
    Out += static_cast<char>(C);
  } else if (C < 0x800) {
    Out += static_cast<char>(0xC0 | (C >> 6));
    Out += static_cast<char>(0x80 | (C & 0x3F));
  } else if (C < 0x10000) {
    // Three bytes carry 4, 6 and 6 bits: 0x20AC gives 0xE2, 0x82, 0xAC.
    Out += static_cast<char>(0xE0 | (C >> 12));
    Out += static_cast<char>(0x80 | ((C >> 6) & 0x3F));
    Out += static_cast<char>(0x80 | (C & 0x3F));
  } else {
    Out += static_cast<char>(0xF0 | (C >> 18));
    Out += static_cast<char>(0x80 | ((C >> 12) & 0x3F));
    Out += static_cast<char>(0x80 | ((C >> 6) & 0x3F));
    Out += static_cast<char>(0x80 | (C & 0x3F));
  }
}

// The length of the valid UTF-8 sequence at I, or 0.
std::size_t Utf8SequenceAt(const std::string& S, std::size_t I) {
  auto B = [&](std::size_t K) { return static_cast<unsigned char>(S[K]); };
  unsigned char C = B(I);
  if (C < 0x80) return 1;
  std::size_t N;
  // The smallest code point that needs N bytes. A smaller value in that many bytes is an overlong
  // form and is refused below: 0xC0 0x80 decodes to 0, which is less than 0x80.
  std::uint32_t Min;
  if ((C & 0xE0) == 0xC0) {
    N = 2;
    Min = 0x80;
  } else if ((C & 0xF0) == 0xE0) {
    N = 3;
    Min = 0x800;
  } else if ((C & 0xF8) == 0xF0) {
    N = 4;
    Min = 0x10000;
  } else {
    return 0;
  }
  // A sequence cut off by the end of the text counts as invalid, and the loop below can read N
  // bytes without a further check.
  if (I + N > S.size()) return 0;
  // Keeps the lead byte's payload bits: for N = 3 the mask is 0x7F >> 3 = 0x0F, so 0xE2 yields 2.
  std::uint32_t V = C & (0x7F >> N);
  for (std::size_t K = 1; K < N; ++K) {
    if ((B(I + K) & 0xC0) != 0x80) return 0;
    V = (V << 6) | (B(I + K) & 0x3F);
  }
  // Besides overlong forms this refuses values past Unicode's end and the surrogates, which belong
  // to UTF-16 alone.
  if (V < Min || V > 0x10FFFF || (V >= 0xD800 && V <= 0xDFFF)) return 0;
  return N;
}

// A single bad sequence makes the whole text invalid; an empty text is valid.
bool IsValidUtf8(const std::string& S) {
  for (std::size_t I = 0; I < S.size();) {
    std::size_t N = Utf8SequenceAt(S, I);
    if (!N) return false;
    I += N;
  }
  return true;
}

// Windows-1252's characters 0x80 to 0x9F (0 where the code page has none).
const std::uint16_t kCp1252High[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

std::string FromCp1252(const std::string& S) {
  std::string Out;
  Out.reserve(S.size() + S.size() / 8);
  for (unsigned char C : S) {
    std::uint32_t U = C;
    // Bytes from 0xA0 up equal their Unicode code points, so only 0x80 to 0x9F need the table:
    // 0x80 becomes 0x20AC, 0x81 has no character and becomes 0xFFFD, and 0xE9 stays as it is.
    if (C >= 0x80 && C < 0xA0) U = kCp1252High[C - 0x80] ? kCp1252High[C - 0x80] : 0xFFFD;
    AppendUtf8(Out, U);
  }
  return Out;
}

std::string FromUtf16(const std::string& S, bool BigEndian) {
  std::string Out;
  Out.reserve(S.size());
  auto Unit = [&](std::size_t I) -> std::uint32_t {
    auto A = static_cast<unsigned char>(S[I]), B = static_cast<unsigned char>(S[I + 1]);
    return BigEndian ? (A << 8) | B : (B << 8) | A;
  };
  // Starts past the two bytes of the byte order mark. An odd byte at the end forms no unit and is
  // dropped.
  for (std::size_t I = 2; I + 1 < S.size(); I += 2) {
    std::uint32_t U = Unit(I);
    if (U >= 0xD800 && U <= 0xDBFF && I + 3 < S.size()) {
      std::uint32_t L = Unit(I + 2);
      if (L >= 0xDC00 && L <= 0xDFFF) {
        U = 0x10000 + ((U - 0xD800) << 10) + (L - 0xDC00);
        I += 2;
      } else {
        U = 0xFFFD;
      }
    } else if (U >= 0xD800 && U <= 0xDFFF) {
      U = 0xFFFD;
    }
    AppendUtf8(Out, U);
  }
  return Out;
}

// Whether the page's head declares UTF-8 ("charset=utf-8" within its first kilobyte).
bool DeclaresUtf8(const std::string& S) {
  std::string Head = S.substr(0, 1024);
  std::transform(Head.begin(), Head.end(), Head.begin(), [](unsigned char C) { return std::tolower(C); });
  std::size_t P = Head.find("charset");
  while (P != std::string::npos) {
    // Past the seven letters of "charset". Q never goes beyond the end of Head, which compare
    // needs in order not to throw.
    std::size_t Q = P + 7;
    while (Q < Head.size() && (Head[Q] == ' ' || Head[Q] == '=' || Head[Q] == '"' || Head[Q] == '\'')) ++Q;
    if (Head.compare(Q, 5, "utf-8") == 0 || Head.compare(Q, 4, "utf8") == 0) return true;
    // The search goes on from Q, which lies past the word just found, so a "charset" naming
    // something else does not hide a later one and the loop comes to an end.
    P = Head.find("charset", Q);
  }
  return false;
}

// ---- Nesting judged from the text ----------------------------------------------------------

using TNameSet = std::unordered_set<std::string_view>;

// Elements without content: StartTag lets them through without putting them on the stack. The sets
// hold views of string literals, which live as long as the program.
const TNameSet kVoidNames = {"area",  "base",   "basefont", "bgsound", "br",    "col",     "embed",
                             "frame", "hr",     "image",    "img",     "input", "isindex", "keygen",
                             "link",  "meta",   "param",    "source",  "track", "wbr",     "menuitem"};
// Up to their end tag these hold text, not markup, so LimitTextNesting copies their content
// unread, except inside svg or math.
const TNameSet kRawTextNames = {"script", "style", "xmp", "iframe", "noembed", "noframes", "textarea", "title"};
// Where the walks for an implied or unmatched end come to a stop. In <span><div></span> the div is
// special, so the </span> closes nothing.
const TNameSet kSpecialNames = {
    "address", "applet",  "area",     "article", "aside",    "base",       "basefont",   "bgsound",  "blockquote",
    "body",    "br",      "button",   "caption", "center",   "col",        "colgroup",   "dd",       "details",
    "dir",     "div",     "dl",       "dt",      "embed",    "fieldset",   "figcaption", "figure",   "footer",
    "form",    "frame",   "frameset", "h1",      "h2",       "h3",         "h4",         "h5",       "h6",
    "head",    "header",  "hgroup",   "hr",      "html",     "iframe",     "img",        "input",    "keygen",
    "li",      "link",    "listing",  "main",    "marquee",  "menu",       "meta",       "nav",      "noembed",
    "noframes", "noscript", "object", "ol",      "p",        "param",      "plaintext",  "pre",      "script",
    "section", "select",  "source",   "style",   "summary",  "table",      "tbody",      "td",       "template",
    "textarea", "tfoot",  "th",       "thead",   "title",    "tr",         "track",      "ul",       "wbr",
    "xmp",     "mi",      "mo",       "mn",      "ms",       "mtext",      "annotation-xml", "foreignobject", "desc"};
// InScope looks no further out than these: a </p> inside a table cell leaves a paragraph around
// the table open.
const TNameSet kScopeBoundaries = {"applet", "caption", "html",  "table", "td", "th", "marquee", "object", "template",
                                   "mi",     "mo",      "mn",    "ms",    "mtext", "annotation-xml",
                                   "foreignobject", "desc"};
// Start tags that end an open paragraph first, so that a run of <p> without end tags stays one
// level deep instead of growing with each.
const TNameSet kClosesP = {"address", "article", "aside",  "blockquote", "center", "details", "dialog", "dir",
                           "div",     "dl",      "fieldset", "figcaption", "figure", "footer", "header", "hgroup",
                           "main",    "menu",    "nav",    "ol",         "p",      "section", "summary", "ul",
                           "h1",      "h2",      "h3",     "h4",         "h5",     "h6",      "pre",     "listing",
                           "form",    "xmp",     "li",     "dd",         "dt"};
// Formatting elements the parser keeps a list of and reopens; <a> and <nobr> close their
// predecessors themselves.
const TNameSet kFormattingNames = {"b", "big", "code", "em", "font", "i", "s", "small", "strike", "strong", "tt", "u"};

bool IsHeading(std::string_view N) { return N.size() == 2 && N[0] == 'h' && N[1] >= '1' && N[1] <= '6'; }

// The element stack an HTML parser would build from the tags so far, approximately.
class TNestingModel {
 public:
  // Keeps a reference, so the limits must outlive the model.
  explicit TNestingModel(const THtmlSourceLimits& Limits) : FLimits(Limits) {}

  bool InForeign() const { return FForeign > 0; }

  // Whether the start tag is kept; updates the stack as the parser would.
  bool StartTag(const std::string& Name) {
    // Name must be in lower case, as ScanTagName gives it. These tags add no level: void elements
    // have no content, and html, head and body are not tracked.
    if (kVoidNames.count(Name) || Name == "html" || Name == "head" || Name == "body") return true;
    // Not pushed either, as the caller copies their content whole. Within svg or math the same
    // names are ordinary elements and go through the stack below.
    if (!InForeign() && (kRawTextNames.count(Name) || Name == "plaintext")) return true;
    if (Name == "select" && Has("select")) {  // a select in a select closes it
      PopThrough("select");
      return true;
    }
    // Returns before anything changes, so a dropped tag leaves no trace in the model. Its end tag
    // is still copied and closes an outer element of that name if one is in scope, in the model as
    // in the parser reading the result.
    if (FStack.size() >= static_cast<std::size_t>(FLimits.MaxTextDepth)) return false;
    bool Formatting = kFormattingNames.count(Name) > 0;
    // A separate limit, because the parser reopens unclosed formatting elements in later blocks: a
    // few open ones can multiply through a page that is not deep itself.
    if (Formatting && FOpenFormatting >= FLimits.MaxOpenFormatting) return false;

    // A new item closes the one before it: in <ul><li>a<li>b the second li pops the first. The
    // walk stops at the special element ul, so an li in an inner list leaves the outer item open.
    // Here dd and dt close each other too.
    if (Name == "li" || Name == "dd" || Name == "dt") {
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
    // The paragraph goes together with all that is still open inside it, unless a button or
    // another scope boundary stands between.
    if (kClosesP.count(Name) && InScope("p", true, false)) PopThrough("p");
    // Only a heading directly on top is closed, so <h1><h2> leaves h2 alone while <h1><span><h2>
    // nests.
    if (IsHeading(Name) && !FStack.empty() && IsHeading(FStack.back())) Pop(1);
    if ((Name == "option" || Name == "optgroup") && !FStack.empty() && FStack.back() == "option") Pop(1);
    // A new cell or row ends the open cell. The search stops at the nearest table, so a row of an
    // inner table does not close the cell that table stands in.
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
    // Follows the closing of the cell: with table, tbody, tr, td open, <tr> has popped td above
    // and pops tr here, which leaves tbody on top for the new row.
    if (Name == "tr" && InTableScope("tr")) PopThrough("tr");
    // A new row group or caption belongs directly under the table, so all that is open within the
    // table is closed and the table itself stays.
    if (Name == "tbody" || Name == "thead" || Name == "tfoot" || Name == "caption" || Name == "colgroup") {
      if (InTableScope("table"))
        while (!FStack.empty() && FStack.back() != "table") Pop(1);
    }
    // A table placed straight into another's structure, outside any cell, ends that table and
    // takes its place beside it. Within a cell the top is td or th, so the tables nest.
    if (Name == "table" && !FStack.empty()) {
      const std::string& Top = FStack.back();
      if (Top == "table" || Top == "tbody" || Top == "thead" || Top == "tfoot" || Top == "tr") PopThrough("table");
    }
    // The rows and row groups the parser makes up around bare cells and rows.
    if ((Name == "td" || Name == "th" || Name == "tr") && !FStack.empty() && FStack.back() == "table") Push("tbody");
    // This must follow the tbody step, since a bare cell in a table needs both: <table><td> leaves
    // table, tbody, tr, td. The depth was tested before these additions, so the stack can pass
    // MaxTextDepth by two.
    if ((Name == "td" || Name == "th") && !FStack.empty() &&
        (FStack.back() == "tbody" || FStack.back() == "thead" || FStack.back() == "tfoot"))
      Push("tr");
    Push(Name);
    return true;
  }

  // Only follows the parser's stack; the caller writes the end tag out whatever happens here.
  void EndTag(const std::string& Name) {
    if (Name == "html" || Name == "body" || Name == "head" || Name == "br") return;
    // Counted by name, so a stray </b> does not lower the total on behalf of an open <i>. The
    // count falls even when the element has already left the stack, because this tag is what stops
    // the parser from reopening it.
    if (kFormattingNames.count(Name)) {
      int& Count = FFormatting[Name];
      if (Count > 0) {
        --Count;
        --FOpenFormatting;
      }
    }
    if (Name == "p") {
      if (InScope("p", true, false)) PopThrough("p");
    } else if (Name == "li") {
      // An ol or ul in between shields the item: a stray </li> directly in an inner list does not
      // close the outer item.
      if (InScope("li", false, true)) PopThrough("li");
    } else if (IsHeading(Name)) {
      // Any heading's end tag closes the nearest open heading, whatever its level: </h3> ends an
      // <h2>.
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
  // A reference to the caller's limits, not a copy.
  const THtmlSourceLimits& FLimits;
  std::vector<std::string> FStack;
  std::unordered_map<std::string, int> FFormatting;
  // Formatting elements opened and not yet closed by an end tag of their own, including those no
  // longer on the stack; the sum of the counts in FFormatting.
  int FOpenFormatting = 0;
  // How many svg and math elements are on the stack. Push and Pop are the only ones to change it,
  // so the stack must not be altered around them.
  int FForeign = 0;

  void Push(const std::string& Name) {
    FStack.push_back(Name);
    if (Name == "svg" || Name == "math") ++FForeign;
    if (kFormattingNames.count(Name)) {
      ++FFormatting[Name];
      ++FOpenFormatting;
    }
  }

  // Leaves the formatting counts alone on purpose: in <p><b></p><p> the b leaves with its
  // paragraph, but the parser opens it again in the next one, so it still counts until </b>.
  void Pop(std::size_t Count) {
    for (; Count > 0 && !FStack.empty(); --Count) {
      if (FStack.back() == "svg" || FStack.back() == "math") --FForeign;
      FStack.pop_back();
    }
  }

  // Pops the innermost element of this name and all above it. When there is none the stack stays
  // as it is.
  void PopThrough(const std::string& Name) {
    for (std::size_t I = FStack.size(); I-- > 0;) {
      if (FStack[I] == Name) {
        Pop(FStack.size() - I);
        return;
      }
    }
  }

  bool Has(const std::string& Name) const { return std::find(FStack.begin(), FStack.end(), Name) != FStack.end(); }

  // Searches from the innermost element outwards. Button makes a button a boundary as well, as
  // paragraphs need; ListItem does so for ol and ul, as list items need.
  bool InScope(const std::string& Name, bool Button, bool ListItem) const {
    for (std::size_t I = FStack.size(); I-- > 0;) {
      const std::string& N = FStack[I];
      if (N == Name) return true;
      if (kScopeBoundaries.count(N) || (Button && N == "button") || (ListItem && (N == "ol" || N == "ul")))
        return false;
    }
    return false;
  }

  bool InTableScope(const std::string& Name) const {
    for (std::size_t I = FStack.size(); I-- > 0;) {
      const std::string& N = FStack[I];
      // The name is compared before the boundaries, so asking for "table" finds the nearest table
      // instead of being stopped by it.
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
  // Quotes have to be followed, because a '>' inside a quoted value does not end the tag: in <a
  // title="x>y"> only the last '>' does. In an unquoted value a '/' is part of the value, as in
  // href=a/b.
  const std::size_t N = S.size();
  while (true) {
    while (I < N && (IsTagSpace(S[I]) || S[I] == '/')) ++I;
    if (I >= N) return std::string::npos;
    if (S[I] == '>') return I + 1;
    // This step also makes each turn move forward, even on a stray '=' or quote.
    ++I;  // the attribute name's first character may be anything, '=' included
    while (I < N && !IsTagSpace(S[I]) && S[I] != '/' && S[I] != '>' && S[I] != '=') ++I;
    while (I < N && IsTagSpace(S[I])) ++I;
    if (I < N && S[I] == '=') {
      ++I;
      while (I < N && IsTagSpace(S[I])) ++I;
      if (I < N && (S[I] == '"' || S[I] == '\'')) {
        std::size_t Close = S.find(S[I], I + 1);
        // A quote that never closes swallows the rest of the text, so the tag has no end.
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
  // Name must be in lower case, as only the text's letters are folded. The result is the position
  // of the "</" itself, so the caller's loop still meets the end tag.
  while (true) {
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
      // The character after the name is looked at so that </styles> does not end a style element.
      // A name right at the end of the text counts as a match.
      if (After >= S.size() || IsTagSpace(S[After]) || S[After] == '/' || S[After] == '>') return P;
    }
    I = P + 2;
  }
}

// ---- The page's tree ---------------------------------------------------------------------

bool IsVoidElement(GumboTag T) {
  // For these Serialize writes no end tag and visits no children.
  switch (T) {
    case GUMBO_TAG_AREA:
    case GUMBO_TAG_BASE:
    case GUMBO_TAG_BASEFONT:
    case GUMBO_TAG_BGSOUND:
    case GUMBO_TAG_BR:
    case GUMBO_TAG_COL:
    case GUMBO_TAG_EMBED:
    case GUMBO_TAG_FRAME:
    case GUMBO_TAG_HR:
    case GUMBO_TAG_IMG:
    case GUMBO_TAG_INPUT:
    case GUMBO_TAG_KEYGEN:
    case GUMBO_TAG_LINK:
    case GUMBO_TAG_META:
    case GUMBO_TAG_PARAM:
    case GUMBO_TAG_SOURCE:
    case GUMBO_TAG_TRACK:
    case GUMBO_TAG_WBR:
      return true;
    default:
      return false;
  }
}

// The text of these is written back unescaped, as the parser does not decode entities in it. In
// title and textarea it does decode them, so those are missing here and their text is escaped
// again.
bool IsRawText(GumboTag T) {
  return T == GUMBO_TAG_SCRIPT || T == GUMBO_TAG_STYLE || T == GUMBO_TAG_XMP || T == GUMBO_TAG_IFRAME ||
         T == GUMBO_TAG_NOEMBED || T == GUMBO_TAG_NOFRAMES || T == GUMBO_TAG_PLAINTEXT;
}

std::string TagName(const GumboElement& E) {
  // For a tag gumbo does not know, the name is cut from the source: "<My-Tag a=1>" is trimmed to
  // "My-Tag" and put in lower case. The piece points into the text that was parsed, so that text
  // must stay unchanged while the tree is in use. Piece is a copy, so the node keeps its own.
  if (E.tag != GUMBO_TAG_UNKNOWN) return gumbo_normalized_tagname(E.tag);
  GumboStringPiece Piece = E.original_tag;
  gumbo_tag_from_original_text(&Piece);
  std::string Name(Piece.data ? Piece.data : "", Piece.length);
  std::transform(Name.begin(), Name.end(), Name.begin(), [](unsigned char C) { return std::tolower(C); });
  return Name;
}

// Lets through only names that can be written into a tag without ending it or starting another
// attribute: a blank, a quote, '<' or '=' makes a name unfit.
bool IsPlainName(const std::string& Name) {
  if (Name.empty()) return false;
  return std::all_of(Name.begin(), Name.end(), [](unsigned char C) {
    return std::isalnum(C) || C == '-' || C == '_' || C == ':' || C == '.' || C >= 0x80;
  });
}

// N must be a document, element or template. Other nodes keep their text in the same union, and
// reading children from it would be wrong.
const GumboVector& Children(const GumboNode* N) {
  return N->type == GUMBO_NODE_DOCUMENT ? N->v.document.children : N->v.element.children;
}

// Direct children only, which is the whole content for style and title, as those hold nothing but
// text.
std::string NodeText(const GumboNode* N) {
  std::string Text;
  const GumboVector& C = Children(N);
  for (unsigned I = 0; I < C.length; ++I) {
    auto* Child = static_cast<const GumboNode*>(C.data[I]);
    if (Child->type == GUMBO_NODE_TEXT || Child->type == GUMBO_NODE_WHITESPACE || Child->type == GUMBO_NODE_CDATA)
      Text += Child->v.text.text;
  }
  return Text;
}

int SpanValue(const char* V) {
  // Reads leading digits only: "12px" gives 12, while "" and "-3" give 0. No digit is added once N
  // has reached 1000000, so the result is at most 9999999 and fits an int however long the number
  // is.
  long N = 0;
  for (const char* P = V; *P && std::isdigit(static_cast<unsigned char>(*P)) && N < 1000000; ++P) N = N * 10 + (*P - '0');
  return static_cast<int>(N);
}

// What a walk of the tree found.
struct TTreeReport {
  int Depth = 0;
  int TableDepth = 0;
  int Elements = 0;
  bool StyleRejected = false;
  // The budget still open after the sheets seen so far; a refused sheet takes nothing from it.
  int SelectorsLeft = 0;
  bool SpanTooWide = false;
};

bool IsTableFamily(GumboTag T) {
  switch (T) {
    case GUMBO_TAG_TABLE:
    case GUMBO_TAG_CAPTION:
    case GUMBO_TAG_COLGROUP:
    case GUMBO_TAG_COL:
    case GUMBO_TAG_TBODY:
    case GUMBO_TAG_THEAD:
    case GUMBO_TAG_TFOOT:
    case GUMBO_TAG_TR:
    case GUMBO_TAG_TD:
    case GUMBO_TAG_TH:
      return true;
    default:
      return false;
  }
}

// How many tables enclose a node, itself included.
int TableDepthOf(const GumboNode* N) {
  int Depth = 0;
  for (; N; N = N->parent)
    if (N->type == GUMBO_NODE_ELEMENT && N->v.element.tag == GUMBO_TAG_TABLE &&
        N->v.element.tag_namespace == GUMBO_NAMESPACE_HTML)
      ++Depth;
  return Depth;
}

// Visits every node without recursion; Visit(node, depth) for each, depth 1 at the root's
// children of the document.
template <class F>
void WalkTree(const GumboNode* Root, F Visit) {
  struct TFrame {
    const GumboNode* Node;
    unsigned Next;
    int Depth;
  };
  // The stack of frames replaces recursion, so a deep tree takes heap memory rather than thread
  // stack. A parent is visited before its children and siblings in order, which gives the order of
  // the page.
  std::vector<TFrame> Stack{{Root, 0, 0}};
  while (!Stack.empty()) {
    TFrame& Top = Stack.back();
    const GumboVector& C = Children(Top.Node);
    if (Top.Next >= C.length) {
      Stack.pop_back();
      continue;
    }
    auto* Child = static_cast<const GumboNode*>(C.data[Top.Next++]);
    int Depth = Top.Depth + 1;
    Visit(Child, Depth);
    // This push may move the frames and leave Top dangling, so Depth was copied out beforehand and
    // Top is not touched afterwards.
    if (Child->type == GUMBO_NODE_ELEMENT || Child->type == GUMBO_NODE_TEMPLATE) Stack.push_back({Child, 0, Depth});
  }
}

// Measures without stopping at the first excess. Sheets are charged in page order, the order
// Serialize follows too.
TTreeReport Inspect(const GumboNode* Document, const THtmlSourceLimits& Limits) {
  TTreeReport R;
  R.SelectorsLeft = Limits.MaxSelectors;
  WalkTree(Document, [&](const GumboNode* N, int Depth) {
    if (N->type != GUMBO_NODE_ELEMENT && N->type != GUMBO_NODE_TEMPLATE) return;
    R.Depth = std::max(R.Depth, Depth);
    ++R.Elements;
    const GumboElement& E = N->v.element;
    if (E.tag == GUMBO_TAG_TABLE) R.TableDepth = std::max(R.TableDepth, TableDepthOf(N));
    if (E.tag == GUMBO_TAG_STYLE && E.tag_namespace == GUMBO_NAMESPACE_HTML &&
        !AcceptStyleSheet(NodeText(N), R.SelectorsLeft, Limits))
      R.StyleRejected = true;
    if (E.tag == GUMBO_TAG_TD || E.tag == GUMBO_TAG_TH) {
      for (unsigned I = 0; I < E.attributes.length; ++I) {
        auto* A = static_cast<const GumboAttribute*>(E.attributes.data[I]);
        if ((!std::strcmp(A->name, "colspan") || !std::strcmp(A->name, "rowspan")) &&
            SpanValue(A->value) > Limits.MaxSpan)
          R.SpanTooWide = true;
      }
    }
  });
  return R;
}

void AppendEscaped(std::string& Out, std::string_view Text, bool Attribute) {
  for (char C : Text) {
    switch (C) {
      case '&':
        Out += "&amp;";
        break;
      case '<':
        Out += "&lt;";
        break;
      case '>':
        Out += "&gt;";
        break;
      case '"':
        // Quotes matter only within a value, which Serialize puts between double quotes.
        if (Attribute)
          Out += "&quot;";
        else
          Out += C;
        break;
      default:
        Out += C;
    }
  }
}

// Raw text as it stands, except that nothing in it can end its element early.
void AppendRaw(std::string& Out, const std::string& Text) {
  for (std::size_t I = 0; I < Text.size(); ++I) {
    Out += Text[I];
    // "</style>" inside the text comes out as "<\/style>", which the parser no longer takes for an
    // end tag.
    if (Text[I] == '<' && I + 1 < Text.size() && Text[I + 1] == '/') Out += '\\';
  }
}

// Writes the tree back as HTML. Elements deeper than the limit lose their tags but keep
// their text; deep style blocks and over-wide cell spans are tamed on the way.
std::string Serialize(const GumboOutput* Output, const THtmlSourceLimits& Limits) {
  std::string Out;
  if (Output->document->v.document.has_doctype) Out += "<!DOCTYPE html>";
  struct TFrame {
    const GumboNode* Node;
    unsigned Next;
    int Depth;
    bool Emitted;  // its start tag was written, so its end tag is due
    bool Raw;      // text inside is raw text
    bool Hidden;   // script or style content of a flattened element: dropped
    int Tables;    // tables around the node, counted in the page as it came
    std::string Name;
  };
  std::vector<TFrame> Stack{{Output->document, 0, 0, false, false, false, 0, {}}};
  // Counts start tags let through, not nodes seen; once it reaches MaxElements, further elements
  // give only their text.
  int Elements = 0;
  int SelectorsLeft = Limits.MaxSelectors;
  while (!Stack.empty()) {
    TFrame& Top = Stack.back();
    const GumboVector& C = Children(Top.Node);
    if (Top.Next >= C.length) {
      // Reached when all children are done, so end tags come out in the reverse order of their
      // start tags.
      if (Top.Emitted) Out += "</" + Top.Name + ">";
      Stack.pop_back();
      continue;
    }
    auto* N = static_cast<const GumboNode*>(C.data[Top.Next++]);
    // Copied from the parent now, since pushing a frame below can move the vector's memory and
    // make Top invalid.
    bool Raw = Top.Raw, Hidden = Top.Hidden;
    int Depth = Top.Depth + 1;
    switch (N->type) {
      case GUMBO_NODE_TEXT:
      case GUMBO_NODE_WHITESPACE:
      case GUMBO_NODE_CDATA:
        if (Hidden) break;
        if (Raw)
          AppendRaw(Out, N->v.text.text);
        else
          AppendEscaped(Out, N->v.text.text, false);
        break;
      case GUMBO_NODE_ELEMENT: {
        const GumboElement& E = N->v.element;
        std::string Name = TagName(E);
        bool Html = E.tag_namespace == GUMBO_NAMESPACE_HTML;
        // Counts tables of the source page, including those whose tags are left out. With a limit
        // of 2, the third table loses its tags and so does a fourth inside it.
        int Tables = Top.Tables + (Html && E.tag == GUMBO_TAG_TABLE ? 1 : 0);
        // Tables nested too deeply lose their table structure; their cells' text stays.
        bool TableTooDeep = Html && IsTableFamily(E.tag) && Tables > Limits.MaxTableDepth;
        bool Emit = Depth <= Limits.MaxDepth && IsPlainName(Name) && !Hidden && !TableTooDeep &&
                    Elements < Limits.MaxElements;
        if (Emit) ++Elements;
        bool IsRaw = IsRawText(E.tag) && E.tag_namespace == GUMBO_NAMESPACE_HTML;
        // Script or style text must not turn into visible text when its tags go, so the content is
        // dropped with them. The order of the tests matters: a sheet not to be written anyway
        // never reaches AcceptStyleSheet and so uses none of the selector budget.
        bool Drop = (!Emit && IsRaw) || (E.tag == GUMBO_TAG_STYLE && Html && !Hidden &&
                                         !AcceptStyleSheet(NodeText(N), SelectorsLeft, Limits));
        if (Emit && !Drop) {
          Out += "<" + Name;
          for (unsigned I = 0; I < E.attributes.length; ++I) {
            auto* A = static_cast<const GumboAttribute*>(E.attributes.data[I]);
            std::string AName = A->name;
            if (!IsPlainName(AName)) continue;
            std::string Value = A->value;
            // The span is lowered to the limit rather than removed: with a MaxSpan of 100,
            // colspan="5000" would be written as "100".
            if ((E.tag == GUMBO_TAG_TD || E.tag == GUMBO_TAG_TH) && (AName == "colspan" || AName == "rowspan") &&
                SpanValue(A->value) > Limits.MaxSpan)
              Value = std::to_string(Limits.MaxSpan);
            Out += " " + AName + "=\"";
            AppendEscaped(Out, Value, true);
            Out += "\"";
          }
          Out += ">";
        }
        if (IsVoidElement(E.tag) && E.tag_namespace == GUMBO_NAMESPACE_HTML) break;
        // Pushed even when no tag was written, since the children still have to be visited for
        // their text. Raw and Hidden pass down to all descendants.
        Stack.push_back({N, 0, Depth, Emit && !Drop, Raw || (IsRaw && Emit), Hidden || Drop, Tables, Name});
        break;
      }
      default:  // comments and template contents are left out
        break;
    }
  }
  return Out;
}

// The page's text alone, in one pre-formatted block, keeping its title.
std::string TextOnly(const GumboOutput* Output) {
  std::string Title, Text;
  bool HaveTitle = false;
  WalkTree(Output->document, [&](const GumboNode* N, int) {
    // Only the first title counts, and its text is kept out of the body below.
    if (N->type == GUMBO_NODE_ELEMENT && N->v.element.tag == GUMBO_TAG_TITLE && !HaveTitle) {
      Title = NodeText(N);
      HaveTitle = true;
    }
    if (N->type != GUMBO_NODE_TEXT && N->type != GUMBO_NODE_WHITESPACE && N->type != GUMBO_NODE_CDATA) return;
    const GumboNode* P = N->parent;
    if (P && P->type == GUMBO_NODE_ELEMENT &&
        (P->v.element.tag == GUMBO_TAG_SCRIPT || P->v.element.tag == GUMBO_TAG_STYLE ||
         P->v.element.tag == GUMBO_TAG_TITLE))
      return;
    Text += N->v.text.text;
  });
  std::string Out = "<!DOCTYPE html><html><head><title>";
  AppendEscaped(Out, Title, false);
  Out += "</title></head><body><div style=\"white-space: pre-wrap\">";
  // The text came decoded from the parser, so "&lt;b&gt;" is "<b>" by now. Escaping it again keeps
  // it text, and the page then holds no elements beyond the few written here.
  AppendEscaped(Out, Text, false);
  Out += "</div></body></html>";
  return Out;
}

struct TPrepareJob {
  // Not owned: the caller's string, which must live until the thread has been joined.
  const std::string* Source;
  THtmlSourceLimits Limits;
  std::string Result;
  bool Degraded = false;
};

// Null when the parser gives no tree. Any other result must go to Destroy once, and Text must
// outlive it, as nodes point into it.
GumboOutput* Parse(const std::string& Text) {
  GumboOptions Options = kGumboDefaultOptions;
  Options.max_errors = 0;  // the errors are of no use here
  return gumbo_parse_with_options(&Options, Text.data(), Text.size());
}

void Destroy(GumboOutput* Output) {
  // The same default options as in Parse, so the tree is freed by the allocator that made it.
  GumboOptions Options = kGumboDefaultOptions;
  gumbo_destroy_output(&Options, Output);
}

bool WithinLimits(const TTreeReport& R, const THtmlSourceLimits& Limits) {
  return R.Depth <= Limits.MaxDepth && R.TableDepth <= Limits.MaxTableDepth && R.Elements <= Limits.MaxElements &&
         !R.StyleRejected && !R.SpanTooWide;
}

void* RunPrepare(void* Arg) {
  auto* Job = static_cast<TPrepareJob*>(Arg);
  // Comes before the parse, so that the parser is spared most of the depth a hostile or broken
  // page could build.
  std::string Limited = LimitTextNesting(*Job->Source, Job->Limits);
  bool Changed = Limited != *Job->Source;
  GumboOutput* Output = Parse(Limited);
  if (!Output) {
    Job->Result = "<html><body></body></html>";
    Job->Degraded = true;
    return nullptr;
  }
  if (WithinLimits(Inspect(Output->document, Job->Limits), Job->Limits)) {
    // Within the limits, but start tags may have been dropped on the way; then the page still
    // counts as changed.
    Job->Degraded = Changed;
    // Limited may be moved away only in this branch. The other one still reads tag names out of it
    // through the tree.
    Job->Result = std::move(Limited);
  } else {
    Job->Degraded = true;
    std::string Rebuilt = Serialize(Output, Job->Limits);
    // A rebuilt page is parsed once more: only one that stays within the limits is used.
    GumboOutput* Again = Parse(Rebuilt);
    // The parser may build more from the rebuilt text than was written, such as row groups it adds
    // itself, so the limits are tested on the new tree and not assumed.
    bool Fine = Again && WithinLimits(Inspect(Again->document, Job->Limits), Job->Limits);
    if (Again) Destroy(Again);
    Job->Result = Fine ? std::move(Rebuilt) : TextOnly(Output);
  }
  // Only now, because Serialize and TextOnly both read this tree.
  Destroy(Output);
  return nullptr;
}

}  // namespace

std::string HtmlToUtf8(const std::string& Bytes) {
  std::string S;
  auto U = [&](std::size_t I) { return static_cast<unsigned char>(Bytes[I]); };
  // A byte order mark decides before anything else and does not go into the result.
  if (Bytes.size() >= 3 && U(0) == 0xEF && U(1) == 0xBB && U(2) == 0xBF) {
    S = Bytes.substr(3);
  } else if (Bytes.size() >= 2 && ((U(0) == 0xFE && U(1) == 0xFF) || (U(0) == 0xFF && U(1) == 0xFE))) {
    S = FromUtf16(Bytes, U(0) == 0xFE);
  } else if (!IsValidUtf8(Bytes) && !DeclaresUtf8(Bytes)) {
    // Only bytes that are not valid UTF-8 in a page that does not claim to be UTF-8 are read as
    // Windows-1252. A page that makes the claim but has a few bad bytes is passed on as it is,
    // rather than having all its other characters garbled.
    S = FromCp1252(Bytes);
  } else {
    S = Bytes;
  }
  // Done after decoding, since in UTF-16 every plain letter has a zero byte of its own. Each NUL
  // becomes U+FFFD, three bytes in UTF-8.
  if (S.find('\0') != std::string::npos) {
    std::string Out;
    Out.reserve(S.size() + 16);
    for (char C : S) {
      if (C == '\0')
        Out += "\xEF\xBF\xBD";
      else
        Out += C;
    }
    S = std::move(Out);
  }
  return S;
}

// Copies the text piece by piece and leaves out nothing but start tags the model refuses. Each
// turn copies up to the next '<' and then deals with the one construct that begins there.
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
        // Whichever ending comes first counts. A comment without one runs to the end of the text.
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
    char Next = S[I + 1];
    if (Next == '!' || Next == '?' || (Next == '/' && I + 2 < N && !IsAsciiAlpha(S[I + 2]))) {
      // Doctype, bogus comment, or an end tag without a name: up to the next '>'.
      std::size_t End = S.find('>', I + 2);
      CopyTo(End == std::string::npos ? N : End + 1);
      continue;
    }
    bool EndTag = Next == '/';
    // A '<' not followed by a letter is plain text, as in "a < b". Only that character is passed
    // over, so a tag right behind it is still found.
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
    // Read before StartTag, which may itself open an svg: what counts is where the tag stands, not
    // what it begins.
    bool Foreign = Model.InForeign();
    if (!Model.StartTag(Name)) {
      I = End;  // dropped: its content joins the element around it
      continue;
    }
    CopyTo(End);
    // Nothing ends plaintext, so the rest of the page is its text.
    if (!Foreign && Name == "plaintext") {
      CopyTo(N);
      break;
    }
    // Without this a "<div>" inside a script would count as nesting. The end tag is left for the
    // next turn.
    if (!Foreign && kRawTextNames.count(Name)) CopyTo(FindRawTextEnd(S, I, Name));
  }
  return Out;
}

namespace {

// Checks one qualified rule's selector text: how many selectors it lists, and whether each
// stays within the parts and parentheses a selector may have.
bool CheckSelectorText(std::string_view Text, const THtmlSourceLimits& Limits, int& Selectors) {
  // Stops at the first excess, so after a false result the count in Selectors is incomplete; the
  // sheet is refused then in any case.
  if (static_cast<int>(Text.size()) > Limits.MaxSelectorText) return false;
  int Parens = 0, Brackets = 0, Parts = 0;
  bool InPart = false;
  // The list's first selector; each comma outside brackets adds another. "a b, c > d" gives two
  // selectors of two parts each.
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
    // Commas and blanks within parentheses or brackets separate nothing at this level: ":is(a, b)
    // c" is one selector with two parts.
    if (Parens > 0 || Brackets > 0) continue;
    if (C == ',') {
      ++Selectors;
      Parts = 0;
      InPart = false;
    } else if (C == ' ' || C == '\t' || C == '\n' || C == '\r' || C == '\f' || C == '>' || C == '+' || C == '~') {
      InPart = false;
    } else if (!InPart) {
      InPart = true;
      if (++Parts > Limits.MaxSelectorParts) return false;
    }
  }
  return true;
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
    if (C == '/' && I + 1 < Css.size() && Css[I + 1] == '*') {
      std::size_t End = Css.find("*/", I + 2);
      // An unclosed comment takes up the rest of the sheet.
      if (End == std::string::npos) break;
      I = End + 1;
    } else if (C == '"' || C == '\'') {
      // Braces within strings must not count. A string ends at its quote or at a line break, and a
      // backslash takes the next character with it, so an escaped quote does not end it.
      std::size_t J = I + 1;
      while (J < Css.size() && Css[J] != C && Css[J] != '\n') J += Css[J] == '\\' ? 2 : 1;
      I = J;
    } else if (C == '{') {
      // back() is always valid, as the entry for the sheet itself is never popped.
      bool InRules = RuleList.back();
      bool Nested = false;
      if (InRules) {
        std::string_view Prelude(Css.data() + Start, I - Start);
        while (!Prelude.empty() && std::isspace(static_cast<unsigned char>(Prelude.front()))) Prelude.remove_prefix(1);
        if (!Prelude.empty() && Prelude.front() == '@') {
          // Only these at-rules hold further rules, whose selectors must be checked. The block of
          // another, such as @font-face, is treated as declarations.
          for (const char* Kind : {"@media", "@supports", "@document", "@layer", "@container"})
            if (Prelude.compare(0, std::strlen(Kind), Kind) == 0) Nested = true;
        } else if (!CheckSelectorText(Prelude, Limits, Shape.Selectors)) {
          Shape.RulesFine = false;
        }
      }
      RuleList.push_back(Nested);
      // The sheet itself is no level: "@media print { p { } }" has depth 2 and one selector.
      Shape.Depth = std::max(Shape.Depth, static_cast<int>(RuleList.size()) - 1);
      Start = I + 1;
    } else if (C == '}') {
      // A surplus '}' closes nothing, so the sheet's own entry stays.
      if (RuleList.size() > 1) RuleList.pop_back();
      Start = I + 1;
    } else if (C == ';' && RuleList.back()) {
      // Ends a statement without a block, such as @import, so that it does not become part of the
      // next rule's selector. In a declaration block Start is not needed.
      Start = I + 1;
    }
  }
  return Shape;
}

// Takes the sheet's selectors off the budget only when it is accepted. With 100 left, a sheet of
// 60 leaves 40; one of 50 after it is refused and the 40 remain for a smaller one.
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
    if (C == '/' && I + 1 < Css.size() && Css[I + 1] == '*') {
      std::size_t End = Css.find("*/", I + 2);
      if (End == std::string::npos) break;
      I = End + 1;
    } else if (C == '"' || C == '\'') {
      std::size_t J = I + 1;
      while (J < Css.size() && Css[J] != C && Css[J] != '\n') J += Css[J] == '\\' ? 2 : 1;
      I = J;
    } else if (C == '{') {
      // Counts each brace whatever stands before it: "a{b{}}" gives 2 and "a{}b{}" gives 1.
      Max = std::max(Max, ++Depth);
    } else if (C == '}') {
      Depth = std::max(0, Depth - 1);
    }
  }
  return Max;
}

std::string PrepareHtml(const std::string& Utf8, const THtmlSourceLimits& Limits, bool* Degraded) {
  TPrepareJob Job{&Utf8, Limits, {}, false};
  // The parser frees its tree recursively: a thread with room for the deepest tree a page
  // of this size can make. The stack is only reserved address space until it is used.
  std::size_t Stack = std::clamp<std::size_t>(Utf8.size() * 64, 8u << 20, 1024u << 20);
  pthread_attr_t Attr;
  pthread_attr_init(&Attr);
  // 64 bytes of stack for each byte of page, between 8 MiB and 1 GiB: pages up to 128 KiB get the
  // minimum, and from 16 MiB on the maximum applies.
  pthread_attr_setstacksize(&Attr, Stack);
  pthread_t Thread;
  if (pthread_create(&Thread, &Attr, RunPrepare, &Job) == 0) {
    // The thread works on Job, which lives in this function, so it must have ended before Job is
    // read or goes out of scope.
    pthread_join(Thread, nullptr);
  } else {
    // No thread: without the check the page cannot be trusted to the layout engine.
    Job.Result = "<html><body></body></html>";
    Job.Degraded = true;
  }
  pthread_attr_destroy(&Attr);
  if (Degraded) *Degraded = Job.Degraded;
  // Result is a member of Job, so without the move it would be copied on return.
  return std::move(Job.Result);
}
