// The signals that ask the program to end (SIGTERM, SIGINT, SIGHUP) and the loss of the
// display connection, turned into something the message loop can act on at any time,
// from the main loop or from any modal one.
#pragma once

namespace vclsignals {

// Installs the handlers for SIGTERM, SIGINT and SIGHUP (once). A signal is noted, and Wake
// is called from a thread of its own so that a loop asleep in its wait notices it; Wake
// must be safe to call from any thread. A second signal while one is noted ends the process
// as the system would.
void Watch(void (*Wake)());
// The signal that asked the program to end, or 0.
int Pending();
// Forgets a noted signal (tests).
void Clear();

// Ends the process when the display connection is lost: Xlib would otherwise exit from
// inside whatever call noticed it, or report an error at every call while a loop spins on.
// The program has nothing to save at that point (settings are saved at each change), so it
// says why on stderr and exits with status 1 without touching the display again.
void WatchDisplayConnection();

}  // namespace vclsignals
