// The terminal's cursor: hidden while a frame is drawn, shown where the
// console's cursor is as the PC's blinking block, and left where the reason
// for giving the terminal back wants it.
#pragma once

#include <cstdint>
#include <string>

#include "console/terminal/terminal_session.h"

// Why the terminal is given back: it decides where the cursor is left.
enum class LeaveFor : std::uint8_t {
  End,      // for good, or for a child program: where the console's cursor is
  Suspend,  // Ctrl-Z: on the last row, for the shell's own lines
  Clear,    // for good, the screen cleared: at the top
};

// Whether the console's cursor can be shown: on 24 rows the frame's row 24
// is not shown; row 25 is.
bool WantsCursor(const TerminalSession& s);

void HideCursor(TerminalSession& s);
// Moves the cursor to the console's and shows it, in the block shape.
void ShowCursor(TerminalSession& s);

// The bytes that leave the cursor where `why` wants it.
std::string LeavingCursor(const TerminalSession& s, LeaveFor why);
