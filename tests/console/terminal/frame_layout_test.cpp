#include "console/terminal/frame_layout.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "format/cp437.h"

namespace {

constexpr char32_t Cp437(std::uint8_t code) {
  return kCp437Unicode[code];
}
constexpr Cell Cp437Cell(std::uint8_t code, std::uint8_t attr) {
  return Cell{kCp437Unicode[code], attr};
}

struct LayoutCase {
  int columns, rows;
  bool fits;
  int columnOffset, rowOffset;
  bool merged;
};

TEST(FrameLayout, StandsWhereTheTerminalSizeSays) {
  const LayoutCase cases[] = {
      {80, 25, true, 0, 0, false},  {80, 24, true, 0, 0, true},   {120, 40, true, 20, 7, false},
      {81, 26, true, 0, 0, false},  {83, 28, true, 1, 1, false},  {300, 24, true, 110, 0, true},
      {80, 23, false, 0, 0, false}, {79, 25, false, 0, 0, false}, {0, 0, false, 0, 0, false},
  };
  for (const LayoutCase& c : cases) {
    const FrameLayout l = LayoutFor(c.columns, c.rows);
    SCOPED_TRACE(std::to_string(c.columns) + "x" + std::to_string(c.rows));
    EXPECT_EQ(l.fits, c.fits);
    if (!c.fits) continue;
    EXPECT_EQ(l.columnOffset, c.columnOffset);
    EXPECT_EQ(l.rowOffset, c.rowOffset);
    EXPECT_EQ(l.merged, c.merged);
  }
}

// Frame cells to terminal cells (0-based) and terminal cells (1-based, as
// mouse reports give them) back to frame cells.
TEST(FrameLayout, MapsCellsBothWays) {
  struct Case {
    int columns, rows;
    int column, row;                  // frame cell
    int terminalColumn, terminalRow;  // 0-based
  };
  const Case toTerminal[] = {
      {80, 25, 1, 1, 0, 0},      {80, 25, 80, 25, 79, 24}, {120, 40, 1, 1, 20, 7},
      {120, 40, 80, 25, 99, 31}, {80, 24, 5, 23, 4, 22},   {80, 24, 5, 25, 4, 23},
      {80, 24, 5, 24, 4, 23},  // row 24 shares the last row
  };
  for (const Case& c : toTerminal) {
    const TerminalCell t = TerminalCellOf(LayoutFor(c.columns, c.rows), c.column, c.row);
    EXPECT_EQ(t.column, c.terminalColumn) << c.columns << "x" << c.rows;
    EXPECT_EQ(t.row, c.terminalRow) << c.columns << "x" << c.rows << " row " << c.row;
  }
  struct Back {
    int columns, rows;
    int terminalColumn, terminalRow;  // 1-based
    int column, row;
  };
  const Back toFrame[] = {
      {80, 25, 1, 1, 1, 1},     {120, 40, 21, 8, 1, 1},      {120, 40, 61, 20, 41, 13},
      {120, 40, 1, 1, -19, -6}, {120, 40, 300, 40, 280, 33}, {80, 24, 10, 23, 10, 23},
      {80, 24, 10, 24, 10, 25},  // the last row is row 25
  };
  for (const Back& c : toFrame) {
    const FrameCell f = FrameCellOf(LayoutFor(c.columns, c.rows), c.terminalColumn, c.terminalRow);
    EXPECT_EQ(f.column, c.column) << c.terminalColumn << "," << c.terminalRow;
    EXPECT_EQ(f.row, c.row) << c.terminalColumn << "," << c.terminalRow;
  }
}

// On 24 rows the last row's texts, with a blank either side, stand in the
// bottom edge; the edge shows wherever the last row is empty.
TEST(FrameLayout, MergedRowSetsTheLastRowsTextsIntoTheEdge) {
  ScreenBuffer screen = BlankScreenBuffer();
  for (int column = 1; column <= 80; ++column) screen.at(column, 24) = Cp437Cell(0xCD, 0x0B);  // ═
  screen.at(1, 24) = Cp437Cell(0xD4, 0x0B);
  auto put = [&](int column, std::string_view text, std::uint8_t attr) {
    for (char c : text) screen.at(column++, 25) = Cp437Cell(static_cast<std::uint8_t>(c), attr);
  };
  put(5, "Esc = QUIT", 0x0E);
  put(30, "  A  ", 0x71);  // blanks on grey count as text
  put(50, "x", 0x00);      // black on black shows nothing
  const FrameLayout merged = LayoutFor(80, 24);
  std::string shown;
  for (int column = 1; column <= 40; ++column) {
    const Cell c = ShownCell(screen, merged, column, 24);
    shown += c.ch == Cp437(0xCD) ? '=' : c.ch == Cp437(0xD4) ? '\\' : static_cast<char>(c.ch);
  }
  EXPECT_EQ(shown, "\\== Esc = QUIT =============   A   =====");
  EXPECT_EQ(ShownCell(screen, merged, 31, 24).attr, 0x71);
  EXPECT_EQ(ShownCell(screen, merged, 50, 24).ch, Cp437(0xCD));
  EXPECT_EQ(ShownCell(screen, merged, 4, 24).attr, 0x07);  // the blank, in its own colours
  // Not merged, every row is itself.
  EXPECT_EQ(ShownCell(screen, LayoutFor(80, 25), 5, 24).ch, Cp437(0xCD));
  EXPECT_EQ(ShownCell(screen, LayoutFor(80, 25), 5, 25).ch, 'E');
}

TEST(FrameLayout, TooSmallMessageIsNeverCut) {
  struct Case {
    int columns, rows;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {79, 25, {"Please make the terminal at least 80x24 (now 79x25)"}},
      {40, 10, {"Please make the terminal at least 80x24", "(now 40x10)"}},
      {20, 10, {"Please make the", "terminal at least", "80x24 (now 20x10)"}},
      {12, 3, {"At least", "80x24 (now", "12x3)"}},
      {30, 1, {"At least 80x24 (now 30x1)"}},
      // Narrower than a word: the word is split, nothing is dropped.
      {4, 6, {"80x2", "4", "(now", "4x6)"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TooSmallMessage(c.columns, c.rows), c.lines) << c.columns << "x" << c.rows;
  }
}

// Where Esc and F10 wait for the frame, the message says so, on lines of
// its own, as long as the rows hold it; it is the first to give way.
TEST(FrameLayout, TooSmallMessageSaysWhenEscAndF10TakeEffect) {
  struct Case {
    int columns, rows;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {79,
       25,
       {"Please make the terminal at least 80x24 (now 79x25)",
        "Esc and F10 take effect once it is large enough."}},
      {40,
       10,
       {"Please make the terminal at least 80x24", "(now 40x10)",
        "Esc and F10 take effect once it is large", "enough."}},
      {20,
       6,
       {"Please make the", "terminal at least", "80x24 (now 20x6)", "Esc and F10 take",
        "effect once it is", "large enough."}},
      {20, 5, {"At least 80x24 (now", "20x5)", "Esc and F10 act once", "it is."}},
      {20, 3, {"Please make the", "terminal at least", "80x24 (now 20x3)"}},
      {12, 3, {"At least", "80x24 (now", "12x3)"}},
      {4, 6, {"80x2", "4", "(now", "4x6)"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TooSmallMessage(c.columns, c.rows, true), c.lines) << c.columns << "x" << c.rows;
  }
}

}  // namespace
