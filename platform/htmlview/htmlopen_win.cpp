// Opening an address with the Windows handler for its scheme (see htmllinks.h): SDL hands it
// to ShellExecuteW, in UTF-16; no shell reads it.
#include <SDL.h>

#include <cstdio>

#include "htmllinks.h"

bool OpenWithDesktop(const std::string& Url) {
  if (Url.empty()) return false;
  if (SDL_OpenURL(Url.c_str()) == 0) return true;
  std::fprintf(stderr, "The link %s cannot be opened: %s\n", Url.c_str(), SDL_GetError());
  return false;
}
