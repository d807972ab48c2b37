// Untrusted text shown without a control code acting: on the screen as the
// code page's glyphs, in a stream as glyphs in a UTF-8 locale and as plain
// stand-ins in any other, C1 codes and lone bytes of their range included.
#include "format/text/untrusted_text.h"

#include <gtest/gtest.h>

#include <string>

#include "support/scoped_locale.h"

namespace {

struct StreamCase {
  const char* what;
  const char* locale;
  std::string bytes;
  std::string expected;
};

void PrintTo(const StreamCase& c, std::ostream* os) {
  *os << c.what << " in " << c.locale;
}

// The byte values of the C0, DEL and C1 codes, which no expected text holds.
bool HoldsControl(std::string_view text, bool latin1) {
  for (const char c : text) {
    const auto b = static_cast<std::uint8_t>(c);
    if (b < 0x20 || b == 0x7F || (latin1 && b >= 0x80 && b < 0xA0)) return true;
  }
  return false;
}

TEST(UntrustedText, StreamTextLeavesNoControlCode) {
  const StreamCase cases[] = {
      {"ESC [ 2 J and BEL", "C.UTF-8", "d\x1b[2J\x07", "d\u2190[2J\u2022"},
      {"DEL, a tab and a line end", "C.UTF-8", "a\x7f\t\n", "a\u2302\u25cb\u25d9"},
      {"C1 CSI as a character", "C.UTF-8", "x\xc2\x9b\x31m", "x\u00a21m"},
      {"C1 CSI as a lone byte", "C.UTF-8", "x\x9b\x31m", "x\u00a21m"},
      {"a lone byte above C1", "C.UTF-8", "\xe9t\xe9", "\u0398t\u0398"},
      {"letters of every width", "C.UTF-8", "caf\xc3\xa9 \xe6\xbc\xa2", "caf\u00e9 \u6f22"},
      {"ESC [ 2 J and BEL", "en_US.ISO-8859-1", "d\x1b[2J\x07", "d<[2Jo"},
      {"C1 CSI", "en_US.ISO-8859-1", "x\x9b\x31m", "xc1m"},
      {"a Latin-1 letter", "en_US.ISO-8859-1", "caf\xe9", "caf\xe9"},
      {"ESC [ 2 J and BEL", "C", "d\x1b[2J\x07", "d<[2Jo"},
  };
  for (const StreamCase& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c));
    ScopedLocale locale(c.locale);
    if (!locale.ok) {
      ADD_FAILURE() << "the system lacks the locale " << c.locale;
      continue;
    }
    const std::string shown = StreamText(c.bytes);
    EXPECT_EQ(shown, c.expected);
    EXPECT_FALSE(HoldsControl(shown, std::string_view(c.locale) != "C.UTF-8"));
  }
}

TEST(UntrustedText, CharactersTheStreamCannotTakeAreQuestionMarks) {
  ScopedLocale latin1("en_US.ISO-8859-1");
  ASSERT_TRUE(latin1.ok);
  // Neither the euro sign nor U+011B is a Latin-1 character; the latter as
  // UTF-8 is C4 9B, and 9B is CSI there. U+00DB is a Latin-1 letter.
  EXPECT_EQ(StreamText(U"1\u20ac \u011b\u00db\u009b"), "1? ?\xdb\x63");
}

TEST(UntrustedText, TheScreenShowsTheCodePageGlyphs) {
  ScopedLocale utf8("C.UTF-8");
  ASSERT_TRUE(utf8.ok);
  EXPECT_EQ(VisibleText("d\x1b[2J\x07\xc2\x9b\x7f"), U"d\u2190[2J\u2022\u00a2\u2302");
}

}  // namespace
