// Hands the terminal off (to a child program, to the shell on a stop, or on
// exit) and sets it up again afterwards.
#pragma once

#include "console/terminal/terminal_leave.h"
#include "console/terminal/terminal_session.h"

// Restores the terminal's original state and leaves the screen for `why`.
void LeaveTerminal(TerminalSession& s, LeaveFor why);
// Sets our modes again and redraws everything.
void EnterTerminal(TerminalSession& s);

// Hands the terminal to a child program in its original state.
void SuspendForChild(TerminalSession& s);
void ResumeAfterChild(TerminalSession& s);

// Waits for the child `pid` to exit; returns the first SIGTERM or SIGHUP
// received meanwhile (forwarded to the child), or 0.
int WaitForHandOffChild(int pid);
