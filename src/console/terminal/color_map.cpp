// Maps attribute bytes to terminal colours. The monochrome rules follow the
// PC's monochrome adapter, simplified: any background is reverse video, a
// foreground of 1 (blue) without background is underlined, black on black
// is invisible, bit 3 is intensity (bold) and bit 7 blink.
#include "console/terminal/color_map.h"

bool NoColorRequested(const char* value) {
  return value != nullptr && *value != '\0';
}

ColorMode ChooseColorMode(int colors, int pairs, bool noColor) {
  if (noColor || colors < 8 || pairs < 64) return ColorMode::Mono;
  if (colors >= 16 && pairs >= 128) return ColorMode::Colors16;
  return ColorMode::Colors8;
}

TermLook LookOfAttr(ColorMode mode, std::uint8_t attr) {
  const int fg = attr & 0x0F;
  const int bg = (attr >> 4) & 0x07;
  TermLook look;
  look.blink = (attr & 0x80) != 0;
  switch (mode) {
    case ColorMode::Colors16:
      look.foreground = static_cast<short>(TermColor(fg) + (fg & 8));
      look.background = TermColor(bg);
      break;
    case ColorMode::Colors8:
      look.foreground = TermColor(fg);
      look.background = TermColor(bg);
      look.bold = (fg & 8) != 0;
      break;
    case ColorMode::Mono:
      look.bold = (fg & 8) != 0;
      if (bg != 0) {
        look.reverse = true;
      } else if ((fg & 7) == 0) {
        look.blank = true;
      } else if ((fg & 7) == 1) {
        look.underline = true;
      }
      break;
  }
  return look;
}
