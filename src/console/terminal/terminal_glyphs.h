// How a cell is handed to curses: the glyph of its character (Unicode, or
// line drawing and ASCII where the locale has no UTF-8) and its video
// attributes.
#pragma once

#include <curses.h>

#include <cstdint>

#include "console/terminal/color_map.h"

struct Glyph {
  bool wide = false;
  wchar_t wch = L' ';   // when wide
  chtype narrow = ' ';  // otherwise: ASCII or a line-drawing character
};

// How a cell's character is drawn: in a UTF-8 locale as itself; otherwise as
// itself where the locale's encoding holds it, as the stand-in of a code
// page 437 glyph (line drawing or ASCII), or as "?". Valid only once curses
// has started: line drawing comes from its tables.
Glyph GlyphOf(char32_t ch, bool utf8);

attr_t VideoAttrs(const CellLook& look);
