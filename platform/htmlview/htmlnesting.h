// Nesting judged from a page's text alone, before any parse: the parser's own cost grows
// with the square of the nesting, so the deepest parts are cut off before it sees them.
#pragma once

#include <string>

#include "htmllimits.h"

// The page's text with start tags dropped wherever the nesting the text builds up would go
// beyond MaxTextDepth, or the open formatting elements beyond MaxOpenFormatting. The nesting
// is judged from the tags as an HTML parser treats them (void elements, raw text, implied
// end tags, scopes), erring on the deep side.
std::string LimitTextNesting(const std::string& Utf8, const THtmlSourceLimits& Limits = {});
