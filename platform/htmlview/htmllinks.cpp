#include "htmllinks.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <vector>

#include "textcase.h"

extern char** environ;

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

// The path of a program found on the PATH, or "".
std::string FindProgram(const std::string& Name) {
  const char* Path = std::getenv("PATH");
  std::string Dirs = Path && *Path ? Path : "/usr/local/bin:/usr/bin:/bin";
  std::size_t Start = 0;
  while (Start <= Dirs.size()) {
    std::size_t End = Dirs.find(':', Start);
    if (End == std::string::npos) End = Dirs.size();
    std::string Dir = End > Start ? Dirs.substr(Start, End - Start) : std::string(".");
    std::string Candidate = Dir + "/" + Name;
    if (access(Candidate.c_str(), X_OK) == 0) return Candidate;
    Start = End + 1;
  }
  return "";
}

void CloseFrom(int First, int Last) {
  if (First > Last) return;
#ifdef SYS_close_range
  if (syscall(SYS_close_range, static_cast<unsigned>(First), static_cast<unsigned>(Last), 0u) == 0) return;
#endif
  for (int Fd = First; Fd <= Last && Fd < 4096; ++Fd) close(Fd);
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

std::string NormalizePath(const std::string& Path) {
  std::vector<std::string> Parts;
  std::size_t Start = 0;
  while (Start <= Path.size()) {
    std::size_t End = Path.find('/', Start);
    if (End == std::string::npos) End = Path.size();
    std::string Part = Path.substr(Start, End - Start);
    if (Part == "..") {
      if (!Parts.empty()) Parts.pop_back();
    } else if (!Part.empty() && Part != ".") {
      Parts.push_back(Part);
    }
    Start = End + 1;
  }
  std::string Out;
  for (const std::string& P : Parts) Out += "/" + P;
  return Out.empty() ? "/" : Out;
}

std::string FolderOf(const std::string& Path) {
  std::size_t Slash = Path.rfind('/');
  if (Slash == std::string::npos) return "./";
  return Path.substr(0, Slash + 1);
}

std::string ResolveLocalReference(const std::string& Ref, const std::string& BaseFolder) {
  std::string Part = Ref.substr(0, Ref.find_first_of("?#"));
  if (Part.empty()) return "";
  std::string Decoded;
  if (!PercentDecode(Part, Decoded)) return "";
  if (Decoded[0] != '/') {
    std::string Base = BaseFolder;
    if (Base.empty() || Base[0] != '/') {
      char Cwd[4096];
      std::string Here = getcwd(Cwd, sizeof Cwd) ? std::string(Cwd) + "/" : std::string("/");
      Base = Here + Base;
    }
    if (Base.back() != '/') Base += '/';
    Decoded = Base + Decoded;
  }
  bool Folder = Decoded.back() == '/';
  std::string Normal = NormalizePath(Decoded);
  return Folder ? "" : Normal;
}

THtmlLink ClassifyLink(const std::string& Href, const std::string& BaseFolder, const std::string& CurrentPage) {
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

bool OpenWithDesktop(const std::string& Url) {
  std::string Program = FindProgram("xdg-open");
  if (Program.empty() || Url.empty()) return false;
  // Everything the children need is made before forking: after fork only calls that are
  // safe in the child of a threaded process run.
  std::vector<char> ProgramArg(Program.begin(), Program.end()), UrlArg(Url.begin(), Url.end());
  ProgramArg.push_back('\0');
  UrlArg.push_back('\0');
  char* Argv[] = {ProgramArg.data(), UrlArg.data(), nullptr};
  int Report[2];
  if (pipe2(Report, O_CLOEXEC) != 0) return false;

  pid_t Child = fork();
  if (Child < 0) {
    close(Report[0]);
    close(Report[1]);
    return false;
  }
  if (Child == 0) {
    // The middle process: a session of its own, the opener, and out, so that the opener
    // belongs to init and is never left as a zombie of ours.
    setsid();
    pid_t Opener = fork();
    if (Opener == 0) {
      sigset_t None;
      sigemptyset(&None);
      sigprocmask(SIG_SETMASK, &None, nullptr);
      signal(SIGPIPE, SIG_DFL);
      int Null = open("/dev/null", O_RDONLY);
      if (Null >= 0) {
        dup2(Null, 0);
        if (Null > 2) close(Null);
      }
      int Keep = Report[1];
      CloseFrom(3, Keep - 1);
      CloseFrom(Keep + 1, 0x7FFFFFFF);
      execve(Argv[0], Argv, environ);
      int Error = errno;
      ssize_t Written = write(Keep, &Error, sizeof Error);
      (void)Written;
      _exit(127);
    }
    _exit(Opener < 0 ? 1 : 0);
  }
  close(Report[1]);
  int Status = 0;
  while (waitpid(Child, &Status, 0) < 0 && errno == EINTR) {
  }
  // The pipe closes without a word when the opener has started (close-on-exec).
  int Error = 0;
  ssize_t Got;
  do {
    Got = read(Report[0], &Error, sizeof Error);
  } while (Got < 0 && errno == EINTR);
  close(Report[0]);
  return WIFEXITED(Status) && WEXITSTATUS(Status) == 0 && Got == 0;
}
