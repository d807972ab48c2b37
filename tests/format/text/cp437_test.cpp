#include "format/cp437.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <clocale>
#include <cstring>
#include <cwchar>
#include <string>

#include "format/text/glyph_fallback.h"

namespace {

// The system's own CP437 conversion, for the codes where it shows glyphs.
char32_t IconvCp437(std::uint8_t code) {
  // The target comes first in iconv_open. Naming the byte order keeps iconv from writing a byte
  // order mark, which would fill the four bytes of out.
  iconv_t cd = iconv_open("UTF-32LE", "CP437");
  if (cd == reinterpret_cast<iconv_t>(-1)) return 0;
  char in[1] = {static_cast<char>(code)};
  unsigned char out[4] = {};
  char* inp = in;
  char* outp = reinterpret_cast<char*>(out);
  std::size_t inLeft = 1, outLeft = 4;
  const std::size_t r = iconv(cd, &inp, &inLeft, &outp, &outLeft);
  iconv_close(cd);
  // No room left means that exactly four bytes, one character, were written. 0 stands for no
  // answer.
  if (r == static_cast<std::size_t>(-1) || outLeft != 0) return 0;
  // Built from the low byte up, so the host's byte order does not matter: 0x80 gives C7 00 00 00
  // and so U+00C7. The last byte is widened before the shift, as a shift by 24 could reach the
  // sign bit of an int.
  return out[0] | (out[1] << 8) | (out[2] << 16) | (static_cast<char32_t>(out[3]) << 24);
}

// Decodes UTF-8 with the system's converter, so the encoder is checked
// against something other than itself.
std::u32string IconvFromUtf8(std::string_view utf8) {
  iconv_t cd = iconv_open("UTF-32LE", "UTF-8");
  // iconv takes a pointer to non-const input, so it gets a copy.
  std::string in(utf8);
  std::u32string result;
  if (cd == reinterpret_cast<iconv_t>(-1)) return result;
  char* inp = in.data();
  std::size_t inLeft = in.size();
  char32_t out[8] = {};
  char* outp = reinterpret_cast<char*>(out);
  std::size_t outLeft = sizeof out;
  if (iconv(cd, &inp, &inLeft, &outp, &outLeft) != static_cast<std::size_t>(-1)) {
    // outLeft counts down from 32 bytes: one character leaves 28, and (32 - 28) / 4 is 1. Input of
    // more than eight characters makes iconv fail and gives an empty result.
    result.assign(out, (sizeof out - outLeft) / sizeof(char32_t));
  }
  iconv_close(cd);
  return result;
}

TEST(Cp437, UpperHalfAgreesWithIconv) {
  // Tried once beforehand, so that a system without this converter skips the test instead of
  // failing for 128 codes.
  iconv_t probe = iconv_open("UTF-32LE", "CP437");
  if (probe == reinterpret_cast<iconv_t>(-1)) GTEST_SKIP() << "iconv has no CP437";
  iconv_close(probe);
  for (int code = 0x80; code <= 0xFF; ++code) {
    EXPECT_EQ(kCp437Unicode[code], IconvCp437(static_cast<std::uint8_t>(code)))
        << "code 0x" << std::hex << code;
  }
}

TEST(Cp437, LowCodesShowAsDisplayGlyphs) {
  // The position in the string is the code: the blank stands for 0x00 and the left arrow, at index
  // 27, for 0x1B.
  const std::u32string expected = U" ☺☻♥♦♣♠•◘○◙♂♀♪♫☼►◄↕‼¶§▬↨↑↓→←∟↔▲▼";
  for (int code = 0; code < 0x20; ++code) {
    EXPECT_EQ(kCp437Unicode[code], expected[code]) << "code 0x" << std::hex << code;
  }
  EXPECT_EQ(kCp437Unicode[0x7F], U'⌂');
  for (int code = 0x20; code < 0x7F; ++code) EXPECT_EQ(kCp437Unicode[code], char32_t(code));
}

TEST(Cp437, EveryGlyphIsOneColumnWide) {
  // Copied, because the next setlocale call may overwrite the string it points to. The locale
  // belongs to the whole process, so it is put back at the end for the tests that follow.
  const std::string before = std::setlocale(LC_CTYPE, nullptr);
  if (!std::setlocale(LC_CTYPE, "C.UTF-8")) GTEST_SKIP() << "no C.UTF-8 locale";
  // Code 0 passes because the table holds a blank there; wcwidth of a real NUL is 0.
  for (int code = 0; code < 256; ++code) {
    EXPECT_EQ(wcwidth(static_cast<wchar_t>(kCp437Unicode[code])), 1)
        << "code 0x" << std::hex << code;
  }
  std::setlocale(LC_CTYPE, before.c_str());
}

TEST(Cp437, Utf8FormsDecodeToTheTable) {
  for (int code = 0; code < 256; ++code) {
    EXPECT_EQ(IconvFromUtf8(Cp437Utf8(static_cast<std::uint8_t>(code))),
              std::u32string(1, kCp437Unicode[code]))
        << "code 0x" << std::hex << code;
  }
}

TEST(Cp437, ReverseMapRoundTrips) {
  // Starts at 1 because 0x00 and 0x20 share the blank and only one of them can come back. For the
  // others the round trip also proves that no two codes have the same character.
  for (int code = 1; code < 256; ++code) {
    EXPECT_EQ(UnicodeToCp437(kCp437Unicode[code]), code) << "code 0x" << std::hex << code;
  }
  EXPECT_EQ(UnicodeToCp437(U' '), 0x20);  // not 0x00, which only looks like a space
  EXPECT_EQ(UnicodeToCp437(U'€'), -1);
  EXPECT_EQ(UnicodeToCp437(U'\u4E00'), -1);
  // One past the last Unicode code point, 0x10FFFF.
  EXPECT_EQ(UnicodeToCp437(0x110000), -1);
}

TEST(Cp437, FallbacksArePrintableAscii) {
  for (int code = 0; code < 256; ++code) {
    const char c = Cp437FallbackFor(static_cast<std::uint8_t>(code)).ascii;
    EXPECT_TRUE(c >= 0x20 && c < 0x7F) << "code 0x" << std::hex << code;
  }
  for (int code = 0x20; code < 0x7F; ++code) {
    EXPECT_EQ(Cp437FallbackFor(static_cast<std::uint8_t>(code)).ascii, code);
  }
}

TEST(Cp437, BoxCodesKeepTheirShapeWithoutUtf8) {
  struct Case {
    std::uint8_t code;
    LineRole role;
    char ascii;
  };
  // Single and double lines share a role, as 0xDA and 0xC9 do. The last two rows are letters: they
  // have no role, and 0x82, an accented e, falls back to the bare letter.
  const Case cases[] = {
      {0xDA, LineRole::UpperLeft, '+'},  {0xC9, LineRole::UpperLeft, '+'},
      {0xBF, LineRole::UpperRight, '+'}, {0xBB, LineRole::UpperRight, '+'},
      {0xC0, LineRole::LowerLeft, '+'},  {0xC8, LineRole::LowerLeft, '+'},
      {0xD9, LineRole::LowerRight, '+'}, {0xBC, LineRole::LowerRight, '+'},
      {0xC4, LineRole::Horizontal, '-'}, {0xCD, LineRole::Horizontal, '-'},
      {0xB3, LineRole::Vertical, '|'},   {0xBA, LineRole::Vertical, '|'},
      {0xC3, LineRole::TeeRight, '+'},   {0xB4, LineRole::TeeLeft, '+'},
      {0xC2, LineRole::TeeDown, '+'},    {0xC1, LineRole::TeeUp, '+'},
      {0xC5, LineRole::Cross, '+'},      {0xCE, LineRole::Cross, '+'},
      {0xB0, LineRole::Shade, '#'},      {0xB2, LineRole::Shade, '#'},
      {0xDB, LineRole::Block, '#'},      {0x1A, LineRole::ArrowRight, '>'},
      {0x41, LineRole::None, 'A'},       {0x82, LineRole::None, 'e'},
  };
  for (const Case& c : cases) {
    const Cp437Fallback f = Cp437FallbackFor(c.code);
    // As a std::uint8_t the code would be printed as a character, not as a number.
    EXPECT_EQ(f.role, c.role) << "code 0x" << std::hex << int(c.code);
    EXPECT_EQ(f.ascii, c.ascii) << "code 0x" << std::hex << int(c.code);
  }
  // Every code in the box-drawing block has a line role.
  for (int code = 0xB3; code <= 0xDA; ++code) {
    EXPECT_NE(Cp437FallbackFor(static_cast<std::uint8_t>(code)).role, LineRole::None)
        << "code 0x" << std::hex << code;
  }
}

}  // namespace
