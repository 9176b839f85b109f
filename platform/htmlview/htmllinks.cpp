/*
 * Decides where a page's link leads and turns local references into file paths. ClassifyLink
 * cleans the href first, then sorts it by shape: a bare fragment, an address with a scheme, or a
 * local reference that goes through ResolveLocalReference. That function cuts off query and
 * fragment, decodes the escapes, puts the base folder in front and folds the result with
 * NormalizePath. Refusal travels as an empty path or as a link left at kind None. The functions
 * share no state.
 */
#include "htmllinks.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <vector>

#include "sysio.h"
#include "textcase.h"

namespace {

// A URL as browsers read it: leading and trailing blanks and controls dropped, tabs and
// line breaks inside removed.
std::string CleanUrl(const std::string& Href) {
  std::size_t B = 0, E = Href.size();
  while (B < E && static_cast<unsigned char>(Href[B]) <= 0x20) ++B;
  while (E > B && static_cast<unsigned char>(Href[E - 1]) <= 0x20) --E;
  std::string Out;
  for (std::size_t I = B; I < E; ++I)
    if (Href[I] != '\t' && Href[I] != '\n' && Href[I] != '\r') Out += Href[I];
  return Out;
}

// Bytes are compared unsigned, so UTF-8 bytes from 0x80 up pass. A control such as 0x01 inside an
// address survives CleanUrl and is caught here.
bool HasControlCharacters(const std::string& S) {
  return std::any_of(S.begin(), S.end(), [](unsigned char C) { return C < 0x20 || C == 0x7F; });
}

bool IsPageFile(const std::string& Path) {
  std::string L = Lower(Path);
  auto EndsWith = [&](const char* Ext) {
    std::string E = Ext;
    return L.size() > E.size() && L.compare(L.size() - E.size(), E.size(), E) == 0;
  };
  return EndsWith(".html") || EndsWith(".htm") || EndsWith(".xhtml");
}

int HexValue(char C) {
  if (C >= '0' && C <= '9') return C - '0';
  if (C >= 'a' && C <= 'f') return C - 'a' + 10;
  if (C >= 'A' && C <= 'F') return C - 'A' + 10;
  return -1;
}

}  // namespace

std::string UrlScheme(const std::string& Url) {
  if (Url.empty() || !std::isalpha(static_cast<unsigned char>(Url[0]))) return "";
  for (std::size_t I = 1; I < Url.size(); ++I) {
    unsigned char C = Url[I];
    if (C == ':') return Lower(Url.substr(0, I));
    if (!std::isalnum(C) && C != '+' && C != '-' && C != '.') return "";
  }
  return "";
}

bool PercentDecode(const std::string& In, std::string& Out) {
  Out.clear();
  for (std::size_t I = 0; I < In.size(); ++I) {
    // I + 2 must still be an index into the text, so a '%' without two hex digits after it stays
    // as written: "50%" is unchanged, while "%41" becomes "A".
    if (In[I] == '%' && I + 2 < In.size() && HexValue(In[I + 1]) >= 0 && HexValue(In[I + 2]) >= 0) {
      char C = static_cast<char>(HexValue(In[I + 1]) * 16 + HexValue(In[I + 2]));
      if (C == '\0') return false;
      Out += C;
      I += 2;
    } else {
      Out += In[I];
    }
  }
  return true;
}

// Keeps the segments on a stack: '..' takes off the last one and does nothing when none is left,
// so "/a/./b//../c" gives "/a/c".
std::string NormalizePath(const std::string& Path) {
  std::vector<std::string> Parts;
  // A drive's name ("C:") stays in front; '..' never climbs above it.
  const std::size_t Drive = kpio::DrivePrefixLength(Path);
  std::size_t Start = Drive;
  while (Start <= Path.size()) {
    std::size_t End = Path.find_first_of(kpio::PathSeparators, Start);
    if (End == std::string::npos) End = Path.size();
    std::string Part = Path.substr(Start, End - Start);
    if (Part == "..") {
      if (!Parts.empty()) Parts.pop_back();
    } else if (!Part.empty() && Part != ".") {
      Parts.push_back(Part);
    }
    Start = End + 1;
  }
  std::string Out = Path.substr(0, Drive);
  for (const std::string& P : Parts) Out += "/" + P;
  // With no segment left, the root's slash has to be added.
  return Out.size() == Drive ? Out + "/" : Out;
}

std::string FolderOf(const std::string& Path) {
  std::size_t Slash = Path.rfind('/');
  if (Slash == std::string::npos) return "./";
  return Path.substr(0, Slash + 1);
}

std::string ResolveLocalReference(const std::string& Ref, const std::string& BaseFolder) {
  // Cut before decoding, so that an escaped %23 or %3F stays part of the file's name.
  std::string Part = Ref.substr(0, Ref.find_first_of("?#"));
  if (Part.empty()) return "";
  std::string Decoded;
  if (!PercentDecode(Part, Decoded)) return "";
  if (!kpio::IsAbsolutePath(Decoded)) {
    std::string Base = BaseFolder;
    if (!kpio::IsAbsolutePath(Base)) {
      const std::string Cwd = kpio::CurrentFolder();
      std::string Here = !Cwd.empty() ? Cwd + "/" : std::string("/");
      Base = Here + Base;
    }
    if (Base.back() != '/') Base += '/';
    Decoded = Base + Decoded;
  }
  // Noted before NormalizePath drops the trailing slash; a reference to a folder yields "".
  bool Folder = Decoded.back() == '/';
  std::string Normal = NormalizePath(Decoded);
  return Folder ? "" : Normal;
}

THtmlLink ClassifyLink(const std::string& Href, const std::string& BaseFolder,
                       const std::string& CurrentPage) {
  THtmlLink Link;
  std::string Url = CleanUrl(Href);
  if (Url.empty()) return Link;
  if (Url[0] == '#') {
    if (!PercentDecode(Url.substr(1), Link.Fragment)) return Link;
    Link.Kind = THtmlLinkKind::Anchor;
    Link.Path = CurrentPage;
    return Link;
  }
  std::string Scheme = UrlScheme(Url);
  if (!Scheme.empty()) {
    // The size check refuses a bare scheme: "mailto:" is 7 characters, exactly the scheme's 6 plus
    // the colon.
    if ((Scheme == "http" || Scheme == "https" || Scheme == "mailto") && !HasControlCharacters(Url) &&
        Url.size() > Scheme.size() + 1) {
      Link.Kind = THtmlLinkKind::External;
      Link.Url = Url;
    }
    return Link;
  }
  if (Url.compare(0, 2, "//") == 0) return Link;  // another host of the page's own scheme
  std::string Path = ResolveLocalReference(Url, BaseFolder);
  if (Path.empty()) return Link;
  std::size_t Hash = Url.find('#');
  if (Hash != std::string::npos && !PercentDecode(Url.substr(Hash + 1), Link.Fragment)) return Link;
  // Only a link with a fragment counts as a move within the page; without one, a link to the
  // current page goes on to be a Page.
  if (!CurrentPage.empty() && Path == NormalizePath(CurrentPage) && !Link.Fragment.empty()) {
    Link.Kind = THtmlLinkKind::Anchor;
    Link.Path = Path;
    return Link;
  }
  if (!IsPageFile(Path)) return Link;
  Link.Kind = THtmlLinkKind::Page;
  Link.Path = Path;
  return Link;
}
