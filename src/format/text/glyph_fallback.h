// What a terminal without UTF-8 draws for a glyph of code page 437: a
// line-drawing role from its alternate character set, or a plain ASCII
// character.
#pragma once

#include <cstdint>

// Line-drawing roles a terminal without UTF-8 can still draw through its
// alternate character set. Double lines fall back to the single ones.
enum class LineRole : std::uint8_t {
  None,
  UpperLeft,
  UpperRight,
  LowerLeft,
  LowerRight,
  TeeRight,  // ├
  TeeLeft,   // ┤
  TeeDown,   // ┬
  TeeUp,     // ┴
  Horizontal,
  Vertical,
  Cross,
  Shade,
  Block,
  Diamond,
  Bullet,
  Degree,
  PlusMinus,
  LessEqual,
  GreaterEqual,
  Pi,
  Sterling,
  ArrowLeft,
  ArrowRight,
  ArrowUp,
  ArrowDown,
};

// What to draw where the glyph cannot be: a line-drawing role (None when the
// code has none) and a plain ASCII character, used when the role cannot be
// drawn either.
struct Cp437Fallback {
  LineRole role;
  char ascii;
};
Cp437Fallback Cp437FallbackFor(std::uint8_t code);
