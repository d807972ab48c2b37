// The test card drawn through the terminal backend arrives on a terminal as
// the cell buffer holds it: every glyph, every colour pair, blink, the cursor.
#include <gtest/gtest.h>

#include "cp437_glyphs.h"
#include "probe_fixture.h"

#if __has_include("console/cp437.h")
#include "console/cp437.h"
#define HAVE_CONSOLE_CP437 1
#endif

namespace {

struct CardCase {
  const char* name;
  ProbeRun run;
  ColourRule rule;
};

void PrintTo(const CardCase& c, std::ostream* os) { *os << c.name; }

class ProbeCard : public ::testing::TestWithParam<CardCase> {};

TEST_P(ProbeCard, ArrivesCellForCell) {
  const CardCase& c = GetParam();
  PtySession s;
  std::string error;
  ASSERT_TRUE(StartProbe(s, c.run, &error)) << error;
  const ExpectedScreen expected = ExpectedCard();
  const std::vector<std::string> diff = CompareScreen(s, expected.cells, c.rule);
  EXPECT_TRUE(diff.empty()) << Join(diff) << "screen:\n" << ScreenDump(s);
  const CursorState cursor = Cursor(s);
  EXPECT_EQ(cursor.column, expected.cursor.column);
  EXPECT_EQ(cursor.row, expected.cursor.row);
  EXPECT_EQ(cursor.visible, expected.cursor.visible);
  EXPECT_FALSE(Modes(s).altScreen) << "the card must stay on the normal screen";
}

INSTANTIATE_TEST_SUITE_P(
    Terminals, ProbeCard,
    ::testing::Values(CardCase{"xterm256", {}, ColourRule::Sixteen},
                      CardCase{"xterm8", WithTerm("xterm"), ColourRule::EightBold},
                      CardCase{"NoColor", WithNoColor(), ColourRule::Monochrome}),
    [](const ::testing::TestParamInfo<CardCase>& p) { return std::string(p.param.name); });

// Outside a UTF-8 locale nothing but ASCII and line drawing may be sent,
// and the ASCII part of the card still arrives as it is.
TEST(ProbeCardAscii, SendsNoEightBitBytesInTheCLocale) {
  PtySession s;
  std::string error;
  ASSERT_TRUE(StartProbe(s, WithLocale("C"), &error)) << error;
  for (unsigned char b : s.transcript) ASSERT_LT(b, 0x80) << "byte " << int(b);
  const ExpectedScreen expected = ExpectedCard();
  for (int row = 1; row <= kScreenRows; ++row) {
    for (int column = 1; column <= kScreenColumns; ++column) {
      const std::uint8_t ch = expected.cells.at(column, row).ch;
      if (ch < 0x21 || ch > 0x7E) continue;
      EXPECT_EQ(CellAt(s, column, row).glyph, char32_t(ch)) << "(" << column << "," << row << ")";
    }
  }
}

#ifdef HAVE_CONSOLE_CP437
TEST(Cp437Table, AgreesWithTheReferenceGlyphs) {
  for (int code = 0; code < 256; ++code) {
    const auto ch = static_cast<std::uint8_t>(code);
    EXPECT_EQ(kCp437Unicode[ch], ExpectedGlyph(ch)) << "code " << code;
    EXPECT_EQ(Cp437Utf8(ch), Utf8(std::u32string(1, ExpectedGlyph(ch)))) << "code " << code;
  }
}
#endif

}  // namespace
