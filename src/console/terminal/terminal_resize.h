// The terminal's size: read from the terminal, the frame placed for it, and
// everything drawn anew when it changes.
#pragma once

#include "console/terminal/terminal_session.h"

// Reads the size and places the frame; a new size wants a repaint.
void UpdateSize(TerminalSession& s);

// After SIGWINCH: the new size, and the frame drawn again.
void Resized(TerminalSession& s);
