// The program's own resources: the button glyphs, the target cursor and the window icon,
// compiled into the executables from the rendered content.
//
// Pictures are complete Windows BMP files (24-bit); a button's ground and key colour is its
// top-left pixel. "TARGET" is the 32 x 32 cursor in magenta (transparent), black and white,
// hot spot 16, 16. "ICON" is a 64 x 64 PNG.
#pragma once

#include <cstddef>
#include <string_view>

struct TProgramResource {
  const unsigned char* Data;
  std::size_t Size;
};

// The resource of that name (compared without regard to case, like the platform's resource
// names), or nullptr when the program has none.
const TProgramResource* FindProgramResource(std::string_view Name);
