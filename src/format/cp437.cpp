// Derived tables for code page 437, all computed at compile time from
// kCp437Unicode so that the views can never disagree.
#include "format/cp437.h"

#include <algorithm>
#include <utility>

namespace {

struct Utf8Glyph {
  char bytes[4];
  std::uint8_t size;
};

constexpr Utf8Glyph EncodeUtf8(char32_t c) {
  Utf8Glyph g{};
  if (c < 0x80) {
    g.bytes[0] = static_cast<char>(c);
    g.size = 1;
  } else if (c < 0x800) {
    g.bytes[0] = static_cast<char>(0xC0 | (c >> 6));
    g.bytes[1] = static_cast<char>(0x80 | (c & 0x3F));
    g.size = 2;
  } else {
    // Every glyph of the code page lies in the basic plane.
    g.bytes[0] = static_cast<char>(0xE0 | (c >> 12));
    g.bytes[1] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    g.bytes[2] = static_cast<char>(0x80 | (c & 0x3F));
    g.size = 3;
  }
  return g;
}

constexpr std::array<Utf8Glyph, 256> kUtf8 = [] {
  std::array<Utf8Glyph, 256> table{};
  for (int i = 0; i < 256; ++i) table[i] = EncodeUtf8(kCp437Unicode[i]);
  return table;
}();

static_assert(std::all_of(kCp437Unicode.begin(), kCp437Unicode.end(),
                          [](char32_t c) { return c < 0x10000; }));

// Sorted by code point for the reverse lookup; code 0 is omitted because
// U+0020 maps to 0x20.
constexpr std::array<std::pair<char32_t, std::uint8_t>, 255> kReverse = [] {
  std::array<std::pair<char32_t, std::uint8_t>, 255> table{};
  for (int i = 1; i < 256; ++i) table[i - 1] = {kCp437Unicode[i], static_cast<std::uint8_t>(i)};
  std::sort(table.begin(), table.end());
  return table;
}();

static_assert(std::adjacent_find(kReverse.begin(), kReverse.end(),
                                 [](auto a, auto b) { return a.first == b.first; }) ==
                  kReverse.end(),
              "two codes share a glyph");

}  // namespace

std::string_view Cp437Utf8(std::uint8_t code) {
  const Utf8Glyph& g = kUtf8[code];
  return {g.bytes, g.size};
}

int UnicodeToCp437(char32_t ch) {
  auto it = std::lower_bound(kReverse.begin(), kReverse.end(), std::pair{ch, std::uint8_t{0}});
  if (it == kReverse.end() || it->first != ch) return -1;
  return it->second;
}

int Cp437Code(char32_t ch) {
  return ch == U'\0' ? 0 : UnicodeToCp437(ch);
}
