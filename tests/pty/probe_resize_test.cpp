// Where the screen stands on terminals of every size: whole at 80x25, its
// last row over the bottom one at 80x24, centred on a larger terminal, and
// a plain message instead on a smaller one; made large enough again, it
// shows the whole screen once more.
#include <gtest/gtest.h>
#include <signal.h>

#include <tuple>

#include "e2e_fixture.h"
#include "probe_fixture.h"
#include "test_card.h"

namespace {

bool CardShown(const PtySession& s, const ExpectedScreen& card) {
  return CompareScreen(s, card.cells, ColourRule::Sixteen, 1, kScreenRows, 1).empty();
}

// The non-empty rows of the screen, trimmed and joined by one blank: the
// message as it reads, however it was wrapped.
std::string ShownWords(const PtySession& s) {
  std::string words;
  for (int row = 1; row <= s.vt.rows; ++row) {
    std::string text = RowText(s, row);
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos) continue;
    if (!words.empty()) words += ' ';
    words += text.substr(first);
  }
  return words;
}

struct SizeCase {
  int rows;
  int columns;
  const char* message;  // every word of it, in order
};

void PrintTo(const SizeCase& c, std::ostream* os) {
  *os << c.columns << "x" << c.rows;
}

class ProbeTooSmall : public ::testing::TestWithParam<SizeCase> {};

// The message is never cut, only wrapped or put more shortly, and no key
// acts while it shows but the ones that end a program (Esc here).
TEST_P(ProbeTooSmall, ShowsTheWholeMessageTakesOnlyEscAndRepaints) {
  const SizeCase& c = GetParam();
  PtySession s;
  std::string error;
  ASSERT_TRUE(StartProbe(s, {}, &error)) << error;
  const ExpectedScreen card = ExpectedCard();
  ResizePty(s, c.rows, c.columns);
  EXPECT_TRUE(WaitUntil(s, [&](const PtySession& p) { return ShownWords(p) == c.message; }))
      << ShownWords(s) << "\n"
      << ScreenDump(s);
  SendBytes(s, "a\r\x1b[B");
  SendBytes(s, "\x1b");
  ASSERT_TRUE(WaitQuiet(s));
  ResizePty(s, kScreenRows, kScreenColumns);
  // Esc alone came through: the letter, Enter and Down did not.
  EXPECT_TRUE(WaitForRow(s, kKeyRow, "KEY 1: 27")) << ScreenDump(s);
  EXPECT_TRUE(WaitUntil(
      s,
      [&](const PtySession& p) {
        return CompareScreen(p, card.cells, ColourRule::Sixteen, 1, kKeyRow - 1, 1).empty();
      }))
      << Join(CompareScreen(s, card.cells, ColourRule::Sixteen, 1, kKeyRow - 1)) << ScreenDump(s);
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, ProbeTooSmall,
    ::testing::Values(SizeCase{23, 80, "Please make the terminal at least 80x24 (now 80x23)"},
                      SizeCase{25, 79, "Please make the terminal at least 80x24 (now 79x25)"},
                      SizeCase{10, 40, "Please make the terminal at least 80x24 (now 40x10)"},
                      // Too few rows for the long form: the short one, wrapped.
                      SizeCase{3, 12, "At least 80x24 (now 12x3)"}),
    [](const ::testing::TestParamInfo<SizeCase>& p) {
      return std::to_string(p.param.columns) + "x" + std::to_string(p.param.rows);
    });

