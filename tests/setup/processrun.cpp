/*
 * Spawns commands with an edited copy of the environment, waits for them and reads back what they
 * printed; the X display helpers run xdotool by the same route. StartProcess passes a TRunning to
 * WaitProcess, which reaps the child and by default deletes the output file, so each start needs
 * one wait. A failed spawn shows as exit code -1, not as an exception.
 */
#include "processrun.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

extern char** environ;

namespace hsetup::test {

namespace {

std::vector<std::string> MergedEnvironment(const TEnvChanges& Changes) {
  std::map<std::string, std::string> Env;
  for (char** P = environ; *P; ++P) {
    const std::string Entry = *P;
    const std::size_t Eq = Entry.find('=');
    // Split at the first '=', as values may hold more of them: "A=b=c" is the name "A" with the
    // value "b=c".
    if (Eq != std::string::npos) Env[Entry.substr(0, Eq)] = Entry.substr(Eq + 1);
  }
  for (const auto& [Name, Value] : Changes) {
    if (Value)
      Env[Name] = *Value;
    else
      Env.erase(Name);
  }
  std::vector<std::string> Result;
  for (const auto& [Name, Value] : Env) Result.push_back(Name + "=" + Value);
  return Result;
}

// The pointers lead into Texts, which must stay alive and unchanged until the spawn; the null at
// the end marks the end of the list.
std::vector<char*> Pointers(std::vector<std::string>& Texts) {
  std::vector<char*> Result;
  for (std::string& Text : Texts) Result.push_back(Text.data());
  Result.push_back(nullptr);
  return Result;
}

}  // namespace

TRunning StartProcess(const std::vector<std::string>& Argv, const TEnvChanges& Env, int TimeoutSeconds) {
  TRunning Running;
  char Name[] = "/tmp/kp-setup-test-output-XXXXXX";
  const int Fd = mkstemp(Name);
  if (Fd < 0) return Running;
  Running.OutputFile = Name;

  std::vector<std::string> Args = {"timeout", "-k", "5", std::to_string(TimeoutSeconds)};
  Args.insert(Args.end(), Argv.begin(), Argv.end());
  std::vector<std::string> EnvTexts = MergedEnvironment(Env);
  std::vector<char*> CArgs = Pointers(Args);
  std::vector<char*> CEnv = Pointers(EnvTexts);

  posix_spawn_file_actions_t Actions;
  posix_spawn_file_actions_init(&Actions);
  posix_spawn_file_actions_addopen(&Actions, 0, "/dev/null", O_RDONLY, 0);
  // Both streams share one open file and so one write position: their output follows on instead of
  // overwriting.
  posix_spawn_file_actions_adddup2(&Actions, Fd, 1);
  posix_spawn_file_actions_adddup2(&Actions, Fd, 2);
  posix_spawn_file_actions_addclose(&Actions, Fd);
  if (posix_spawnp(&Running.Pid, "timeout", &Actions, nullptr, CArgs.data(), CEnv.data()) != 0)
    Running.Pid = -1;
  posix_spawn_file_actions_destroy(&Actions);
  close(Fd);
  return Running;
}

TRunResult WaitProcess(const TRunning& Running, bool KeepOutput) {
  TRunResult Result;
  if (Running.Pid > 0) {
    int Status = 0;
    pid_t Done;
    while ((Done = waitpid(Running.Pid, &Status, 0)) < 0 && errno == EINTR) {
    }
    Result.ExitCode = Done == Running.Pid && WIFEXITED(Status) ? WEXITSTATUS(Status) : -1;
  }
  // Done even when the spawn failed, so that the file is still deleted.
  if (!Running.OutputFile.empty()) {
    std::ifstream In(Running.OutputFile, std::ios::binary);
    std::ostringstream Text;
    Text << In.rdbuf();
    Result.Output = Text.str();
    if (!KeepOutput) unlink(Running.OutputFile.c_str());
  }
  return Result;
}

TRunResult RunProcess(const std::vector<std::string>& Argv, const TEnvChanges& Env, int TimeoutSeconds) {
  return WaitProcess(StartProcess(Argv, Env, TimeoutSeconds));
}

bool WaitUntil(const std::function<bool()>& Condition, double Seconds) {
  const auto End = std::chrono::steady_clock::now() + std::chrono::duration<double>(Seconds);
  // The condition is tested before the clock, so Seconds of 0 still gives one try; time spent
  // inside Condition can carry the call past the limit.
  for (;;) {
    if (Condition()) return true;
    if (std::chrono::steady_clock::now() > End) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
}

bool ProgramAvailable(const std::string& Name) {
  // Name arrives as the shell's $0 rather than inside the script text, so spaces and quotes in it
  // need no escaping.
  return RunProcess({"sh", "-c", "command -v \"$0\" >/dev/null", Name}, {}, 10).ExitCode == 0;
}

TDisplayLock::TDisplayLock() {
  std::string Display = getenv("DISPLAY") ? getenv("DISPLAY") : "";
  for (char& C : Display)
    if (C == '/') C = '_';
  const std::string Path = "/tmp/kp-setup-display" + Display + ".lock";
  // O_CLOEXEC keeps the descriptor from programs the test starts; one left running would otherwise
  // hold the lock after the destructor closes it.
  FFd = open(Path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
  if (FFd >= 0)
    while (flock(FFd, LOCK_EX) != 0 && errno == EINTR) {
    }
}

TDisplayLock::~TDisplayLock() {
  if (FFd >= 0) close(FFd);
}

std::string FindTopWindow(const std::string& Caption, double Seconds) {
  std::string Found;
  WaitUntil(
      [&] {
        const TRunResult List =
            RunProcess({"xdotool", "search", "--maxdepth", "1", "--classname", ".*"}, {}, 10);
        std::istringstream Ids(List.Output);
        std::string Id;
        while (std::getline(Ids, Id)) {
          // xdotool ends the name with a line break, so that is part of the comparison. A window
          // that closed meanwhile just fails to match and the search goes on.
          if (RunProcess({"xdotool", "getwindowname", Id}, {}, 10).Output == Caption + "\n") {
            Found = Id;
            return true;
          }
        }
        return false;
      },
      Seconds);
  return Found;
}

// Seconds limits the search alone; the tries at sending the key have their own limit of 2 seconds.
bool AnswerBox(const std::string& Caption, double Seconds) {
  const std::string Window = FindTopWindow(Caption, Seconds);
  if (Window.empty()) return false;
  // A busy X server refuses a connection now and then: xdotool gets a few tries.
  return WaitUntil(
      [&] {
        return RunProcess({"xdotool", "key", "--window", Window, "Return"}, {}, 10).ExitCode == 0;
      },
      2);
}

}  // namespace hsetup::test
