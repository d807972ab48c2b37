#include "console/terminal/terminal_draw.h"

#include <algorithm>
#include <string>
#include <vector>

#include "console/terminal/terminal_cursor.h"
#include "console/terminal/terminal_output.h"

namespace {

// The too-small message, centred, in place of the frame.
void WantTooSmallMessage(TerminalSession& s) {
  const std::vector<std::string> lines = TooSmallMessage(s.columns, s.rows, s.holdWaysOut);
  const int top = std::max(0, (s.rows - static_cast<int>(lines.size())) / 2);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const int row = top + static_cast<int>(i);
    if (row >= s.rows) break;
    const int length = static_cast<int>(lines[i].size());
    const int left = std::max(0, (s.columns - length) / 2);
    for (int c = 0; c < length && left + c < s.columns; ++c) {
      TermCell& cell = s.wanted.at(left + c, row);
      cell.ch = static_cast<unsigned char>(lines[i][static_cast<std::size_t>(c)]);
      // Light grey on black like the frame's text, on a colour terminal.
      cell.attr = 0x07;
      cell.plain = s.setup.mode == ColorMode::Mono;
    }
  }
}

// The frame's cells at the layout's position.
void WantFrame(TerminalSession& s) {
  Cell row[kScreenColumns];
  for (int shownRow = 1; shownRow <= ShownRows(s.layout); ++shownRow) {
    for (int column = 1; column <= kScreenColumns; ++column) {
      row[column - 1] = ShownCell(s.frame, s.layout, column, shownRow);
    }
    // Merging may have left mismatched halves of wide characters side by side.
    RepairCellRow(row, kScreenColumns);
    for (int column = 1; column <= kScreenColumns; ++column) {
      const Cell& c = row[column - 1];
      const TerminalCell at = TerminalCellOf(s.layout, column, shownRow);
      s.wanted.at(at.column, at.row) = TermCellOf(c, c.attr, false);
    }
  }
}

// The wanted contents of the whole terminal: the frame with default colours
// around it, or the size message.
void BuildWanted(TerminalSession& s) {
  s.wanted.Resize(s.columns, s.rows);
  if (s.layout.fits) {
    WantFrame(s);
  } else {
    WantTooSmallMessage(s);
  }
}

}  // namespace

void PresentFrame(TerminalSession& s, const ScreenBuffer& screen, const CursorView& cursor) {
  s.frame = screen;
  s.cursor = cursor;
  s.haveFrame = true;
  if (!s.active || s.suspended) return;
  if (!s.repaint && s.shownValid && s.frame == s.shownFrame && s.cursor == s.shownCursor) {
    SendPending(s);
    return;
  }
  Draw(s);
}

void Draw(TerminalSession& s) {
  if (s.repaint) s.writer.shownKnown = false;
  BuildWanted(s);
  std::string frame;
  ComposeFrame(s.setup, s.writer, s.wanted, frame);
  const bool wantCursor = WantsCursor(s);
  // Hide the cursor while drawing, or it is seen jumping over changed cells.
  if (s.terminalCursor.shown && (!frame.empty() || !wantCursor)) HideCursor(s);
  Out(s, frame);
  if (wantCursor) ShowCursor(s);
  SendPending(s);
  s.shownFrame = s.frame;
  s.shownCursor = s.cursor;
  s.shownValid = true;
  s.repaint = false;
}
