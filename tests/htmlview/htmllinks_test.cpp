// Where links lead, and how addresses reach the desktop's handler.
#include "htmllinks.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

#include "htmltestutil.h"

using namespace htmltest;

namespace {

// Each href is classified against one fixed page and its folder. Naming the current page with a
// fragment gives an Anchor, as "help.html#keys" does, while "./help.html" without one is a Page.
TEST(HtmlLinks, ClassifiedByWhereTheyLead) {
  const std::string Base = "/game/help/", Current = "/game/help/help.html";
  struct TCase {
    std::string Href;
    THtmlLinkKind Kind;
    std::string Where;  // path, or address
    std::string Fragment;
  };
  // Relative paths are joined to Base and folded, so "../readme.HTML" becomes "/game/readme.HTML",
  // and the case of the extension does not matter. A query is dropped from a local path but kept
  // in an external address. Outer whitespace and an inner newline are removed, an inner space
  // stays, and the control character \x01 turns the link into None.
  const TCase Cases[] = {
      {"#keys", THtmlLinkKind::Anchor, Current, "keys"},
      {"#", THtmlLinkKind::Anchor, Current, ""},
      {"#a%20b", THtmlLinkKind::Anchor, Current, "a b"},
      {"help.html#keys", THtmlLinkKind::Anchor, Current, "keys"},
      {"./help.html", THtmlLinkKind::Page, Current, ""},
      {"other.html", THtmlLinkKind::Page, "/game/help/other.html", ""},
      {"more/other.htm#part", THtmlLinkKind::Page, "/game/help/more/other.htm", "part"},
      {"../readme.HTML", THtmlLinkKind::Page, "/game/readme.HTML", ""},
      {"my%20page.html?x=1", THtmlLinkKind::Page, "/game/help/my page.html", ""},
      {"/etc/other.html", THtmlLinkKind::Page, "/etc/other.html", ""},
      {"http://example.org/", THtmlLinkKind::External, "http://example.org/", ""},
      {"HTTP://example.org/x y", THtmlLinkKind::External, "HTTP://example.org/x y", ""},
      {"https://example.org/a?b=c#d", THtmlLinkKind::External, "https://example.org/a?b=c#d", ""},
      {"mailto:help@example.org?subject=Kelp", THtmlLinkKind::External,
       "mailto:help@example.org?subject=Kelp", ""},
      {" \thttps://exa\nmple.org/ \n", THtmlLinkKind::External, "https://example.org/", ""},
      {"http:", THtmlLinkKind::None, "", ""},
      {"https://exa\x01mple.org/", THtmlLinkKind::None, "", ""},
      {"file:///game/help/other.html", THtmlLinkKind::None, "", ""},
      {"javascript:alert(1)", THtmlLinkKind::None, "", ""},
      {"data:text/html,x", THtmlLinkKind::None, "", ""},
      {"ftp://example.org/", THtmlLinkKind::None, "", ""},
      {"smb://host/share", THtmlLinkKind::None, "", ""},
      {"c:\\x.html", THtmlLinkKind::None, "", ""},
      {"//example.org/x.html", THtmlLinkKind::None, "", ""},
      {"notes.txt", THtmlLinkKind::None, "", ""},
      {"pictures/", THtmlLinkKind::None, "", ""},
      {"bad%00.html", THtmlLinkKind::None, "", ""},
      {"", THtmlLinkKind::None, "", ""},
      {"   ", THtmlLinkKind::None, "", ""},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE("href \"" + C.Href + "\"");
    THtmlLink L = ClassifyLink(C.Href, Base, Current);
    EXPECT_EQ(L.Kind, C.Kind);
    // Url is compared only for External, Path only for Anchor and Page. For None just the empty
    // fragment is checked.
    if (C.Kind == THtmlLinkKind::External) {
      EXPECT_EQ(L.Url, C.Where);
    } else if (C.Kind != THtmlLinkKind::None) {
      EXPECT_EQ(L.Path, C.Where);
    }
    EXPECT_EQ(L.Fragment, C.Fragment);
  }
}

TEST(HtmlLinks, PathsFoldAndSchemesAreRead) {
  EXPECT_EQ(NormalizePath("/a/./b//c/../d.html"), "/a/b/d.html");
  // A ".." at the root is dropped, so the path cannot climb above "/".
  EXPECT_EQ(NormalizePath("/../../x"), "/x");
  EXPECT_EQ(FolderOf("/game/help/help.html"), "/game/help/");
  // "%2F" decodes to a slash and so becomes a folder separator.
  EXPECT_EQ(ResolveLocalReference("pics/a%2Fb.png#x", "/g/"), "/g/pics/a/b.png");
  // With the query cut off no path remains, and the result is empty instead of the folder.
  EXPECT_EQ(ResolveLocalReference("?only", "/g/"), "");
  EXPECT_EQ(UrlScheme("Mailto:x"), "mailto");
  EXPECT_EQ(UrlScheme("a+b-c.d:x"), "a+b-c.d");
  // A scheme must begin with a letter, and a slash before the colon, as in "dir/x:y", means there
  // is none.
  EXPECT_EQ(UrlScheme("1http:x"), "");
  EXPECT_EQ(UrlScheme("page.html"), "");
  EXPECT_EQ(UrlScheme("dir/x:y"), "");
  std::string Out;
  // "%41" and "%4a" decode to A and J. "%zz" and the lone "%" are not complete escapes and stay as
  // written.
  EXPECT_TRUE(PercentDecode("a%41%4a%zz%", Out));
  EXPECT_EQ(Out, "aAJ%zz%");
  EXPECT_FALSE(PercentDecode("a%00", Out));
}

// A stand-in for xdg-open that records how it was started.
class TFakeOpener {
 public:
  TFakeOpener() {
    FLog = Dir / "log";
    // The script logs four lines: argument count, first argument, parent process id, and session
    // id (field 6 of its stat entry). It writes to a temporary name and renames it, so Wait never
    // sees a half-written log.
    Dir.Write("xdg-open",
              "#!/bin/sh\n"
              "{ echo \"$#\"; printf '%s\\n' \"$1\"; echo \"$PPID\"; cut -d' ' -f6 /proc/$$/stat; } > '" +
                  FLog + ".tmp'\nmv '" + FLog + ".tmp' '" + FLog + "'\n");
    std::filesystem::permissions(Dir / "xdg-open", std::filesystem::perms::owner_all);
    const char* Old = std::getenv("PATH");
    FOldPath = Old ? Old : "";
    // The folder goes in front so this xdg-open is found first; the rest of PATH stays because the
    // script needs cut and mv.
    setenv("PATH", (Dir.Path() + ":" + FOldPath).c_str(), 1);
  }
  ~TFakeOpener() { setenv("PATH", FOldPath.c_str(), 1); }

