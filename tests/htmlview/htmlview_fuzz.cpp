// Fuzz target: random bytes as a page through the document container: preparation, layout,
// drawing off screen at the top and further down, the pointer over it, anchors.
#include <SDL.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "htmlpage.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  // One page and one surface for the whole run, as the view keeps them: caches carry over.
  static THtmlPage* Page = new THtmlPage();
  static SDL_Surface* Target = SDL_CreateRGBSurfaceWithFormat(0, 320, 240, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!Target) return 0;
  std::string Html(reinterpret_cast<const char*>(Data), Size);
  // A folder that does not exist: the page's references lead nowhere.
  Page->LoadHtml(Html, "/nonexistent/kelporan-fuzz/");
  Page->Layout(320, 240);
  Page->Draw(Target, 0, 0, 0, 0, 320, 240);
  Page->Draw(Target, 0, 0, Page->ContentWidth() / 3, Page->ContentHeight() / 2, 320, 240);
  Page->MouseMove(20, 20, 20, 20);
  Page->MouseDown(20, 20, 20, 20);
  Page->MouseUp(20, 20, 20, 20);
  Page->TakeClickedLink();
  Page->MouseLeave();
  Page->AnchorPosition("a");
  Page->Layout(97, 61);
  Page->Draw(Target, 10, 10, 0, 0, 97, 61);
  return 0;
}
