// Opening an address with the Linux desktop's handler, xdg-open (see htmllinks.h).
#include <fcntl.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>
#include <vector>

#include "htmllinks.h"

extern char** environ;

namespace {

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
