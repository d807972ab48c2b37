#include "console/terminal/terminal_cursor.h"

#include "console/terminal/terminal_output.h"
#include "console/terminal/terminal_signals.h"

namespace {

// The whole terminal blank in its own colours (the pen reset before), the
// cursor in its top-left corner.
std::string ClearBytes(const TerminalSession& s) {
  const TermCaps& caps = s.setup.caps;
  std::string bytes = caps.sgr0;
  if (!caps.clear.empty()) return bytes + caps.clear;
  for (int row = 0; row < s.rows; ++row) {
    bytes += CursorAddress(caps, row, 0);
    bytes += caps.el.empty() ? std::string(static_cast<std::size_t>(s.columns), ' ') : caps.el;
  }
  return bytes + CursorAddress(caps, 0, 0);
}

// What shows the cursor: cnorm, and the block the first time after the
// terminal was taken.
std::string ShowBytes(TerminalSession& s) {
  const TermCaps& caps = s.setup.caps;
  TerminalCursor& c = s.terminalCursor;
  std::string show = caps.cnorm;
  if (c.blockShape.empty()) {
    // Without a shape capability the "very visible" cursor is the block
    // (the Linux console's normal one is an underline). cnorm undoes it,
    // so it goes with every showing, and leaving takes it back.
    show += caps.cvvis;
  } else if (!c.shapeSent) {
    show += c.blockShape;
    if (!c.shaped) {
      // From now on a crash must put the user's shape back too.
      c.shaped = true;
      SetCrashResetBytes(ResetBytes(s));
    }
  }
  c.shapeSent = true;
  return show;
}

}  // namespace

bool WantsCursor(const TerminalSession& s) {
  return s.layout.fits && s.cursor.visible && !(s.layout.merged && s.cursor.row == kLeastRows);
}

void HideCursor(TerminalSession& s) {
  Out(s, s.setup.caps.civis);
  s.terminalCursor.shown = false;
}

void ShowCursor(TerminalSession& s) {
  const TerminalCell at = TerminalCellOf(s.layout, s.cursor.column, s.cursor.row);
  std::string move;
  MoveCursor(s.setup, s.writer, at.column, at.row, move);
  Out(s, move);
  if (s.terminalCursor.shown) return;
  Out(s, ShowBytes(s));
  s.terminalCursor.shown = true;
}

std::string LeavingCursor(const TerminalSession& s, LeaveFor why) {
  const TermCaps& caps = s.setup.caps;
  if (why == LeaveFor::Clear) return ClearBytes(s);
  if (why == LeaveFor::Suspend || !s.shownValid || !s.layout.fits) {
    return CursorAddress(caps, s.rows - 1, 0);
  }
  // A frame left blank is a cleared screen: what comes next starts at the
  // terminal's top, not at the corner of a centred frame.
  if (FrameShowsNothing(s.shownFrame)) return CursorAddress(caps, 0, 0);
  const TerminalCell at = TerminalCellOf(s.layout, s.shownCursor.column, s.shownCursor.row);
  return CursorAddress(caps, at.row, at.column);
}
