#include "console/terminal/terminal_glyphs.h"

#include <climits>
#include <cwchar>

#include "console/glyph_fallback.h"
#include "format/cp437.h"

namespace {

chtype AcsOf(LineRole role) {
  switch (role) {
    case LineRole::UpperLeft:
      return ACS_ULCORNER;
    case LineRole::UpperRight:
      return ACS_URCORNER;
    case LineRole::LowerLeft:
      return ACS_LLCORNER;
    case LineRole::LowerRight:
      return ACS_LRCORNER;
    case LineRole::TeeRight:
      return ACS_LTEE;
    case LineRole::TeeLeft:
      return ACS_RTEE;
    case LineRole::TeeDown:
      return ACS_TTEE;
    case LineRole::TeeUp:
      return ACS_BTEE;
    case LineRole::Horizontal:
      return ACS_HLINE;
    case LineRole::Vertical:
      return ACS_VLINE;
    case LineRole::Cross:
      return ACS_PLUS;
    case LineRole::Shade:
      return ACS_CKBOARD;
    case LineRole::Block:
      return ACS_BLOCK;
    case LineRole::Diamond:
      return ACS_DIAMOND;
    case LineRole::Bullet:
      return ACS_BULLET;
    case LineRole::Degree:
      return ACS_DEGREE;
    case LineRole::PlusMinus:
      return ACS_PLMINUS;
    case LineRole::LessEqual:
      return ACS_LEQUAL;
    case LineRole::GreaterEqual:
      return ACS_GEQUAL;
    case LineRole::Pi:
      return ACS_PI;
    case LineRole::Sterling:
      return ACS_STERLING;
    case LineRole::ArrowLeft:
      return ACS_LARROW;
    case LineRole::ArrowRight:
      return ACS_RARROW;
    case LineRole::ArrowUp:
      return ACS_UARROW;
    case LineRole::ArrowDown:
      return ACS_DARROW;
    case LineRole::None:
      break;
  }
  return ' ';
}

// A locale that is not UTF-8 may still hold the glyph (Latin-1 has é).
bool LocaleCanShow(char32_t ch) {
  if (ch < 0x80) return true;
  char buffer[MB_LEN_MAX];
  std::mbstate_t state{};
  return std::wcrtomb(buffer, static_cast<wchar_t>(ch), &state) != static_cast<std::size_t>(-1);
}

}  // namespace

Glyph GlyphOf(char32_t ch, bool utf8) {
  Glyph g;
  // A NUL is a blank, as on the PC's screen; a control code is never sent.
  if (ch < 0x20 || (ch >= 0x7F && ch < 0xA0)) return g;
  if (ch >= 0x20 && ch < 0x7F) {
    g.narrow = static_cast<chtype>(ch);
    return g;
  }
  if (utf8) {
    g.wide = true;
    g.wch = static_cast<wchar_t>(ch);
    return g;
  }
  // The code page's glyphs keep their own stand-ins, so that a box still
  // looks like a box; anything else shows as itself where the locale has
  // it, else as a question mark.
  if (const int code = Cp437Code(ch); code >= 0) {
    const Cp437Fallback fallback = Cp437FallbackFor(static_cast<std::uint8_t>(code));
    if (fallback.role != LineRole::None) {
      g.narrow = AcsOf(fallback.role);
      return g;
    }
    if (code < 0x80 || !LocaleCanShow(ch)) {
      g.narrow = static_cast<unsigned char>(fallback.ascii);
      return g;
    }
  }
  if (LocaleCanShow(ch)) {
    g.wide = true;
    g.wch = static_cast<wchar_t>(ch);
  } else {
    g.narrow = '?';
  }
  return g;
}

attr_t VideoAttrs(const CellLook& look) {
  attr_t a = A_NORMAL;
  if (look.bold) a |= A_BOLD;
  if (look.blink) a |= A_BLINK;
  if (look.reverse) a |= A_REVERSE;
  if (look.underline) a |= A_UNDERLINE;
  return a;
}
