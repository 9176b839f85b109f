// Pages for the HTML view in the browser: the page is linked into the program (a page loads
// no modules), with the program's own font lookup and picture decoders.

#include "htmlpage.h"
#include "htmlpageapi.h"

namespace {
std::unique_ptr<IHtmlPage> (*Maker)() = nullptr;
}  // namespace

std::unique_ptr<IHtmlPage> NewHtmlPage() {
  if (Maker) return Maker();
  // As from the module: a page that cannot be made is no page, and nothing it raised goes on.
  try {
    return std::make_unique<THtmlPage>();
  } catch (...) {
    return nullptr;
  }
}

void SetHtmlPageMaker(std::unique_ptr<IHtmlPage> (*Value)()) { Maker = Value; }
