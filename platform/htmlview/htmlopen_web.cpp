// Opening an address from the browser game (see htmllinks.h): a new tab of the browser, with
// no way back to the game's page (no opener, no referrer). Only web and mail addresses come
// here; the address reaches the browser as a string, never as code.
#include <emscripten.h>

#include "htmllinks.h"

bool OpenWithDesktop(const std::string& Url) {
  if (Url.empty()) return false;
  const int Opened = MAIN_THREAD_EM_ASM_INT(
      {
        try {
          // With noopener the browser gives no window back, even when it opened one.
          window.open(UTF8ToString($0), "_blank", "noopener,noreferrer");
          return 1;
        } catch (e) {
          return 0;
        }
      },
      Url.c_str());
  return Opened != 0;
}
