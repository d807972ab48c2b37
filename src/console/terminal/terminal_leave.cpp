#include "console/terminal/terminal_leave.h"

#include <algorithm>
#include <iterator>

#include "console/terminal/frame_layout.h"
#include "console/terminal/frame_writer.h"

namespace {

// Clears the screen with the pen as it is (reset by now, so in the
// terminal's default colours) and homes the cursor.
std::string ClearBytes(const TerminalSession& s) {
  const TermCaps& caps = s.setup.caps;
  if (!caps.clear.empty()) return caps.clear;
  std::string bytes;
  for (int row = 0; row < s.rows; ++row) {
    bytes += CursorAddress(caps, row, 0);
    bytes += caps.el.empty() ? std::string(static_cast<std::size_t>(s.columns), ' ') : caps.el;
  }
  return bytes + CursorAddress(caps, 0, 0);
}

// A frame drawn on the PC's black alone is text on a cleared screen: a
// closing message. One with any other background is a program's screen.
bool OnBlackOnly(const ScreenBuffer& frame) {
  return std::all_of(std::begin(frame.cells), std::end(frame.cells),
                     [](const Cell& c) { return AttrBackground(c.attr) == 0; });
}

// The frame's visible characters from the terminal's top-left, each cell
// in the terminal's own colours.
TermGrid PlainText(const TerminalSession& s, const FrameLayout& atCorner) {
  TermGrid want;
  want.Resize(s.columns, s.rows);
  Cell row[kScreenColumns];
  for (int shownRow = 1; shownRow <= ShownRows(atCorner); ++shownRow) {
    for (int column = 1; column <= kScreenColumns; ++column) {
      row[column - 1] = ShownCell(s.shownFrame, atCorner, column, shownRow);
    }
    RepairCellRow(row, kScreenColumns);
    for (int column = 1; column <= kScreenColumns; ++column) {
      const Cell& c = row[column - 1];
      // Black on black stays unseen.
      if (CellShowsNothing(c)) continue;
      want.at(column - 1, shownRow - 1) = TermCellOf(c, 0x07, true);
    }
  }
  return want;
}

// Writes the closing message onto the screen just cleared and puts the
// cursor where the program left its own.
std::string ClosingMessage(const TerminalSession& s) {
  FrameLayout atCorner = s.layout;
  atCorner.columnOffset = 0;
  atCorner.rowOffset = 0;
  WriterState cleared;
  cleared.shown.Resize(s.columns, s.rows);
  cleared.shownKnown = true;
  cleared.row = 0;
  cleared.column = 0;
  cleared.penKnown = true;
  std::string bytes;
  ComposeFrame(s.setup, cleared, PlainText(s, atCorner), bytes);
  ResetPen(s.setup, cleared, bytes);
  const TerminalCell at = TerminalCellOf(atCorner, s.shownCursor.column, s.shownCursor.row);
  MoveCursor(s.setup, cleared, at.column, at.row, bytes);
  return bytes;
}

}  // namespace

std::string LeavingScreen(const TerminalSession& s, LeaveFor why) {
  // Nothing drawn yet: the screen is still the shell's.
  if (!s.shownValid && why == LeaveFor::End) return {};
  std::string bytes = ClearBytes(s);
  if (why == LeaveFor::End && s.layout.fits && !FrameShowsNothing(s.shownFrame) &&
      OnBlackOnly(s.shownFrame)) {
    bytes += ClosingMessage(s);
  }
  return bytes;
}
