// A terminal smaller than 80x25 shows a plain message instead of a cut-off
// screen; made large enough again, it shows the whole screen once more.
#include <gtest/gtest.h>
#include <signal.h>

#include "e2e_fixture.h"
#include "probe_fixture.h"
#include "test_card.h"

namespace {

bool CardShown(const PtySession& s, const ExpectedScreen& card) {
  return CompareScreen(s, card.cells, ColourRule::Sixteen, 1, kScreenRows, 1).empty();
}

bool ShowsMessageOnly(const PtySession& s) {
  return OnlySizeMessageShown(s, {"CONSOLE TEST CARD", "q ends", "MOUSE", "KEY 0"});
}

struct SizeCase {
  int rows;
  int columns;
};

TEST(ProbeResize, TooSmallShowsAMessageAndLargeEnoughRepaints) {
  PtySession s;
  std::string error;
  ASSERT_TRUE(StartProbe(s, {}, &error)) << error;
  const ExpectedScreen card = ExpectedCard();
  const SizeCase tooSmall[] = {{24, 80}, {25, 79}, {10, 40}};
  for (const SizeCase& size : tooSmall) {
    ResizePty(s, size.rows, size.columns);
    EXPECT_TRUE(WaitUntil(s, ShowsMessageOnly)) << size.rows << "x" << size.columns << ":\n"
                                                << ScreenDump(s);
    ResizePty(s, kScreenRows, kScreenColumns);
    EXPECT_TRUE(WaitUntil(s, [&](const PtySession& p) { return CardShown(p, card); }))
        << "after " << size.rows << "x" << size.columns << ":\n"
        << Join(CompareScreen(s, card.cells, ColourRule::Sixteen)) << ScreenDump(s);
  }
  // Keys still work after all that.
  SendBytes(s, "a");
  EXPECT_TRUE(WaitForRow(s, kKeyRow, "KEY 1: 97")) << RowText(s, kKeyRow);
}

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
  ResizePty(s, 24, 80);
  ResizePty(s, kScreenRows, kScreenColumns);
  SendSignal(s, SIGCONT);
  EXPECT_TRUE(WaitUntil(s, [&](const PtySession& p) { return CardShown(p, card); }))
      << Join(CompareScreen(s, card.cells, ColourRule::Sixteen, 1, kScreenRows, 5))
      << ScreenDump(s);
}

TEST(ProbeResize, LargerShowsTheScreenAndNothingElse) {
  PtySession s;
  std::string error;
  ASSERT_TRUE(StartProbe(s, {}, &error)) << error;
  const ExpectedScreen card = ExpectedCard();
  ResizePty(s, 40, 120);
  ASSERT_TRUE(WaitQuiet(s));
  SendBytes(s, "a");  // a frame after the resize has surely been handled
  ASSERT_TRUE(WaitForRow(s, kKeyRow, "KEY 1: 97")) << ScreenDump(s);
  ASSERT_TRUE(WaitQuiet(s));
  const std::vector<std::string> diff =
      CompareScreen(s, card.cells, ColourRule::Sixteen, 1, kScreenRows - 1);
  EXPECT_TRUE(diff.empty()) << Join(diff) << ScreenDump(s);
  for (int row = 1; row <= 40; ++row) {
    for (int column = 1; column <= 120; ++column) {
      if (row <= kScreenRows && column <= kScreenColumns) continue;
      const ScreenCell c = CellAt(s, column, row);
      EXPECT_EQ(c.glyph, U' ') << "(" << column << "," << row << ")";
      if (c.glyph != U' ') return;
    }
  }
}

}  // namespace
