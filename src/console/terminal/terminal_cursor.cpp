#include "console/terminal/terminal_cursor.h"

#include "console/terminal/terminal_output.h"
#include "console/terminal/terminal_signals.h"

namespace {

// Clears the terminal in its default colours (after sgr0) and homes the
// cursor.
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

// Bytes that show the cursor: cnorm, plus the block shape the first time
// after the terminal is set up.
std::string ShowBytes(TerminalSession& s) {
  const TermCaps& caps = s.setup.caps;
  TerminalCursor& c = s.terminalCursor;
  std::string show = caps.cnorm;
  if (c.blockShape.empty()) {
    // Without a shape capability, cvvis gives the block (the Linux console's
    // normal cursor is an underline). cnorm undoes it, so it is sent with
    // every show, and cnorm on exit restores the user's cursor.
    show += caps.cvvis;
  } else if (!c.shapeSent) {
    show += c.blockShape;
    if (!c.shaped) {
      // From now on the crash handler must restore the cursor shape too.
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
  // A blank frame counts as a cleared screen: leave the cursor at the
  // terminal's top-left, not at a centred frame's corner.
  if (FrameShowsNothing(s.shownFrame)) return CursorAddress(caps, 0, 0);
  const TerminalCell at = TerminalCellOf(s.layout, s.shownCursor.column, s.shownCursor.row);
  return CursorAddress(caps, at.row, at.column);
}
