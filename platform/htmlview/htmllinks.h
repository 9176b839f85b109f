// Where a link of the HTML view leads: a place in the page, another local page shown in the
// view, or an address for the desktop (web and mail only). Nothing else leaves the view.
#pragma once

#include <string>

enum class THtmlLinkKind {
  None,      // nothing happens (other schemes, other local files, empty links)
  Anchor,    // a place in the page shown now
  Page,      // another local page, opened in the view
  External,  // http, https or mailto: handed to the desktop
};

struct THtmlLink {
  THtmlLinkKind Kind = THtmlLinkKind::None;
  std::string Path;      // Page: the local file
  std::string Fragment;  // Anchor and Page: the place to show (decoded, no '#'); "" = the top
  std::string Url;       // External: the address as handed on
};

// Classifies a link's href. BaseFolder (ending in '/') is what relative links resolve
// against; CurrentPage is the page shown now, so that a link to it only moves within it.
THtmlLink ClassifyLink(const std::string& Href, const std::string& BaseFolder,
                       const std::string& CurrentPage);

// The lower-case scheme of a URL ("http"), or "" for a relative reference.
std::string UrlScheme(const std::string& Url);

// Decodes %XX escapes; false when the result would hold a NUL character.
bool PercentDecode(const std::string& In, std::string& Out);

// A local reference (no scheme) as a file path: query and fragment removed, escapes decoded,
// relative to BaseFolder unless it starts with '/', "." and ".." folded. "" when it is not
// a usable local reference.
std::string ResolveLocalReference(const std::string& Ref, const std::string& BaseFolder);

// Folds "." and ".." and repeated separators of an absolute path.
std::string NormalizePath(const std::string& Path);

// The folder of a file path, ending in '/'.
std::string FolderOf(const std::string& Path);

// Opens an address with the desktop's handler: xdg-open, started without a shell, with the
// address as its one argument, in a session of its own; the process is never waited for
// beyond its start. Returns false when xdg-open is not found or cannot be started.
bool OpenWithDesktop(const std::string& Url);
