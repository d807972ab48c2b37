// Maps a PC attribute byte to terminal colours and video attributes for 16-
// colour, 8-colour and monochrome terminals. Pure: colour numbers are the
// standard ANSI ones
// (0 black, 1 red, 2 green, 3 yellow, 4 blue, 5 magenta, 6 cyan, 7 white;
// +8 bright).
#pragma once

#include <cstdint>

enum class ColorMode : std::uint8_t {
  Colors16,  // 16 foregrounds x 8 backgrounds, one pair each
  Colors8,   // 8 x 8 pairs; bright foregrounds through bold
  Mono,      // no colour: rendered as on a monochrome PC display
};

// Per the NO_COLOR convention, a set and non-empty value disables colour.
bool NoColorRequested(const char* value);

// colors, pairs: the terminfo values; noColor: NO_COLOR is set.
ColorMode ChooseColorMode(int colors, int pairs, bool noColor);

// The rendition a cell is drawn with. A colour of -1 is the terminal's
// default colour.
struct TermLook {
  short foreground = -1;
  short background = -1;
  bool bold = false;
  bool blink = false;
  bool reverse = false;
  bool underline = false;
  // The monochrome display's invisible attributes: drawn as a blank in the
  // terminal's default colours.
  bool blank = false;
  friend bool operator==(const TermLook&, const TermLook&) = default;
};
TermLook LookOfAttr(ColorMode mode, std::uint8_t attr);

// PC colour number (0-7) to ANSI colour number: red and blue bits swap.
constexpr short TermColor(int pcColor) {
  constexpr short kOrder[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  return kOrder[pcColor & 7];
}
