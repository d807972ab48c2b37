// The test card drawn through the terminal backend arrives on a terminal as
// the cell buffer holds it: every glyph, every colour pair, blink, the cursor.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "cp437_glyphs.h"
#include "probe_fixture.h"
#include "test_card.h"

#if __has_include("format/cp437.h")
#include "format/cp437.h"
#define HAVE_CONSOLE_CP437 1
#endif

namespace {

struct CardCase {
  const char* name;
  ProbeRun run;
  ColourRule rule;
};

void PrintTo(const CardCase& c, std::ostream* os) {
  *os << c.name;
}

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
                      // An entry without lines# and cols#: the size is the pty's.
                      CardCase{"linux", WithTerm("linux"), ColourRule::EightBold},
                      CardCase{"NoColor", WithNoColor(), ColourRule::Monochrome}),
    [](const ::testing::TestParamInfo<CardCase>& p) { return std::string(p.param.name); });

// The shown cursor is a block on every frame, and the terminal's own cursor
// comes back at the end. A terminal without a shape capability (the Linux
// console, whose normal cursor is an underline) gets its "very visible" one.
struct CursorCase {
  const char* term;
  const char* block;   // what makes the cursor a block there
  const char* normal;  // what puts the terminal's own cursor back
};

void PrintTo(const CursorCase& c, std::ostream* os) {
  *os << c.term;
}

// The block was the last cursor shape asked for in the transcript so far.
bool BlockInForce(const std::string& transcript, const CursorCase& c) {
  const std::size_t block = transcript.rfind(c.block);
  const std::size_t normal = transcript.rfind(c.normal);
  return block != std::string::npos && (normal == std::string::npos || normal < block);
}

class ProbeCursor : public ::testing::TestWithParam<CursorCase> {};

TEST_P(ProbeCursor, IsABlockOnEveryFrameAndThePlainCursorAtTheEnd) {
  const CursorCase& c = GetParam();
  PtySession s;
  std::string error;
  ASSERT_TRUE(StartProbe(s, WithTerm(c.term), &error)) << error;
  EXPECT_TRUE(BlockInForce(s.transcript, c)) << ::testing::PrintToString(s.transcript);
  // A later frame shows the cursor again: still a block.
  SendBytes(s, "a");
  ASSERT_TRUE(WaitForRow(s, kKeyRow, "KEY 1: 97")) << RowText(s, kKeyRow);
  ASSERT_TRUE(WaitQuiet(s));
  EXPECT_TRUE(BlockInForce(s.transcript, c)) << ::testing::PrintToString(s.transcript);
  SendBytes(s, "q");
  ASSERT_TRUE(WaitExit(s));
  EXPECT_FALSE(BlockInForce(s.transcript, c)) << "the block cursor was left behind";
}

INSTANTIATE_TEST_SUITE_P(Terminals, ProbeCursor,
                         ::testing::Values(CursorCase{"xterm-256color", "\x1b[1 q", "\x1b[2 q"},
                                           CursorCase{"linux", "\x1b[?8c", "\x1b[?0c"}),
                         [](const ::testing::TestParamInfo<CursorCase>& p) {
                           std::string name = p.param.term;
                           std::replace(name.begin(), name.end(), '-', '_');
                           return name;
                         });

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
      const char32_t ch = expected.cells.at(column, row).ch;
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
