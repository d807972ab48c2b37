#include "console/terminal/terminal_glyphs.h"

#include <climits>
#include <cstring>
#include <cwchar>

#include "format/cp437.h"
#include "format/encoding.h"
#include "format/text/glyph_fallback.h"

namespace {

// The VT100 line-drawing letter of each role, as terminfo's acsc maps them.
char AcsLetter(LineRole role) {
  switch (role) {
    case LineRole::UpperLeft:
      return 'l';
    case LineRole::UpperRight:
      return 'k';
    case LineRole::LowerLeft:
      return 'm';
    case LineRole::LowerRight:
      return 'j';
    case LineRole::TeeRight:
      return 't';
    case LineRole::TeeLeft:
      return 'u';
    case LineRole::TeeDown:
      return 'w';
    case LineRole::TeeUp:
      return 'v';
    case LineRole::Horizontal:
      return 'q';
    case LineRole::Vertical:
      return 'x';
    case LineRole::Cross:
      return 'n';
    case LineRole::Shade:
      return 'a';
    case LineRole::Block:
      return '0';
    case LineRole::Diamond:
      return '`';
    case LineRole::Bullet:
      return '~';
    case LineRole::Degree:
      return 'f';
    case LineRole::PlusMinus:
      return 'g';
    case LineRole::LessEqual:
      return 'y';
    case LineRole::GreaterEqual:
      return 'z';
    case LineRole::Pi:
      return '{';
    case LineRole::Sterling:
      return '}';
    case LineRole::ArrowLeft:
      return ',';
    case LineRole::ArrowRight:
      return '+';
    case LineRole::ArrowUp:
      return '-';
    case LineRole::ArrowDown:
      return '.';
    case LineRole::None:
      break;
  }
  return 0;
}

Glyph Ascii(char c) {
  Glyph g;
  g.bytes[0] = c;
  return g;
}

// The character in the locale's encoding; false when it cannot encode it.
// A non-UTF-8 locale may still have it (Latin-1 has é).
bool LocaleBytes(char32_t ch, Glyph& g) {
  char buffer[MB_LEN_MAX];
  std::mbstate_t state{};
  const std::size_t n = std::wcrtomb(buffer, static_cast<wchar_t>(ch), &state);
  if (n == static_cast<std::size_t>(-1) || n == 0 || n > sizeof g.bytes) return false;
  std::memcpy(g.bytes, buffer, n);
  g.length = static_cast<std::uint8_t>(n);
  return true;
}

}  // namespace

Glyph GlyphOf(char32_t ch, bool utf8, const TermCaps& caps) {
  // A NUL is a blank, as on the PC's screen; a control code is never sent.
  if (ch < 0x20 || (ch >= 0x7F && ch < 0xA0)) return Ascii(' ');
  if (ch < 0x7F) return Ascii(static_cast<char>(ch));
  Glyph g;
  if (utf8) {
    std::string bytes;
    AppendUtf8(bytes, ch);
    std::memcpy(g.bytes, bytes.data(), bytes.size());
    g.length = static_cast<std::uint8_t>(bytes.size());
    return g;
  }
  // Code page 437 glyphs use their own fallbacks, so that a box still looks
  // like a box; anything else is sent as itself if the locale can encode
  // it, else as a question mark.
  if (const int code = Cp437Code(ch); code >= 0) {
    const Cp437Fallback fallback = Cp437FallbackFor(static_cast<std::uint8_t>(code));
    if (fallback.role != LineRole::None) {
      const char letter = AcsLetter(fallback.role);
      if (letter != 0 && caps.acs[static_cast<unsigned char>(letter)] != 0 && !caps.smacs.empty()) {
        g = Ascii(caps.acs[static_cast<unsigned char>(letter)]);
        g.acs = true;
        return g;
      }
      return Ascii(fallback.ascii);
    }
    if (code < 0x80 || !LocaleBytes(ch, g)) return Ascii(fallback.ascii);
    return g;
  }
  if (LocaleBytes(ch, g)) return g;
  return Ascii('?');
}

Glyph GlyphOf(char32_t ch, const char32_t* marks, int markCount, bool utf8, const TermCaps& caps) {
  Glyph g = GlyphOf(ch, utf8, caps);
  if (g.acs || markCount == 0) return g;
  // A substitute stands for the whole character, marks included.
  Glyph own;
  if (!utf8 && !LocaleBytes(ch, own)) return g;
  for (int i = 0; i < markCount; ++i) {
    const char32_t mark = marks[i];
    if (mark < 0xA0) continue;  // never a control code
    Glyph m;
    if (utf8) {
      std::string bytes;
      AppendUtf8(bytes, mark);
      std::memcpy(m.bytes, bytes.data(), bytes.size());
      m.length = static_cast<std::uint8_t>(bytes.size());
    } else if (!LocaleBytes(mark, m)) {
      continue;
    }
    if (g.length + m.length > sizeof g.bytes) break;
    std::memcpy(g.bytes + g.length, m.bytes, m.length);
    g.length = static_cast<std::uint8_t>(g.length + m.length);
  }
  return g;
}
