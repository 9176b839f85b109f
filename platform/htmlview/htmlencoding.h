// A page's character encoding: whatever bytes a page holds become the UTF-8 text the
// parser and the layout engine read.
#pragma once

#include <string>

// The page's bytes as UTF-8: a UTF-8 byte order mark is dropped, UTF-16 with a byte order
// mark is converted, bytes that are not valid UTF-8 are read as Windows-1252 (as browsers
// do with undeclared legacy pages), and NUL characters become U+FFFD.
std::string HtmlToUtf8(const std::string& Bytes);
