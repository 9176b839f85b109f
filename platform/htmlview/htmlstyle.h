// The view's own default style sheet: how HTML's standard elements look before a page
// styles them (the layout engine ships none).
#pragma once

extern const char* const HtmlDefaultStyleSheet;
