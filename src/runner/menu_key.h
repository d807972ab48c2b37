// One input event as the runner's main loop receives it.
#pragma once

#include <cstdint>
#include <iosfwd>

#include "console/keys.h"

struct MenuKey {
  std::uint8_t code = 0;  // character code, or an extended key's scan code
  bool extended = false;
  friend bool operator==(const MenuKey&, const MenuKey&) = default;
};

// Prints the key's name (see KeyName).
std::ostream& operator<<(std::ostream& out, const MenuKey& key);
