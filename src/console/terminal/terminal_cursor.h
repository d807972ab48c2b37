// The terminal's cursor: hidden while a frame is drawn, shown at the
// console's cursor as the PC's blinking block.
#pragma once

#include "console/terminal/terminal_session.h"

// Whether the console's cursor can be shown: on 24 rows the frame's row 24
// is not shown; row 25 is.
bool WantsCursor(const TerminalSession& s);

void HideCursor(TerminalSession& s);
// Moves the cursor to the console's and shows it, in the block shape.
void ShowCursor(TerminalSession& s);
