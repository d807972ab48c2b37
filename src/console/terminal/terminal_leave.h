// What the terminal shows once it is handed back (on exit, to a child
// program, on a stop): the screen cleared in the terminal's own colours, so
// that the PC's black stays behind nowhere, and a closing message kept.
#pragma once

#include <cstdint>
#include <string>

#include "console/terminal/terminal_session.h"

// Why the terminal is handed back.
enum class LeaveFor : std::uint8_t {
  // The program ends by itself: text it left on its cleared screen (the
  // PC's black background only) stays, from the top-left, in the
  // terminal's own colours, with the cursor after it.
  End,
  // Another program takes over (a child, the shell on a stop), or the end
  // is forced (a signal, a run-time error): nothing of the frame stays.
  Clear,
};

// The bytes, sent after the pen is reset, that leave the screen for `why`.
std::string LeavingScreen(const TerminalSession& s, LeaveFor why);
