/*
 * Converts one character at a time with the C library's locale functions and falls back to UTF-8
 * for just the character that fails, so the rest of the text still converts.
 */
#include "format/text/locale_text.h"

#include <climits>
#include <cwchar>

#include "format/encoding.h"

std::string ToLocaleBytes(std::u32string_view text) {
  std::string out;
  std::mbstate_t state{};
  char buffer[MB_LEN_MAX];
  for (const char32_t ch : text) {
    const std::size_t n = std::wcrtomb(buffer, static_cast<wchar_t>(ch), &state);
    if (n == static_cast<std::size_t>(-1)) {
      // A failed call leaves the state unspecified.
      state = std::mbstate_t{};
      AppendUtf8(out, ch);
    } else {
      out.append(buffer, n);
    }
  }
  return out;
}

std::u32string FromLocaleBytes(std::string_view bytes) {
  std::u32string out;
  std::mbstate_t state{};
  while (!bytes.empty()) {
    wchar_t wc = 0;
    const std::size_t n = std::mbrtowc(&wc, bytes.data(), bytes.size(), &state);
    // -2 means the bytes end inside a character; no more will come, so it counts as invalid.
    if (n == static_cast<std::size_t>(-1) || n == static_cast<std::size_t>(-2)) {
      state = std::mbstate_t{};
      const DecodedChar d = DecodeUtf8Char(bytes);
      out += d.ch;
      bytes.remove_prefix(d.length);
      continue;
    }
    // An embedded NUL is a character like any other.
    out += static_cast<char32_t>(wc);
    // mbrtowc returns 0 for a NUL; removing nothing would loop forever.
    bytes.remove_prefix(n == 0 ? 1 : n);
  }
  return out;
}
