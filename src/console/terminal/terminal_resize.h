// Terminal size: read via the terminal, the frame placed for it, and a full
// repaint when it changes.
#pragma once

#include "console/terminal/terminal_session.h"

// Reads the size and places the frame; a new size requests a repaint.
void UpdateSize(TerminalSession& s);

// Handles SIGWINCH: reads the new size and redraws the frame.
void Resized(TerminalSession& s);
