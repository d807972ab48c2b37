#include "console/terminal/color_map.h"

#include <gtest/gtest.h>

namespace {

TEST(ColorMap, ModeFollowsWhatTheTerminalOffers) {
  struct Case {
    int colors, pairs;
    bool noColor;
    ColorMode mode;
  } cases[] = {
      {256, 65536, false, ColorMode::Colors16},  // xterm-256color
      {88, 7744, false, ColorMode::Colors16},    // rxvt-unicode
      {16, 128, false, ColorMode::Colors16},    {8, 64, false, ColorMode::Colors8},  // xterm, linux
      {16, 64, false, ColorMode::Colors8},  // not enough pairs for 16 x 8
      {256, 65536, true, ColorMode::Mono},  // NO_COLOR
      {2, 2, false, ColorMode::Mono},           {0, 0, false, ColorMode::Mono},
      {8, 32, false, ColorMode::Mono},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ChooseColorMode(c.colors, c.pairs, c.noColor), c.mode)
        << c.colors << " colours, " << c.pairs << " pairs, NO_COLOR " << c.noColor;
  }
}

TEST(ColorMap, NoColorCountsWhenSetAndNotEmpty) {
  EXPECT_FALSE(NoColorRequested(nullptr));
  EXPECT_FALSE(NoColorRequested(""));
  EXPECT_TRUE(NoColorRequested("1"));
  EXPECT_TRUE(NoColorRequested("0"));  // any value, even one that reads as "no"
}

TEST(ColorMap, PcColoursInTheTerminalsOrder) {
  // PC: black blue green cyan red magenta brown lightgray.
  // Terminal: black red green yellow blue magenta cyan white.
  const short expected[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  for (int pc = 0; pc < 8; ++pc) EXPECT_EQ(TermColor(pc), expected[pc]) << "PC colour " << pc;
}

// Every attribute gets its own colours: 16 foregrounds and 8 backgrounds,
// or on 8 colours the bright ones through bold. Black is asked for as
// black, never left to the terminal's own colours.
TEST(ColorMap, EveryAttributeGetsItsColoursInBothColourModes) {
  const short terminal[16] = {0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15};
  for (ColorMode mode : {ColorMode::Colors16, ColorMode::Colors8}) {
    for (int attr = 0; attr < 256; ++attr) {
      const int fg = attr & 15, bg = (attr >> 4) & 7;
      const TermLook look = LookOfAttr(mode, static_cast<std::uint8_t>(attr));
      const short wantFg = mode == ColorMode::Colors16 ? terminal[fg] : terminal[fg & 7];
      EXPECT_EQ(look.foreground, wantFg) << "attr 0x" << std::hex << attr;
      EXPECT_EQ(look.background, terminal[bg]) << "attr 0x" << std::hex << attr;
      EXPECT_EQ(look.bold, mode == ColorMode::Colors8 && fg >= 8) << "attr 0x" << std::hex << attr;
      EXPECT_EQ(look.blink, attr >= 0x80) << "attr 0x" << std::hex << attr;
      EXPECT_FALSE(look.blank || look.reverse || look.underline);
    }
  }
}

TEST(ColorMap, MonochromeDrawsAsTheMonochromeDisplay) {
  struct Case {
    std::uint8_t attr;
    bool bold, blink, reverse, underline, blank;
  } cases[] = {
      {0x07, false, false, false, false, false},  // normal
      {0x0F, true, false, false, false, false},   // intense
      {0x70, false, false, true, false, false},   // reverse
      {0x7F, true, false, true, false, false},
      {0x01, false, false, false, true, false},  // underline
      {0x09, true, false, false, true, false},
      {0x87, false, true, false, false, false},  // blinking
      {0xF0, false, true, true, false, false},
      {0x00, false, false, false, false, true},   // invisible
      {0x03, false, false, false, false, false},  // any other colour is normal text
      {0x1E, true, false, true, false, false},    // any background is reverse
  };
  for (const Case& c : cases) {
    const TermLook look = LookOfAttr(ColorMode::Mono, c.attr);
    EXPECT_EQ(look.foreground, -1) << "attr 0x" << std::hex << int(c.attr);
    EXPECT_EQ(look.background, -1) << "attr 0x" << std::hex << int(c.attr);
    EXPECT_EQ(look.bold, c.bold) << "attr 0x" << std::hex << int(c.attr);
    EXPECT_EQ(look.blink, c.blink) << "attr 0x" << std::hex << int(c.attr);
    EXPECT_EQ(look.reverse, c.reverse) << "attr 0x" << std::hex << int(c.attr);
    EXPECT_EQ(look.underline, c.underline) << "attr 0x" << std::hex << int(c.attr);
    EXPECT_EQ(look.blank, c.blank) << "attr 0x" << std::hex << int(c.attr);
  }
}

}  // namespace
