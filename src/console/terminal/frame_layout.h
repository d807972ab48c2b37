// Places the 80x25 frame on a terminal of any size: centred on a larger one;
// on 24 rows, the texts of row 25 are drawn over the bottom frame edge (row
// 24). Pure: sizes in, cells and positions out.
#pragma once

#include <string>
#include <vector>

#include "console/cell.h"

// The fewest rows that show all of the frame's text.
constexpr int kLeastRows = kScreenRows - 1;

struct FrameLayout {
  bool fits = false;  // at least 80 x 24
  // Terminal cells (0-based) left of and above the frame.
  int columnOffset = 0;
  int rowOffset = 0;
  // 24 rows: frame rows 24 and 25 share the terminal's last row.
  bool merged = false;
};

FrameLayout LayoutFor(int columns, int rows);

// Terminal rows the frame takes: 25, or 24 when merged.
int ShownRows(const FrameLayout& layout);

// The cell shown at `column` of displayed row `shownRow` (1-based): the
// frame's cell, except on the merged last row, which shows row 25's cell
// where it or a neighbour is not blank (its texts with a blank either side)
// and row 24's elsewhere.
Cell ShownCell(const ScreenBuffer& screen, const FrameLayout& layout, int column, int shownRow);

// A terminal cell (1-based) as a frame cell (1-based, may lie outside
// 1-80 x 1-25 when the terminal is larger): the merged last row is row 25.
struct FrameCell {
  int column;
  int row;
};
FrameCell FrameCellOf(const FrameLayout& layout, int terminalColumn, int terminalRow);

// The terminal cell (0-based) that shows frame cell (column, row); row 24 of
// a merged layout shares the last row with row 25.
struct TerminalCell {
  int column;
  int row;
};
TerminalCell TerminalCellOf(const FrameLayout& layout, int column, int row);

// A cell that shows nothing: a blank (space, NUL or the no-break space of
// the PC's blank 0xFF) on black, or anything drawn black on black.
bool CellShowsNothing(const Cell& cell);
bool FrameShowsNothing(const ScreenBuffer& screen);

// The message shown instead of the frame on a terminal too small for it,
// as lines that each fit `columns` (never cut: wrapped, or a shorter form
// when the rows do not hold the long one). `waysOutWait`: it also says that
// Esc and F10 wait for the terminal to be large enough, where it has room.
std::vector<std::string> TooSmallMessage(int columns, int rows, bool waysOutWait = false);
