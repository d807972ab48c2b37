#include "console/terminal/terminal_resize.h"

#include <sys/ioctl.h>

#include "console/terminal/terminal_draw.h"

void UpdateSize(TerminalSession& s) {
  winsize size{};
  if (ioctl(s.outputFd, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0 &&
      (size.ws_row != s.rows || size.ws_col != s.columns)) {
    s.rows = size.ws_row;
    s.columns = size.ws_col;
    s.repaint = true;
  }
  s.layout = LayoutFor(s.columns, s.rows);
}

void Resized(TerminalSession& s) {
  UpdateSize(s);
  // Even at the old size, the terminal may have reflowed or dropped rows:
  // always repaint.
  s.repaint = true;
  if (s.haveFrame && !s.suspended) Draw(s);
}
