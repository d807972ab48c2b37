#include "editor/line_text.h"

#include <algorithm>

#include "console/console.h"
#include "format/cp437.h"

namespace {

constexpr char32_t kReplacement = 0xFFFD;
// Byte E9h is held as U+DCE9. No raw code is needed below 80h, since DecodeUtf8Char takes such a
// byte as a character by itself.
constexpr char32_t kRawFirst = kRawByteBase + 0x80, kRawLast = kRawByteBase + 0xFF;

bool IsRawByte(char32_t ch) {
  return ch >= kRawFirst && ch <= kRawLast;
}

}  // namespace

DecodedChar NextLineChar(std::string_view bytes, TextEncoding encoding) {
  if (bytes.empty()) return {0, 0};
  const auto b = static_cast<std::uint8_t>(bytes[0]);
  if (encoding == TextEncoding::Cp437 || (encoding == TextEncoding::Ascii && b < 0x80)) {
    return {Cp437Char(b), 1};
  }
  const DecodedChar d = DecodeUtf8Char(bytes);
  // Distinct from a real U+FFFD, which takes three bytes.
  if (d.ch == kReplacement && d.length == 1) return {kRawByteBase + b, 1};
  return d;
}

void AppendLineChar(std::string& bytes, char32_t ch, TextEncoding encoding) {
  // Most text: the same in every encoding.
  if (ch >= 0x20 && ch < 0x7F) {
    bytes += static_cast<char>(ch);
    return;
  }
  if (IsRawByte(ch)) {
    bytes += static_cast<char>(ch - kRawByteBase);
    return;
  }
  // The -1 sends a UTF-8 file's characters to AppendUtf8 even if the code page has them. An é has
  // code 82h: a code page file gets that byte, an ASCII file C3h A9h. A code page file gets
  // nothing for a character without a code.
  const int code = encoding == TextEncoding::Utf8 ? -1 : Cp437Code(ch);
  if (code >= 0 && (encoding == TextEncoding::Cp437 || code < 0x80)) {
    bytes += static_cast<char>(code);
  } else if (encoding != TextEncoding::Cp437) {
    AppendUtf8(bytes, ch);
  }
}

std::u32string LineChars(std::string_view bytes, TextEncoding encoding) {
  std::u32string chars;
  chars.reserve(bytes.size());
  while (!bytes.empty()) {
    const DecodedChar d = NextLineChar(bytes, encoding);
    chars += d.ch;
    // The length is at least 1 while bytes remain, which is what ends the loop.
    bytes.remove_prefix(d.length);
  }
  return chars;
}

std::string LineBytes(std::u32string_view chars, TextEncoding encoding) {
  std::string bytes;
  bytes.reserve(chars.size());
  for (const char32_t ch : chars) AppendLineChar(bytes, ch, encoding);
  return bytes;
}

char32_t ShownChar(char32_t ch) {
  if (ch == 0) return U' ';
  if (IsRawByte(ch)) return kReplacement;
  return ch;
}

int ShownWidth(char32_t ch) {
  return CharWidth(ShownChar(ch));
}

ShownText ShownStart(std::string_view bytes, TextEncoding encoding, int columns) {
  ShownText shown;
  shown.chars.reserve(std::min(bytes.size(), static_cast<std::size_t>(columns)));
  int used = 0;
  while (!bytes.empty()) {
    // Fast path: printable ASCII is itself and one column in every
    // encoding; most lines are only that, and the list redraws a row on
    // every move.
    const auto first = static_cast<unsigned char>(bytes.front());
    if (first >= 0x20 && first < 0x7F) {
      if (used == columns) {
        shown.more = true;
        break;
      }
      ++used;
      shown.chars += static_cast<char32_t>(first);
      bytes.remove_prefix(1);
      continue;
    }
    const DecodedChar d = NextLineChar(bytes, encoding);
    const char32_t ch = ShownChar(d.ch);
    // A character a joiner joins is drawn with the one before it.
    const bool joined = !shown.chars.empty() && shown.chars.back() == kZeroWidthJoiner;
    const int width = joined ? 0 : CharWidth(ch);
    if (used + width > columns) {
      shown.more = true;
      break;
    }
    used += width;
    shown.chars += ch;
    bytes.remove_prefix(d.length);
  }
  return shown;
}

std::optional<char32_t> TypedChar(char32_t key, TextEncoding encoding) {
  // Refusing surrogates also keeps a key from posing as a raw byte.
  if (key == 0 || key > 0x10FFFF || (key >= 0xD800 && key <= 0xDFFF)) return std::nullopt;
  const bool codePage = encoding != TextEncoding::Utf8;
  // Key 0Ah in a code page file becomes a glyph here, encodes back to byte 0Ah and is refused by
  // the last test.
  const char32_t ch = codePage && (key < 0x20 || key == 0x7F) ? Cp437Char(key) : key;
  if (encoding == TextEncoding::Cp437 && Cp437Code(ch) < 0) return std::nullopt;
  if (ShownWidth(ch) == 0) return std::nullopt;
  // When read back, an LF or a CR would split the line in two, and 1Ah
  // (Ctrl-Z, DOS end of file) would end the file there.
  std::string bytes;
  AppendLineChar(bytes, ch, encoding);
  if (bytes.find_first_of("\n\r\x1A") != std::string::npos) return std::nullopt;
  return ch;
}
