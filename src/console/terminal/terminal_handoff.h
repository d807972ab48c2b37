// Giving the terminal back (to a child program, to the shell on a stop, or
// for good) and taking it again.
#pragma once

#include "console/terminal/terminal_cursor.h"
#include "console/terminal/terminal_session.h"

// The terminal as it was found, with the cursor where `why` wants it.
void LeaveTerminal(TerminalSession& s, LeaveFor why);
// The terminal ours again: our modes, and everything drawn anew.
void EnterTerminal(TerminalSession& s);

// For a child program, which gets the terminal as it was found.
void SuspendForChild(TerminalSession& s);
void ResumeAfterChild(TerminalSession& s);

// Waits for the child `pid` to end; the first SIGTERM or SIGHUP that came
// meanwhile (passed on to the child), or 0.
int WaitForHandOffChild(int pid);
