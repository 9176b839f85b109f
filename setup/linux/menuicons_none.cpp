// A build without the program icon: the menu entries use no icon of their own.
#include "menuicons.h"

namespace hsetup::xdg {

const TMenuIcon MenuIcons[1] = {{0, nullptr, 0}};
const std::size_t MenuIconCount = 0;

}  // namespace hsetup::xdg
