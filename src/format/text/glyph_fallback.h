// What a terminal without UTF-8 draws for a code page 437 glyph: a line
// role from its alternate character set (ACS), or an ASCII character.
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

// The fallback for a glyph that cannot be drawn: a line role (None when the
// code has none) and an ASCII character for when the role cannot be drawn
// either.
struct Cp437Fallback {
  LineRole role;
  char ascii;
};
Cp437Fallback Cp437FallbackFor(std::uint8_t code);
