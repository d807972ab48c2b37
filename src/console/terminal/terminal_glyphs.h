// Encodes a cell's character for the terminal: as UTF-8 in a UTF-8 locale;
// otherwise in the locale's encoding if it can, as the fallback of a code
// page 437 glyph (ACS line drawing, or ASCII), or as "?". Never a control
// code.
#pragma once

#include <cstdint>
#include <string_view>

#include "console/terminal/terminfo_caps.h"

struct Glyph {
  // A character and up to four zero-width characters after it.
  char bytes[24] = {' '};
  std::uint8_t length = 1;
  bool acs = false;  // one letter of the alternate character set
  std::string_view View() const { return {bytes, length}; }
};

Glyph GlyphOf(char32_t ch, bool utf8, const TermCaps& caps);
// The character with the zero-width characters that follow it in its cell,
// in order; in another locale only those it can encode, and none after a
// substitute or a line-drawing letter.
Glyph GlyphOf(char32_t ch, const char32_t* marks, int markCount, bool utf8, const TermCaps& caps);
