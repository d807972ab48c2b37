// The terminal's cursor: hidden while a frame is drawn, shown at the
// console's cursor as the PC's blinking block, and placed on hand-off
// according to the reason.
#pragma once

#include <cstdint>
#include <string>

#include "console/terminal/terminal_session.h"

// Why the terminal is handed back; decides where the cursor is left.
enum class LeaveFor : std::uint8_t {
  End,      // exit or child program: at the console's cursor
  Suspend,  // Ctrl-Z: on the last row, for the shell's output
  Clear,    // exit with the screen cleared: at the top
};

// Whether the console's cursor can be shown: on 24 rows the frame's row 24
// is not shown; row 25 is.
bool WantsCursor(const TerminalSession& s);

void HideCursor(TerminalSession& s);
// Moves the cursor to the console's and shows it, in the block shape.
void ShowCursor(TerminalSession& s);

// The bytes that place the cursor for hand-off reason `why`.
std::string LeavingCursor(const TerminalSession& s, LeaveFor why);