// The terminal may have moved or dropped rows on each change, so every
// resize repaints, even one that ends at the size the program last saw.
TEST(ProbeResize, ShrinkAndGrowWhileBusyRepaints) {
  PtySession s;
  std::string error;
  ASSERT_TRUE(StartProbe(s, {}, &error)) << error;
  const ExpectedScreen card = ExpectedCard();
  // Stopped, the program gets both changes as one SIGWINCH, as it does
  // whenever it is slower than the user dragging the window.
  SendSignal(s, SIGSTOP);
  ResizePty(s, 23, 80);
  ResizePty(s, kScreenRows, kScreenColumns);
  SendSignal(s, SIGCONT);
  EXPECT_TRUE(WaitUntil(s, [&](const PtySession& p) { return CardShown(p, card); }))
      << Join(CompareScreen(s, card.cells, ColourRule::Sixteen, 1, kScreenRows, 5))
      << ScreenDump(s);
}

// An SGR motion report at a terminal cell (1-based).
std::string Motion(int column, int row) {
  return "\x1b[<35;" + std::to_string(column) + ";" + std::to_string(row) + "M";
}

// 120x40: the frame stands at column 21, row 8; around it nothing, in the
// terminal's own colours; the pointer is reported in frame cells.
TEST(ProbeResize, LargerShowsTheScreenCentredAndNothingAround) {
  PtySession s;
  std::string error;
  ASSERT_TRUE(StartProbe(s, {}, &error)) << error;
  const ExpectedScreen card = ExpectedCard();
  ResizePty(s, 40, 120);
  ASSERT_TRUE(WaitUntil(s, [](const PtySession& p) { return TextAt(p, 21, 8, 8) == " CONSOLE"; }))
      << ScreenDump(s);
  ASSERT_TRUE(WaitQuiet(s));
  const std::vector<std::string> diff =
      CompareScreen(s, card.cells, ColourRule::Sixteen, 1, kScreenRows, 20, -7, 20);
  EXPECT_TRUE(diff.empty()) << Join(diff) << ScreenDump(s);
  int stray = 0;
  for (int row = 1; row <= 40; ++row) {
    for (int column = 1; column <= 120; ++column) {
      if (row >= 8 && row <= 32 && column >= 21 && column <= 100) continue;
      const ScreenCell c = CellAt(s, column, row);
      if (c.glyph != U' ' || c.fg != kDefaultColor || c.bg != kDefaultColor) ++stray;
    }
  }
  EXPECT_EQ(stray, 0) << ScreenDump(s);

  // Column 300 is beyond what the old report form can carry.
  for (const auto& [column, row, shown] :
       {std::tuple{61, 20, "MOUSE 41 13"}, std::tuple{21, 8, "MOUSE 1 1"},
        std::tuple{300, 40, "MOUSE 280 33"}, std::tuple{1, 1, "MOUSE -19 -6"}}) {
    SendBytes(s, Motion(column, row));
    EXPECT_TRUE(WaitUntil(s,
                          [&](const PtySession& p) {
                            return TextAt(p, 21, 8 + kPointerRow - 1, 40).starts_with(shown);
                          }))
        << shown << "\n"
        << ScreenDump(s);
  }
}

// 80x24: rows 1-23 as they are; the last row's text stands on row 24 over
// what row 24 holds (the programs keep only their bottom frame edge there).
TEST(ProbeResize, TwentyFourRowsShowTheLastRowOnTheBottomOne) {
  PtySession s;
  std::string error;
  ASSERT_TRUE(StartProbe(s, {}, &error)) << error;
  const ExpectedScreen card = ExpectedCard();
  ResizePty(s, 24, 80);
  ASSERT_TRUE(WaitUntil(s, [](const PtySession& p) {
    return TextAt(p, 1, 24, 12) == "KEY 0: READY";
  })) << ScreenDump(s);
  ASSERT_TRUE(WaitQuiet(s));
  const std::vector<std::string> diff = CompareScreen(s, card.cells, ColourRule::Sixteen, 1, 23);
  EXPECT_TRUE(diff.empty()) << Join(diff) << ScreenDump(s);
  SendBytes(s, "b");
  EXPECT_TRUE(WaitUntil(s, [](const PtySession& p) {
    return TextAt(p, 1, 24, 10) == "KEY 1: 98 ";
  })) << ScreenDump(s);
}

}  // namespace
