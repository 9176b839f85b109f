// The requests to end on Windows: Ctrl+C, Ctrl+Break and the console's close, log-off and
// shut-down events, which Windows delivers on a thread of its own (see vclsignals.h).
#include <windows.h>

#include <atomic>
#include <csignal>

#include "vclsignals.h"

namespace vclsignals {
namespace {

std::atomic<int> Noted{0};
std::atomic<void (*)()> WakeCall{nullptr};

BOOL WINAPI OnControl(DWORD Event) {
  // A second request while the first is still being acted on ends the process Windows' way.
  if (Noted.load()) return FALSE;
  Noted.store(Event == CTRL_C_EVENT || Event == CTRL_BREAK_EVENT ? SIGINT : SIGTERM);
  if (auto* Wake = WakeCall.load()) Wake();
  return TRUE;
}

}  // namespace

void Watch(void (*Wake)()) {
  WakeCall.store(Wake);
  static bool Installed = false;
  if (Installed) return;
  Installed = true;
  SetConsoleCtrlHandler(&OnControl, TRUE);
}

int Pending() { return Noted.load(); }

void Clear() { Noted.store(0); }

// The window system is part of Windows: there is no connection to lose.
void WatchDisplayConnection() {}

}  // namespace vclsignals
