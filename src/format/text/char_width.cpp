// Character display widths in the program's locale: per wcwidth in a UTF-8
// (or other multi-byte) locale; in a single-byte locale every character
// takes one cell, since anything it cannot show is written as a single
// fallback character.
#include "format/text/char_width.h"

#include <cstdlib>
#include <cwchar>

int CharWidth(char32_t ch) {
  // NUL shows as a blank on the PC screen (code page 437 code 0).
  if (ch == 0) return 1;
  if (ch < 0x20 || (ch >= 0x7F && ch < 0xA0)) return 0;
  if (ch < 0x7F) return 1;
  if (MB_CUR_MAX == 1) return 1;
  const int width = ::wcwidth(static_cast<wchar_t>(ch));
  return width < 0 ? 0 : width > 2 ? 2 : width;
}

bool IsCombiningMark(char32_t ch) {
  return ch >= 0x300 && MB_CUR_MAX > 1 && ::wcwidth(static_cast<wchar_t>(ch)) == 0;
}

std::size_t CharSequenceLength(std::u32string_view text) {
  if (text.empty()) return 0;
  std::size_t n = 1;
  while (n < text.size()) {
    if (text[n - 1] == kZeroWidthJoiner && CharWidth(text[n]) > 0) {
      ++n;
    } else if (IsCombiningMark(text[n])) {
      ++n;
    } else {
      break;
    }
  }
  return n;
}

int TextWidth(std::u32string_view text) {
  int width = 0;
  for (std::size_t n = 0; n < text.size(); n += CharSequenceLength(text.substr(n))) {
    width += CharWidth(text[n]);
  }
  return width;
}

std::u32string_view FittedText(std::u32string_view text, int columns) {
  int used = 0;
  std::size_t n = 0;
  while (n < text.size()) {
    const int width = CharWidth(text[n]);
    if (used + width > columns) break;
    used += width;
    n += CharSequenceLength(text.substr(n));
  }
  return text.substr(0, n);
}
