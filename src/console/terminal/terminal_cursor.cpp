#include "console/terminal/terminal_cursor.h"

#include "console/terminal/terminal_output.h"
#include "console/terminal/terminal_signals.h"

namespace {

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
