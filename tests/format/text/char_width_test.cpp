// How many cells characters take: as wcwidth says in a multi-byte locale,
// one each in a single-byte one, none for a control code, and a wide
// character never split by a fitted text.
#include "format/text/char_width.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ios>

#include "support/scoped_locale.h"

namespace {

struct WidthCase {
  char32_t ch;
  int utf8, c;  // width in C.UTF-8 and in the C locale
};

TEST(CharWidth, WidthsFollowTheLocale) {
  const WidthCase cases[] = {
      {U'a', 1, 1},   {U'é', 1, 1}, {U'€', 1, 1},  {U'中', 2, 1}, {0xFF21, 2, 1},  // Ａ
      {0x0301, 0, 1},                               // a combining acute: nothing of its own
      {U'\t', 0, 0},  {0x85, 0, 0}, {U'\0', 1, 1},  // NUL is the PC's blank
      {U'═', 1, 1},   {U'☺', 1, 1},
  };
  {
    ScopedLocale utf8("C.UTF-8");
    ASSERT_TRUE(utf8.ok);
    for (const WidthCase& c : cases) {
      EXPECT_EQ(CharWidth(c.ch), c.utf8) << std::hex << static_cast<std::uint32_t>(c.ch);
    }
    EXPECT_EQ(TextWidth(U"a中b"), 4);
    EXPECT_EQ(FittedText(U"ab中c", 3), U"ab");  // the wide one whole or not at all
    EXPECT_EQ(FittedText(U"ab中c", 4), U"ab中");
    EXPECT_EQ(FittedText(U"e\u0301x", 1), U"e\u0301");  // the mark goes with its letter
  }
  ScopedLocale c("C");
  for (const WidthCase& w : cases) {
    EXPECT_EQ(CharWidth(w.ch), w.c) << std::hex << static_cast<std::uint32_t>(w.ch);
  }
}

}  // namespace
