// Job control: Ctrl-Z and SIGTSTP stop the program with the terminal given
// back to the shell; a stop by someone else is made good when continued.
#pragma once

#include "console/terminal/terminal_session.h"

// Gives the terminal back and stops the process group; once continued, the
// wait takes the terminal again (s.reenter). Nothing where the program may
// not be stopped.
void StopForJobControl(TerminalSession& s);

// SIGCONT after a stop not our own (SIGSTOP, or a background read or
// write): the terminal is taken again.
void ContinuedFromOutside(TerminalSession& s);
