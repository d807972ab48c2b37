// Prevents a program from being suspended from its terminal (SIGTSTP).
#pragma once

// Ignores Ctrl-Z (SIGTSTP) from now on, in this program and the programs it
// starts (ignored dispositions survive exec); the terminal backend then
// never suspends.
void IgnoreTerminalStop();
