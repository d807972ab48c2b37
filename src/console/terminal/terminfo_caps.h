// Reads of the terminfo entry curses loaded. Kept apart because <term.h>
// defines hundreds of short macros (lines, columns, bell ...).
#pragma once

#include <string>

// The capability's string, or "" when the entry lacks it.
std::string TerminfoString(const char* name);

// cup for the 0-based row and column, or "" when the entry has none.
std::string CursorAddress(int row, int column);

// Ss (cursor shape) with its parameter, or "" when the entry has none.
std::string CursorShape(int shape);

// Whether the named terminal type can run a full-screen program: known to
// the terminfo database and able to address the cursor. Checked before
// curses starts, so that nothing is sent to a terminal that cannot take it.
enum class TerminalTypeCheck { Usable, Unknown, NoCursorAddressing };
TerminalTypeCheck CheckTerminalType(const char* term, int fd);
