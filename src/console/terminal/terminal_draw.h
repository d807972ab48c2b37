// Drawing the console's frame on the terminal: where the layout puts it, or
// the size message on a terminal too small for it, composed by the frame
// writer and sent with the cursor in one write.
#pragma once

#include "console/terminal/terminal_session.h"

// Keeps the frame and draws it, unless the terminal is given back or it is
// already what is shown.
void PresentFrame(TerminalSession& s, const ScreenBuffer& screen, const CursorView& cursor);

// Draws the kept frame; everything when s.repaint is set.
void Draw(TerminalSession& s);
