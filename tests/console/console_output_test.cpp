// Output rules: wrap, scroll, control codes and attributes.
#include <gtest/gtest.h>

#include "support/console_fixture.h"

namespace {

// Writes into small windows, then reads the screen in absolute columns and the cursor in window
// columns. The cursor moves on as soon as a cell is filled, so the last cell of a row already
// wraps and the last cell of the window already scrolls. Control codes act without taking a cell,
// and a colour change affects later writes only.
TEST(ConsoleOutput, WritingPastTheRightEdgeWrapsToTheNextRowOfTheWindow) {
  HeadlessConsole h;
  Window(h.con, 11, 3, 15, 6);
  Write(h.con, "abcdefg");
  EXPECT_EQ(h.Text(11, 3, 5), "abcde");
  EXPECT_EQ(h.Text(11, 4, 5), "fg   ");
  EXPECT_EQ(WhereX(h.con), 3);
  EXPECT_EQ(WhereY(h.con), 2);
}

TEST(ConsoleOutput, TheLastColumnMovesTheCursorToTheNextRow) {
  HeadlessConsole h;
  Window(h.con, 11, 3, 15, 6);
  Write(h.con, "abcde");
  EXPECT_EQ(WhereX(h.con), 1);
  EXPECT_EQ(WhereY(h.con), 2);
}

TEST(ConsoleOutput, BottomRightCellScrollsTheWindowAndNothingElse) {
  HeadlessConsole h;
  Write(h.con, std::string(80 * 3, '.'));
  Window(h.con, 11, 1, 15, 2);
  Write(h.con, "abcde");
  // Row 2 is full after j, so the window scrolls at once: "fghij" moves up over "abcde" and row 2
  // is blanked, while the dots around it stay.
  Write(h.con, "fghij");  // j lands in the bottom-right cell
  EXPECT_EQ(h.Text(10, 1, 7), ".fghij.");
  EXPECT_EQ(h.Text(10, 2, 7), ".     .");
  EXPECT_EQ(WhereX(h.con), 1);
  EXPECT_EQ(WhereY(h.con), 2);
  EXPECT_EQ(h.Text(1, 3, 80), std::string(80, '.'));
}

TEST(ConsoleOutput, FullScreenBottomRightScrollsTheScreen) {
  HeadlessConsole h;
  WriteLn(h.con, "top");
  GotoXY(h.con, 80, 25);
  Write(h.con, "Z");
  EXPECT_EQ(h.Text(1, 1, 3), "   ");
  EXPECT_EQ(h.Screen().at(80, 24).ch, 'Z');
  EXPECT_EQ(WhereY(h.con), 25);
}

TEST(ConsoleOutput, ControlCodes) {
  HeadlessConsole h;
  Window(h.con, 5, 2, 20, 4);
  // Backspace moves without erasing: two steps lead back to a, X replaces it, the next three stop
  // at column 1 and Y replaces X. The b is never touched.
  Write(h.con, "ab\b\bX\b\b\bY");  // backspace stops at the window's left edge
  EXPECT_EQ(h.Text(5, 2, 3), "Yb ");
  Write(h.con, "\rZ");
  EXPECT_EQ(h.Text(5, 2, 3), "Zb ");
  Write(h.con, "\nQ");  // line feed: down only, the column stays
  EXPECT_EQ(h.Text(5, 3, 3), " Q ");
  Write(h.con, "\a");
  EXPECT_EQ(h.backend.bells(), 1);
  EXPECT_EQ(h.Text(5, 3, 4), " Q  ");  // the bell shows nothing
  EXPECT_EQ(WhereX(h.con), 3);
}

TEST(ConsoleOutput, WriteLnOnTheLastRowScrolls) {
  HeadlessConsole h;
  Window(h.con, 1, 1, 10, 2);
  WriteLn(h.con, "one");
  WriteLn(h.con, "two");
  WriteLn(h.con, "three");
  // Each line end on row 2 scrolls, so the last row is left empty and only the latest line remains
  // above it.
  EXPECT_EQ(h.Text(1, 1, 5), "three");
  EXPECT_EQ(h.Text(1, 2, 5), "     ");
}

TEST(ConsoleOutput, ColoursAndBlink) {
  HeadlessConsole h;
  TextBackground(h.con, 15);  // only the low three bits count
  // 14 + 128 sets the blink bit: 80 + 70 + 0E hex is FE. The next colour, 2, has no blink and
  // gives 72.
  TextColor(h.con, 14 + 128);
  Write(h.con, "a");
  TextColor(h.con, 2);
  Write(h.con, "b");
  TextBackground(h.con, 1);
  Write(h.con, "c");
  EXPECT_EQ(h.Screen().at(1, 1).attr, 0xFE);
  EXPECT_EQ(h.Screen().at(2, 1).attr, 0x72);
  EXPECT_EQ(h.Screen().at(3, 1).attr, 0x12);
}

TEST(ConsoleOutput, AllBytesShowAsCharactersExceptTheFourControlCodes) {
  HeadlessConsole h;
  for (int c = 0; c < 256; ++c) {
    if (c == 7 || c == 8 || c == 10 || c == 13) continue;
    WriteChar(h.con, static_cast<std::uint8_t>(c));
  }
  EXPECT_EQ(h.Screen().at(1, 1).ch, Cp437(0));
  EXPECT_EQ(h.Screen().at(7, 1).ch, Cp437(6));
  EXPECT_EQ(h.Screen().at(8, 1).ch, Cp437(9));     // 7 and 8 took no cell
  // 252 cells are three rows of 80 and 12 more.
  EXPECT_EQ(h.Screen().at(12, 4).ch, Cp437(255));  // 252 cells in all
}

}  // namespace
