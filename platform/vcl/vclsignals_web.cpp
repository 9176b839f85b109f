// In the browser no signal asks the game to end and there is no display connection to lose:
// the page is closed by its tab, which ends everything at once.
#include "vclsignals.h"

namespace vclsignals {

void Watch(void (*)()) {}

int Pending() { return 0; }

void Clear() {}

void WatchDisplayConnection() {}

}  // namespace vclsignals
