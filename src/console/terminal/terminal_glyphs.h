// How a cell is handed to curses: the glyph of its code (Unicode, or line
// drawing and ASCII where the locale has no UTF-8) and its video attributes.
#pragma once

#include <curses.h>

#include <cstdint>

#include "console/terminal/color_map.h"

struct Glyph {
  bool wide = false;
  wchar_t wch = L' ';   // when wide
  chtype narrow = ' ';  // otherwise: ASCII or a line-drawing character
};

// Valid only once curses has started: line drawing comes from its tables.
Glyph GlyphOf(std::uint8_t code, bool utf8);

attr_t VideoAttrs(const CellLook& look);
