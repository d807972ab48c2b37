// A screen as a golden file that reads in a diff: the cursor, a legend of
// colour letters, the 25 rows of text and the 25 rows of colour letters,
// one letter a cell; and the line diff that a failing comparison prints.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "console/cell.h"

// One letter of the legend and the attribute byte it stands for.
struct LegendEntry {
  char letter;
  std::uint8_t attr;
  friend bool operator==(const LegendEntry&, const LegendEntry&) = default;
};
using Legend = std::vector<LegendEntry>;

// The legend of a golden file's text; empty for a text without one.
Legend LegendOf(std::string_view golden);

// The golden text of a screen. Attributes keep the letters `previous` gave
// them, so that a colour added or dropped elsewhere on the screen changes
// only its own legend line and cells; an attribute new to the screen gets
// the first free letter. `about` is the first line, saying what screen it is.
std::string GoldenText(std::string_view about, const ScreenBuffer& screen, const CursorView& cursor,
                       const Legend& previous);

// "black" ... "white", "blue on black", "yellow on blue, blinking".
std::string ColourName(int colour);
std::string AttrName(std::uint8_t attr);

// The lines that differ between `expected` and `actual` in unified form
// (two lines of context, "@@ -line,count +line,count @@" before each run);
// empty when the two are the same.
std::string UnifiedDiff(std::string_view expected, std::string_view actual,
                        std::string_view expectedName, std::string_view actualName);
