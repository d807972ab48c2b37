// How a cell's character goes to the terminal: in a UTF-8 locale as its
// UTF-8 bytes; otherwise as itself where the locale's encoding holds it, as
// the stand-in of a code page 437 glyph (the alternate character set's line
// drawing, or ASCII), or as "?". Never a control code.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "console/terminal/terminfo_caps.h"

struct Glyph {
  char bytes[8] = {' '};
  std::uint8_t length = 1;
  bool acs = false;  // one letter of the alternate character set
  std::string_view View() const { return {bytes, length}; }
};

Glyph GlyphOf(char32_t ch, bool utf8, const TermCaps& caps);

// The character as a letter of the alternate character set where the
// terminal's line drawing shows exactly that character (─ │ ┌ ┐ └ ┘ ├ ┤ ┬ ┴
// ┼ ▒) and its entry maps the letter; nullopt otherwise.
std::optional<Glyph> ExactAcsGlyph(char32_t ch, const TermCaps& caps);
