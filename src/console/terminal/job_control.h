// Job control: Ctrl-Z and SIGTSTP restore the terminal and stop the process
// group; after an outside stop, the terminal is set up again on SIGCONT.
#pragma once

#include "console/terminal/terminal_session.h"

// Restores the terminal and stops the process group; once continued, the
// wait sets the terminal up again (s.reenter). Does nothing when stopping
// is not allowed.
void StopForJobControl(TerminalSession& s);

// SIGCONT after a stop we did not initiate (SIGSTOP, SIGTTIN or SIGTTOU):
// set the terminal up again.
void ContinuedFromOutside(TerminalSession& s);
