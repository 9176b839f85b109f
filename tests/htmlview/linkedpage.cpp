// The HTML views of these tests and benchmarks show the page linked into the program, so
// that a test can look inside it (its picture and font caches).
#include "htmlpage.h"

namespace {
const bool Linked = [] {
  SetHtmlPageMaker([] { return std::unique_ptr<IHtmlPage>(new THtmlPage()); });
  return true;
}();
}  // namespace
