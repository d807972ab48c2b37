/*
 * Turns a line's bytes into characters in three ways that differ in what becomes of control codes,
 * and trims or measures the result. Trimming happens at two levels: UncutUtf8Line works on raw
 * bytes, so it has to run before decoding, while FitColumns and BoldLetterOf work on decoded
 * characters and count screen cells.
 */
#include "format/text/menu_text.h"

#include <cstdint>

#include "format/cp437.h"
#include "format/text/char_width.h"
#include "format/text_file.h"

namespace {

// The length of the UTF-8 sequence a lead byte starts; 0 for a non-lead byte.
std::size_t SequenceLength(std::uint8_t b) {
  if (b >= 0xC2 && b <= 0xDF) return 2;
  if (b >= 0xE0 && b <= 0xEF) return 3;
  if (b >= 0xF0 && b <= 0xF4) return 4;
  // Bytes that cannot start a sequence give 0, which CutUtf8Tail never takes for a cut character.
  return b < 0x80 ? 1 : 0;
}

}  // namespace

std::u32string DecodeMenuText(std::string_view bytes, TextEncoding encoding) {
  return DecodeText(bytes, encoding);
}

std::u32string DecodePassword(std::string_view bytes, TextEncoding encoding) {
  if (encoding == TextEncoding::Utf8) return DecodeText(bytes, encoding);
  std::u32string text;
  text.reserve(bytes.size());
  for (const char c : bytes) {
    const auto b = static_cast<std::uint8_t>(c);
    text += b < 0x20 ? static_cast<char32_t>(b) : Cp437Char(b);
  }
  return text;
}

std::u32string DecodeShownLine(std::string_view bytes, TextEncoding encoding, bool actingControls) {
  std::u32string text;
  if (encoding == TextEncoding::Utf8) {
    text = DecodeText(bytes, encoding);
    for (char32_t& ch : text) {
      if (ch == 0) ch = U' ';
    }
    return text;
  }
  text.reserve(bytes.size());
  for (const char c : bytes) {
    const auto b = static_cast<std::uint8_t>(c);
    // Just these two codes can stay controls; other bytes below 20h become glyphs even with
    // actingControls.
    text += actingControls && (b == 7 || b == 8) ? static_cast<char32_t>(b) : kCp437Unicode[b];
  }
  return text;
}

std::u32string FitColumns(std::u32string_view text, int columns) {
  return std::u32string(FittedText(text, columns).substr(0, kMaxLineLength));
}

BoldLetter BoldLetterOf(std::u32string_view name) {
  int column = 1;
  // A character with the zero-width ones after it takes one place.
  for (std::size_t n = 0; n < name.size(); n += CharSequenceLength(name.substr(n))) {
    const char32_t ch = name[n];
    if (ch >= U'A' && ch <= U'Z') return {ch, column};
    // Advances by cells, not characters: after one wide character, a capital is at column 3.
    column += CharWidth(ch);
  }
  return {};
}

std::size_t CutUtf8Tail(std::string_view bytes) {
  // The last sequence starts at most three bytes before the end.
  std::size_t start = bytes.size();
  std::size_t continuations = 0;
  while (start > 0 && continuations < 3 &&
         (static_cast<std::uint8_t>(bytes[start - 1]) & 0xC0) == 0x80) {
    --start;
    ++continuations;
  }
  // Nothing but continuation bytes: there is no lead byte to measure against.
  if (start == 0) return 0;
  const std::size_t wanted = SequenceLength(static_cast<std::uint8_t>(bytes[start - 1]));
  // E2 82 has one continuation and wants 3 bytes, more than the 2 present, so 2 are cut; E2 82 AC
  // wants 3, has 3 and gives 0.
  return wanted > continuations + 1 ? continuations + 1 : 0;
}

std::string_view UncutUtf8Line(std::string_view line) {
  // A shorter line was not truncated at the default limit, so a partial character at its end is
  // the file's own and stays.
  if (line.size() != kMaxLineLength) return line;
  return line.substr(0, line.size() - CutUtf8Tail(line));
}
