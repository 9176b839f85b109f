// The program icon in the sizes the desktop menu uses, compiled into hsetupsh (PNG files).
#pragma once

#include <cstddef>

namespace hsetup::xdg {

struct TMenuIcon {
  int Size;  // width and height in pixels
  const unsigned char* Data;
  std::size_t Length;
};

extern const TMenuIcon MenuIcons[];
extern const std::size_t MenuIconCount;

}  // namespace hsetup::xdg
