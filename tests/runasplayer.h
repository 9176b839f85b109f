// Runs part of a test with the rights of an ordinary player, for tests of what file and
// folder permissions allow.
#pragma once

#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>

// Runs Body in a child process with the rights of an ordinary player: a test run as root
// drops to the unprivileged "nobody" (uid and gid 65534), for whom permissions bind.
// Returns the child's exit code: 0 when Body held, 1 when not, 77 when the rights could not
// be dropped or (when Reach is not empty) the player cannot reach the path Reach; -1 when no
// child could be made.
inline int RunAsPlayer(const std::string& Reach, const std::function<bool()>& Body) {
  const pid_t Pid = ::fork();
  if (Pid < 0) return -1;
  if (Pid == 0) {
    if (::geteuid() == 0 && (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0))
      ::_exit(77);
    if (!Reach.empty() && ::access(Reach.c_str(), F_OK) != 0) ::_exit(77);
    ::_exit(Body() ? 0 : 1);
  }
  int Status = 0;
  ::waitpid(Pid, &Status, 0);
  return WIFEXITED(Status) ? WEXITSTATUS(Status) : -1;
}

inline int RunAsPlayer(const std::function<bool()>& Body) { return RunAsPlayer(std::string(), Body); }
