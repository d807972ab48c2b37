// One input event as the runner's main loop sees it.
#pragma once

#include <cstdint>

struct MenuKey {
  std::uint8_t code = 0;  // character code, or an extended key's scan code
  bool extended = false;
};

// PC scan codes the runner acts on.
namespace scan {
inline constexpr std::uint8_t kUp = 72, kDown = 80, kLeft = 75, kRight = 77, kHome = 71, kEnd = 79,
                              kPgUp = 73, kPgDn = 81, kF1 = 59, kF2 = 60, kF3 = 61, kF4 = 62,
                              kF10 = 68, kAltD = 32;
}
