// Keeping a program from being suspended from its terminal.
#pragma once

// Ctrl-Z (SIGTSTP) is ignored from now on, by this program and by the
// programs it starts, as the terminal backend takes it: never suspended.
void IgnoreTerminalStop();
