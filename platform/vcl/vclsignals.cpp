#include "vclsignals.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <thread>

namespace vclsignals {
namespace {

volatile sig_atomic_t Noted = 0;
int WakePipe[2] = {-1, -1};
std::atomic<void (*)()> WakeCall{nullptr};

void OnSignal(int Signal) {
  // A second request while the first is still being acted on (a program stuck outside its
  // loops) ends the process the system's way.
  if (Noted) {
    signal(Signal, SIG_DFL);
    raise(Signal);
    return;
  }
  const int Saved = errno;
  Noted = Signal;
  const char Byte = 1;
  // Non-blocking: a full pipe already holds a wake-up.
  [[maybe_unused]] ssize_t N = write(WakePipe[1], &Byte, 1);
  errno = Saved;
}

void Waker() {
  char Buf[16];
  for (;;) {
    ssize_t N = read(WakePipe[0], Buf, sizeof Buf);
    if (N < 0 && errno == EINTR) continue;
    if (N <= 0) return;
    if (auto* Wake = WakeCall.load()) Wake();
  }
}

// Xlib's I/O error handler: the connection is gone. Returning from it would let Xlib exit
// the process itself, running exit handlers that talk to the display; _exit does not.
int OnDisplayLost(void*) {
  static const char Text[] = ": the connection to the display was lost; the game ends\n";
  const char* Name = program_invocation_short_name;
  [[maybe_unused]] ssize_t A = write(STDERR_FILENO, Name, std::strlen(Name));
  [[maybe_unused]] ssize_t B = write(STDERR_FILENO, Text, sizeof Text - 1);
  _exit(1);
}

}  // namespace

void Watch(void (*Wake)()) {
  WakeCall.store(Wake);
  static bool Installed = false;
  if (Installed) return;
  Installed = true;
  if (pipe2(WakePipe, O_CLOEXEC) != 0) WakePipe[0] = WakePipe[1] = -1;
  if (WakePipe[1] >= 0) {
    fcntl(WakePipe[1], F_SETFL, fcntl(WakePipe[1], F_GETFL) | O_NONBLOCK);
    std::thread(Waker).detach();
  }
  struct sigaction Action {};
  Action.sa_handler = OnSignal;
  sigemptyset(&Action.sa_mask);
  Action.sa_flags = SA_RESTART;
  for (int Signal : {SIGTERM, SIGINT, SIGHUP}) sigaction(Signal, &Action, nullptr);
}

int Pending() { return Noted; }

void Clear() { Noted = 0; }

void WatchDisplayConnection() {
  // Xlib is already loaded by the video driver when there is one; nothing is loaded here.
  void* X11 = dlopen("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);
  if (!X11) return;
  using THandler = int (*)(void*);
  using TSetHandler = THandler (*)(THandler);
  if (auto Set = reinterpret_cast<TSetHandler>(dlsym(X11, "XSetIOErrorHandler"))) Set(OnDisplayLost);
  dlclose(X11);
}

}  // namespace vclsignals
