// Centred text, boxes, framed windows and the Yes/No answer.
#include "console/boxes.h"

#include <gtest/gtest.h>

#include "support/console_fixture.h"

namespace {

// The tests draw through a Console held in memory and then compare single cells or runs of text
// with what should stand there. HeadlessConsole joins that console, h.con, to a scripted backend,
// h.backend, which supplies keys and a virtual clock. Drawing calls and WhereX or WhereY count
// from the current window's corner, while Screen() and Text() count from the screen's, so expected
// columns shift once a window is set. Keys must be pushed before AskYesNo is called, because it
// waits for them.
TEST(WriteCentered, StartsAtWidthMinusLengthDivTwo) {
  struct Case {
    int length, startColumn;
  };
  // The column is (80 - length) / 2, rounded down: 15 letters give 65 / 2 = 32 and 78 letters give
  // 1.
  for (Case c : {Case{15, 32}, Case{18, 31}, Case{9, 35}, Case{1, 39}, Case{78, 1}}) {
    HeadlessConsole h;
    // Starting far to the right shows that the old column has no part in the result, while row 3
    // is kept.
    GotoXY(h.con, 70, 3);
    WriteCentered(h.con, std::string(c.length, 'x'), 80);
    EXPECT_EQ(h.Screen().at(c.startColumn, 3).ch, 'x') << c.length;
    // Column 1 has no left neighbour, so the 78-letter case looks at column 80, which the text
    // does not reach.
    EXPECT_EQ(h.Screen().at(c.startColumn - 1 < 1 ? 80 : c.startColumn - 1, 3).ch, ' ');
    EXPECT_EQ(WhereY(h.con), 3);  // no line end
  }
}

TEST(WriteCentered, AColumnOutsideTheWindowLeavesTheCursorWhereItIs) {
  // Lengths 79 and 80 give column 0 and length 100 gives -10. None is a column of the window, so
  // the text starts at the cursor, column 5.
  for (int length : {79, 80, 100}) {
    HeadlessConsole h;
    GotoXY(h.con, 5, 2);
    WriteCentered(h.con, std::string(length, 'y'), 80);
    EXPECT_EQ(h.Screen().at(4, 2).ch, ' ') << length;
    EXPECT_EQ(h.Screen().at(5, 2).ch, 'y') << length;
  }
  HeadlessConsole narrow;  // column 32 is beyond a 20-column window
  Window(narrow.con, 1, 1, 20, 5);
  GotoXY(narrow.con, 3, 1);
  WriteCentered(narrow.con, "fifteen letters", 80);
  EXPECT_EQ(narrow.Text(3, 1, 15), "fifteen letters");
}

TEST(WriteCentered, WorksInWindowColumns) {
  HeadlessConsole h;
  Window(h.con, 3, 2, 78, 4);
  WriteCentered(h.con, "fifteen letters", 80);
  // Window column 32 in a window whose left edge is 3 is screen column 3 + 32 - 1 = 34.
  EXPECT_EQ(h.Text(34, 2, 15), "fifteen letters");
}

TEST(WriteCentered, LineFormEndsTheLineAndScrollsOnTheLastRow) {
  HeadlessConsole h;
  Window(h.con, 1, 1, 80, 2);
  WriteLnCentered(h.con, "one", 80);
  EXPECT_EQ(WhereX(h.con), 1);
  EXPECT_EQ(WhereY(h.con), 2);
  WriteLnCentered(h.con, "two", 80);
  // The line end after "two" scrolls the two-row window, so "two" moves up over "one" and the
  // cursor stays on row 2.
  EXPECT_EQ(h.Text(38, 1, 3), "two");
  EXPECT_EQ(WhereY(h.con), 2);
}

TEST(DrawBox, RightEdgeStandsOneColumnBeyondTheRightArgument) {
  HeadlessConsole h;
  TextColor(h.con, 11);
  // A right argument of 78 puts the corners and sides at column 79. The bottom argument is exact:
  // the lower edge is on row 24.
  DrawBox(h.con, 1, 1, 78, 24);
  const ScreenBuffer& s = h.Screen();
  EXPECT_EQ(s.at(1, 1), Cp437Cell(0xD5, 0x0B));
  EXPECT_EQ(s.at(2, 1).ch, Cp437(0xCD));
  EXPECT_EQ(s.at(78, 1).ch, Cp437(0xCD));
  EXPECT_EQ(s.at(79, 1).ch, Cp437(0xB8));
  EXPECT_EQ(s.at(80, 1).ch, ' ');
  for (int row = 2; row <= 23; ++row) {
    EXPECT_EQ(s.at(1, row).ch, Cp437(0xB3));
    EXPECT_EQ(s.at(79, row).ch, Cp437(0xB3));
    EXPECT_EQ(s.at(2, row).ch, ' ');
  }
  EXPECT_EQ(s.at(1, 24).ch, Cp437(0xD4));
  EXPECT_EQ(s.at(40, 24).ch, Cp437(0xCD));
  EXPECT_EQ(s.at(79, 24).ch, Cp437(0xBE));
  EXPECT_EQ(s.at(1, 25).ch, ' ');
}

TEST(DrawBox, TwoRowsHighHasNoSides) {
  HeadlessConsole h;
  Window(h.con, 25, 5, 75, 20);
  DrawBox(h.con, 1, 5, 36, 6);  // window-relative
  // Row 5 of a window whose top is 5 is screen row 9. The edge takes 37 cells, columns 25 to 61:
  // two corners and 35 between them.
  EXPECT_EQ(h.Text(25, 9, 37), "\xD5" + std::string(35, '\xCD') + "\xB8");
  EXPECT_EQ(h.Text(25, 10, 37), "\xD4" + std::string(35, '\xCD') + "\xBE");
  EXPECT_EQ(h.Text(25, 11, 37), std::string(37, ' '));
}

TEST(DrawFramedWindow, TitleOnTheBottomEdgeAndABlackInnerArea) {
  HeadlessConsole h;
  // The filler tells cells that were cleared to blanks from cells that were never touched.
  for (Cell& c : h.con.screen.cells) c = Cell{'#', 0x07};
  DrawFramedWindow(h.con, 10, 5, 70, 13, "Exiting PikSmith", 11, 6, 7, 4);
  const std::uint8_t frame = MakeAttr(11, 6);
  const ScreenBuffer& s = h.Screen();
  EXPECT_EQ(s.at(10, 5), Cp437Cell(0xD5, frame));
  EXPECT_EQ(s.at(11, 5).ch, Cp437(0xCD));
  EXPECT_EQ(s.at(69, 5).ch, Cp437(0xCD));
  EXPECT_EQ(s.at(70, 5), Cp437Cell(0xB8, frame));
  for (int row = 6; row <= 12; ++row) {
    EXPECT_EQ(s.at(10, row), Cp437Cell(0xB3, frame));
    EXPECT_EQ(s.at(70, row), Cp437Cell(0xB3, frame));
    // Cleared on black in the frame's foreground, not in the text colours.
    for (int col = 11; col <= 69; ++col) ASSERT_EQ(s.at(col, row), (Cell{' ', MakeAttr(11, 0)}));
  }
  // The title gets a blank on each side, so 16 letters take 18 cells, columns 31 to 48, after the
  // corner and 20 edge cells.
  EXPECT_EQ(h.Text(31, 13, 18), " Exiting PikSmith ");
  EXPECT_EQ(s.at(31, 13).attr, frame);
  EXPECT_EQ(h.Text(10, 13, 21), "\xD4" + std::string(20, '\xCD'));
  EXPECT_EQ(s.at(70, 13).ch, Cp437(0xBE));
  EXPECT_EQ(s.at(71, 13).ch, '#');  // the frame ends at column right
  EXPECT_EQ(s.at(10, 4).ch, '#');

  // The window left behind is the area inside the frame, one cell in from each edge, with the text
  // colours now current and the cursor at its corner.
  EXPECT_EQ(h.con.left, 11);
  EXPECT_EQ(h.con.top, 6);
  EXPECT_EQ(h.con.right, 69);
  EXPECT_EQ(h.con.bottom, 12);
  EXPECT_EQ(h.con.attr, MakeAttr(7, 4));
  EXPECT_EQ(WhereX(h.con), 1);
  EXPECT_EQ(WhereY(h.con), 1);
}

TEST(DrawFramedWindow, TitleThatDoesNotFitLeavesTheEdgeWhole) {
  // An empty title must not leave its two side blanks as a gap in the edge.
  for (const std::string& title : {std::string(), std::string(58, 't')}) {  // 58 + 2 == 70 - 10
    HeadlessConsole h;
    DrawFramedWindow(h.con, 10, 5, 70, 13, title, 14, 1, 3, 0);
    EXPECT_EQ(h.Text(10, 13, 61), "\xD4" + std::string(59, '\xCD') + "\xBE") << title.size();
  }
  HeadlessConsole fits;
  DrawFramedWindow(fits.con, 10, 5, 70, 13, std::string(56, 't'), 14, 1, 3, 0);
  EXPECT_EQ(fits.Text(10, 13, 61), "\xD4 " + std::string(56, 't') + " \xCD\xBE");
}

TEST(AskYesNo, TakesYOrNInEitherCaseAndEchoesTheAnswer) {
  struct Case {
    std::uint8_t key;
    bool answer;
    const char* echo;
  };
  for (Case c : {Case{'y', true, "Yes"}, Case{'Y', true, "Yes"}, Case{'n', false, "No "},
                 Case{'N', false, "No "}}) {
    HeadlessConsole h;
    GotoXY(h.con, 10, 4);
    h.backend.PushKey(c.key);
    const std::int64_t before = h.backend.MonotonicMs();
    EXPECT_EQ(AskYesNo(h.con), c.answer);
    EXPECT_EQ(h.Text(10, 4, 3), c.echo);
    EXPECT_EQ(WhereY(h.con), 4);
    // The key comes after the default gap, and the answer then stays on show for at least 300 ms
    // of virtual time.
    EXPECT_GE(h.backend.MonotonicMs() - before, 300 + HeadlessBackend::kDefaultGapMs);
    EXPECT_EQ(h.backend.bells(), 0);
  }
}

TEST(AskYesNo, BeepsAtOtherKeysAndAtBothCodesOfAnExtendedKey) {
  HeadlessConsole h;
  h.backend.PushKey(ascii::kEnter);
  h.backend.PushKey(ascii::kEsc);
  h.backend.PushKey('7');
  h.backend.PushExtended(scan::kF1);
  h.backend.PushExtended('N');        // an extended key whose scan code reads as N
  h.backend.PushExtended('y');
  h.backend.PushKey('n');
  EXPECT_FALSE(AskYesNo(h.con));
  // Enter, Esc and 7 beep once each, the three extended keys twice each: 9 in all. The final n
  // ends the question without a beep.
  EXPECT_EQ(h.backend.bells(), 3 + 2 * 3);
  EXPECT_EQ(h.Text(1, 1, 3), "No ");
}

}  // namespace
