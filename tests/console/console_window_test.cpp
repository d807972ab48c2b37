// Window, cursor and clearing rules of the text console.
#include <gtest/gtest.h>

#include "support/console_fixture.h"

namespace {

// Checks how a window bounds the cursor, clearing and the moving of rows. Calls take window
// columns and rows, while the stored edges, the stored cursor and the cells read back are
// absolute, with both edges inside the window. A rejected rectangle or move must change nothing,
// so those tests first set a state that can be recognised afterwards. The clearing and row tests
// put text outside the window too, to show that it stays.
struct Rect {
  int left, top, right, bottom;
};

TEST(ConsoleWindow, InvalidRectanglesAreIgnored) {
  const Rect cases[] = {
      {10, 5, 9, 6},   // right edge left of the left edge
      {10, 6, 20, 5},  // bottom above top
      {0, 1, 10, 10}, {1, 0, 10, 10}, {1, 1, 81, 25}, {1, 1, 80, 26},
  };
  for (const Rect& r : cases) {
    HeadlessConsole h;
    Window(h.con, 5, 5, 60, 20);
    // Setting a window sends the cursor to 1,1, so a cursor still at 3,4 shows that the call did
    // nothing at all.
    GotoXY(h.con, 3, 4);
    Window(h.con, r.left, r.top, r.right, r.bottom);
    SCOPED_TRACE(testing::Message() << r.left << "," << r.top << "," << r.right << "," << r.bottom);
    EXPECT_EQ(h.con.left, 5);
    EXPECT_EQ(h.con.top, 5);
    EXPECT_EQ(h.con.right, 60);
    EXPECT_EQ(h.con.bottom, 20);
    EXPECT_EQ(WhereX(h.con), 3);
    EXPECT_EQ(WhereY(h.con), 4);
  }
}

TEST(ConsoleWindow, SettingAWindowPutsTheCursorAtItsTopLeft) {
  HeadlessConsole h;
  // Screen cell 40,12 lies inside the new window, so the cursor has to be moved on purpose, not
  // just brought within the edges.
  GotoXY(h.con, 40, 12);
  Window(h.con, 25, 5, 75, 20);
  EXPECT_EQ(WhereX(h.con), 1);
  EXPECT_EQ(WhereY(h.con), 1);
  Write(h.con, "A");
  EXPECT_EQ(h.Screen().at(25, 5).ch, 'A');
}

TEST(ConsoleWindow, CursorMovesAreWindowRelativeAndOutsideMovesAreIgnored) {
  HeadlessConsole h;
  Window(h.con, 25, 5, 75, 20);  // 51 x 16
  GotoXY(h.con, 51, 16);
  EXPECT_EQ(h.con.x, 75);
  EXPECT_EQ(h.con.y, 20);
  // Such moves are dropped, not clamped: clamping 52,1 would put the cursor at 51,1 instead of
  // leaving it at 51,16.
  const int outside[][2] = {{0, 1}, {1, 0}, {52, 1}, {1, 17}, {-3, -3}};
  for (const auto& p : outside) {
    GotoXY(h.con, p[0], p[1]);
    EXPECT_EQ(WhereX(h.con), 51);
    EXPECT_EQ(WhereY(h.con), 16);
  }
}

TEST(ConsoleWindow, ClearWindowBlanksOnlyTheWindowInTheCurrentAttribute) {
  HeadlessConsole h;
  for (Cell& c : h.con.screen.cells) c = Cell{'x', 0x07};
  Window(h.con, 10, 3, 20, 6);
  TextBackground(h.con, 4);
  TextColor(h.con, 14);
  GotoXY(h.con, 5, 3);
  ClrScr(h.con);
  EXPECT_EQ(WhereX(h.con), 1);
  EXPECT_EQ(WhereY(h.con), 1);
  const ScreenBuffer& s = h.Screen();
  for (int row = 1; row <= 25; ++row) {
    for (int col = 1; col <= 80; ++col) {
      const bool inside = col >= 10 && col <= 20 && row >= 3 && row <= 6;
      // Background 4 in the high half and foreground 14 in the low half make 4E hex.
      const Cell expected = inside ? Cell{' ', 0x4E} : Cell{'x', 0x07};
      ASSERT_EQ(s.at(col, row), expected) << col << "," << row << "\n" << h.Dump();
    }
  }
}

TEST(ConsoleWindow, ClearToEndOfRowStopsAtTheWindowEdgeAndKeepsTheCursor) {
  HeadlessConsole h;
  Write(h.con, std::string(80, 'x'));
  Window(h.con, 10, 1, 20, 5);
  GotoXY(h.con, 4, 1);
  ClrEol(h.con);
  // Window column 4 is screen column 13, so columns 13 to 20 are blanked.
  EXPECT_EQ(h.Text(1, 1, 25), "xxxxxxxxxxxx        xxxxx");
  EXPECT_EQ(WhereX(h.con), 4);
}

TEST(ConsoleWindow, InsertAndDeleteRowMoveOnlyTheWindowRowsBelowTheCursor) {
  HeadlessConsole h;
  for (char c = 'a'; c <= 'e'; ++c) WriteLn(h.con, std::string(30, c));
  Window(h.con, 5, 1, 15, 5);
  GotoXY(h.con, 3, 2);
  InsLine(h.con);
  EXPECT_EQ(h.Text(1, 1, 20), "aaaaaaaaaaaaaaaaaaaa");
  EXPECT_EQ(h.Text(1, 2, 20), "bbbb           bbbbb");
  EXPECT_EQ(h.Text(1, 3, 20), "ccccbbbbbbbbbbbccccc");
  EXPECT_EQ(h.Text(1, 5, 20), "eeeedddddddddddeeeee");  // the last window row dropped off
  EXPECT_EQ(WhereX(h.con), 3);
  EXPECT_EQ(WhereY(h.con), 2);

  // The first delete takes out the inserted blank row and brings the b's back to row 2; the second
  // removes them. Each adds a blank row at the bottom, hence rows 4 and 5.
  DelLine(h.con);
  DelLine(h.con);
  EXPECT_EQ(h.Text(1, 2, 20), "bbbbcccccccccccbbbbb");
  EXPECT_EQ(h.Text(1, 3, 20), "ccccdddddddddddccccc");
  EXPECT_EQ(h.Text(1, 4, 20), "dddd           ddddd");
  EXPECT_EQ(h.Text(1, 5, 20), "eeee           eeeee");
}

}  // namespace
