// How a PC attribute byte becomes the colours and video attributes a
// terminal is asked for, for terminals of 16 colours, of 8 colours, and
// without colour. Pure: the colour numbers are the terminal's standard ones
// (0 black, 1 red, 2 green, 3 yellow, 4 blue, 5 magenta, 6 cyan, 7 white;
// +8 bright).
#pragma once

#include <cstdint>

enum class ColorMode : std::uint8_t {
  Colors16,  // 16 foregrounds x 8 backgrounds, one pair each
  Colors8,   // 8 x 8 pairs; bright foregrounds through bold
  Mono,      // no colour: drawn as a monochrome PC display would
};

// NO_COLOR's value asks for no colour when it is set and not empty, as the
// convention has it.
bool NoColorRequested(const char* value);

// colors, pairs: what the terminal offers; noColor: NO_COLOR asks for none.
ColorMode ChooseColorMode(int colors, int pairs, bool noColor);

// What the terminal is asked to show a cell in. A colour of -1 is the
// terminal's own (default) colour.
struct TermLook {
  short foreground = -1;
  short background = -1;
  bool bold = false;
  bool blink = false;
  bool reverse = false;
  bool underline = false;
  // The monochrome display's invisible attributes: a blank in the
  // terminal's own colours.
  bool blank = false;
  friend bool operator==(const TermLook&, const TermLook&) = default;
};
TermLook LookOfAttr(ColorMode mode, std::uint8_t attr);

// PC colour number (0-7) to the terminal's colour number.
constexpr short TermColor(int pcColor) {
  constexpr short kOrder[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  return kOrder[pcColor & 7];
}
