// Running programs from the setup tests: every call goes through `timeout`, with the test's
// environment changed as asked, and its output collected in a file (the setup program leaves
// processes behind that would hold a pipe open).
#pragma once

#include <sys/types.h>

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace hsetup::test {

// Variables to set (a value) or to remove (nullopt).
using TEnvChanges = std::map<std::string, std::optional<std::string>>;

struct TRunResult {
  int ExitCode = -1;   // -1: did not run or was killed
  std::string Output;  // standard output and error
};

TRunResult RunProcess(const std::vector<std::string>& Argv, const TEnvChanges& Env, int TimeoutSeconds);

// Starts a program without waiting; WaitProcess collects it.
struct TRunning {
  pid_t Pid = -1;
  std::string OutputFile;
};
TRunning StartProcess(const std::vector<std::string>& Argv, const TEnvChanges& Env, int TimeoutSeconds);
// With KeepOutput the output file stays, for what the processes it left behind write later.
TRunResult WaitProcess(const TRunning& Running, bool KeepOutput = false);

// Polls Condition every 100 ms until it holds or Seconds have passed.
bool WaitUntil(const std::function<bool()>& Condition, double Seconds);

bool ProgramAvailable(const std::string& Name);

// Held while a test answers message boxes on the X display: the boxes are found by their
// captions, so two such tests must not have boxes up at the same time.
class TDisplayLock {
 public:
  TDisplayLock();
  ~TDisplayLock();
  TDisplayLock(const TDisplayLock&) = delete;
  TDisplayLock& operator=(const TDisplayLock&) = delete;

 private:
  int FFd = -1;
};

// The id of a top-level X window titled Caption, waiting up to Seconds for it; empty if none.
// (xdotool's own name search misses titles that are set only as UTF-8 text.)
std::string FindTopWindow(const std::string& Caption, double Seconds);

// Presses Return in the message box titled Caption, waiting up to Seconds for it. The key goes
// to the box itself: the focus, which other tests on the display may use, stays as it is.
bool AnswerBox(const std::string& Caption, double Seconds);

}  // namespace hsetup::test
