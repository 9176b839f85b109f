// Fuzz target: random bytes as a page through the document container: preparation (encodings,
// the nesting limits, the style sheet checks), the styles, layout, drawing off screen at the
// top and further down, the pointer over it, anchors, and the link filter on what the page
// links to.
//
// Everything that does not depend on the input is set up once per process: the page with its
// parsed default style sheet, the fonts (fontconfig's answers and the opened faces stay in the
// page's font cache) and one small surface. Inputs are cut at MaxInput bytes; .ci/run passes
// the same bound as -max_len, so the fuzzer does not make longer ones in the first place.
#include <SDL.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

#include "htmllinks.h"
#include "htmlpage.h"

namespace {

constexpr std::size_t MaxInput = 512;
// A view the size of a small window: layout and drawing run through the same code paths at
// any size, and a small one keeps each input cheap.
constexpr int ViewWidth = 96, ViewHeight = 64;
const char* const BaseFolder = "/nonexistent/kelporan-fuzz/";
const char* const CurrentPage = "/nonexistent/kelporan-fuzz/help.html";

struct TFuzzView {
  THtmlPage Page;
  SDL_Surface* Target =
      SDL_CreateRGBSurfaceWithFormat(0, ViewWidth, ViewHeight, 32, SDL_PIXELFORMAT_ARGB8888);

  TFuzzView() {
    // The fonts every page asks for first, opened before the first input.
    Page.LoadHtml("<p>x <b>b</b> <i>i</i> <code>c</code></p>", BaseFolder);
    Page.Layout(ViewWidth, ViewHeight);
    if (Target) Page.Draw(Target, 0, 0, 0, 0, ViewWidth, ViewHeight);
  }
};

void Classify(const std::string& Href) {
  if (!Href.empty()) ClassifyLink(Href, BaseFolder, CurrentPage);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  // One page and one surface for the whole run, as the view keeps them: caches carry over.
  static TFuzzView* View = new TFuzzView();
  if (!View->Target) return 0;
  THtmlPage& Page = View->Page;
  SDL_Surface* Target = View->Target;
  if (Size > MaxInput) Size = MaxInput;
  std::string Html(reinterpret_cast<const char*>(Data), Size);

  // The link filter on the input's first line, as an href.
  Classify(Html.substr(0, std::min<std::size_t>(Html.find('\n'), 256)));

  // A folder that does not exist: the page's references lead nowhere.
  Page.LoadHtml(Html, BaseFolder);
  Page.Layout(ViewWidth, ViewHeight);
  Page.Draw(Target, 0, 0, 0, 0, ViewWidth, ViewHeight);
  Page.Draw(Target, 0, 0, Page.ContentWidth() / 3, Page.ContentHeight() / 2, ViewWidth, ViewHeight);
  const int X = ViewWidth / 4, Y = ViewHeight / 4;
  Page.MouseMove(X, Y, X, Y);
  Classify(Page.LinkUnderPointer());
  Page.MouseDown(X, Y, X, Y);
  Page.MouseUp(X, Y, X, Y);
  Classify(Page.TakeClickedLink());
  Page.MouseLeave();
  Page.AnchorPosition("a");
  Page.Layout(37, 23);
  Page.Draw(Target, 5, 5, 0, 0, 37, 23);
  // The page goes within the run that made it, so that a run frees what it allocated and
  // the fuzzer's leak check finds nothing to look into; the caches (fonts, rendered words)
  // stay for the next input.
  Page.Clear();
  return 0;
}
