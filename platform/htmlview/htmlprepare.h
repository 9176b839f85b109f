// Preparing a page for the layout engine. The page is parsed once on its own, its tree is
// walked for what the engine cannot bear (nesting, tables within tables, elements in all,
// style sheets, cell spans), and a page beyond those limits is written back out with its
// deepest parts flattened into their text. The parser frees its tree recursively, so all of
// this runs on a thread with a large stack.
#pragma once

#include <string>

#include "htmllimits.h"

// What the layout engine gets: the page as it is when it is within the limits, otherwise
// the page rebuilt within them, or as a last resort its text alone. Degraded (optional) is
// set when the page was changed.
std::string PrepareHtml(const std::string& Utf8, const THtmlSourceLimits& Limits = {},
                        bool* Degraded = nullptr);
