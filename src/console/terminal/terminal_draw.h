// Draws the console's frame on the terminal at the layout's position (or the
// size message on a terminal too small for it), composed by the frame writer
// and sent with the cursor in one write.
#pragma once

#include "console/terminal/terminal_session.h"

// Stores the frame and draws it, unless the terminal is handed off or the
// frame is already on screen.
void PresentFrame(TerminalSession& s, const ScreenBuffer& screen, const CursorView& cursor);

// Draws the stored frame; the whole screen when s.repaint is set.
void Draw(TerminalSession& s);