  // The lines the opener wrote, once it has run (empty after a few seconds without).
  std::vector<std::string> Wait() {
    auto Until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!std::filesystem::exists(FLog) && std::chrono::steady_clock::now() < Until)
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    std::vector<std::string> Lines;
    std::ifstream In(FLog);
    for (std::string L; std::getline(In, L);) Lines.push_back(L);
    return Lines;
  }

  TTempDir Dir;

 private:
  std::string FLog, FOldPath;
};

TEST(HtmlLinks, DesktopOpenerGetsTheAddressAsOneArgumentWithoutAShell) {
  TFakeOpener Opener;
  // A shell would split this address at the space, & and |, or run the touch and create "pwned".
  const std::string Url = "https://example.org/a b?c=1&d=$(touch " + Opener.Dir.Path() + "pwned)`id`;'\"|x";
  ASSERT_TRUE(OpenWithDesktop(Url));
  std::vector<std::string> Lines = Opener.Wait();
  // Stops here if the opener never ran, since the lines below index into the vector.
  ASSERT_EQ(Lines.size(), 4u);
  EXPECT_EQ(Lines[0], "1");
  EXPECT_EQ(Lines[1], Url);
  EXPECT_FALSE(std::filesystem::exists(Opener.Dir / "pwned"));
  // Detached: not our child, in a session of its own; and nothing of ours is left to reap.
  EXPECT_NE(std::stoi(Lines[2]), getpid());
  EXPECT_NE(std::stoi(Lines[3]), getsid(0));
  int Status = 0;
  // -1 with ECHILD means no child exists at all; a child still running would give 0.
  EXPECT_EQ(waitpid(-1, &Status, WNOHANG), -1);
  EXPECT_EQ(errno, ECHILD);
}

TEST(HtmlLinks, DesktopOpenerMissingIsReported) {
  const char* Old = std::getenv("PATH");
  std::string Saved = Old ? Old : "";
  TTempDir Empty;
  setenv("PATH", Empty.Path().c_str(), 1);
  // EXPECT rather than ASSERT, so that PATH is restored even when this fails.
  EXPECT_FALSE(OpenWithDesktop("https://example.org/"));
  setenv("PATH", Saved.c_str(), 1);
}

}  // namespace
