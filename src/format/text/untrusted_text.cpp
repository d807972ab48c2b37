#include "format/text/untrusted_text.h"

#include <climits>
#include <cstring>
#include <cwchar>

#include "format/cp437.h"
#include "format/encoding.h"
#include "format/text/glyph_fallback.h"
#include "format/text/locale_text.h"
#include "platform/locale_codeset.h"

namespace {

bool IsControl(char32_t ch) {
  return ch < 0x20 || (ch >= 0x7F && ch < 0xA0);
}

// Writes a control code, or an invalid byte, as the code page's character
// for it, as the screen shows it: its glyph if the stream is UTF-8, else
// its ASCII fallback.
void AppendCode(std::string& out, std::uint8_t code, bool utf8) {
  if (utf8) {
    AppendUtf8(out, kCp437Unicode[code]);
  } else {
    out += Cp437FallbackFor(code).ascii;
  }
}

void AppendCharacter(std::string& out, char32_t ch, bool utf8) {
  if (IsControl(ch)) {
    AppendCode(out, static_cast<std::uint8_t>(ch), utf8);
    return;
  }
  if (utf8) {
    AppendUtf8(out, ch);
    return;
  }
  // A character the locale cannot encode is not sent as UTF-8: viewed as a
  // single-byte encoding its bytes could be C1 codes. Nor is a character
  // whose encoding contains C1 bytes.
  char buffer[MB_LEN_MAX];
  std::mbstate_t state{};
  const std::size_t n = std::wcrtomb(buffer, static_cast<wchar_t>(ch), &state);
  bool plain = n != static_cast<std::size_t>(-1) && n > 0;
  for (std::size_t i = 0; plain && i < n; ++i) {
    const auto b = static_cast<std::uint8_t>(buffer[i]);
    plain = !(b >= 0x80 && b < 0xA0);
  }
  if (plain) {
    out.append(buffer, n);
  } else {
    out += '?';
  }
}

}  // namespace

std::u32string VisibleText(std::string_view bytes) {
  std::u32string shown = FromLocaleBytes(bytes);
  for (char32_t& ch : shown) {
    if (IsControl(ch)) ch = kCp437Unicode[ch];
  }
  return shown;
}

std::string StreamText(std::string_view bytes) {
  const bool utf8 = LocaleIsUtf8();
  std::string out;
  std::mbstate_t state{};
  while (!bytes.empty()) {
    wchar_t wc = 0;
    const std::size_t n = std::mbrtowc(&wc, bytes.data(), bytes.size(), &state);
    if (n == static_cast<std::size_t>(-1) || n == static_cast<std::size_t>(-2)) {
      // Invalid here: take the byte alone, as a single-byte view shows it.
      state = std::mbstate_t{};
      AppendCode(out, static_cast<std::uint8_t>(bytes.front()), utf8);
      bytes.remove_prefix(1);
      continue;
    }
    AppendCharacter(out, static_cast<char32_t>(wc), utf8);
    bytes.remove_prefix(n == 0 ? 1 : n);
  }
  return out;
}

std::string StreamText(std::u32string_view text) {
  const bool utf8 = LocaleIsUtf8();
  std::string out;
  for (const char32_t ch : text) AppendCharacter(out, ch, utf8);
  return out;
}
