// How a PC attribute byte becomes a curses colour pair and video attributes,
// for terminals of 16 colours, of 8 colours, and without colour. Pure: the
// curses colour numbers are the standard ones (0 black, 1 red, 2 green,
// 3 yellow, 4 blue, 5 magenta, 6 cyan, 7 white; +8 bright).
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

// Pairs 0..PairCount(mode)-1 are used: background * (16 or 8) + foreground.
// Pair 0 is black on black, which curses must be told to assume.
int PairCount(ColorMode mode);

struct PairColors {
  short foreground;
  short background;
};
// The curses colours of pair `pair` (0..PairCount-1).
PairColors ColorsOfPair(ColorMode mode, int pair);

struct CellLook {
  short pair = 0;
  bool bold = false;
  bool blink = false;
  bool reverse = false;
  bool underline = false;
  // The monochrome display's invisible attributes: draw a blank.
  bool blank = false;
  friend bool operator==(const CellLook&, const CellLook&) = default;
};
CellLook LookOfAttr(ColorMode mode, std::uint8_t attr);

// PC colour number (0-7) to curses colour number.
constexpr short CursesColor(int pcColor) {
  constexpr short kOrder[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  return kOrder[pcColor & 7];
}
