// A child program that gets the terminal, started and waited for as a shell
// runs a command: until it has ended, Ctrl+C and Ctrl+\ are for it alone.
// The backends start their children through this.
#pragma once

#include <string>
#include <vector>

// Starts the program at `path` with `args` (its name first) and this
// process's environment; meanwhile this process ignores SIGINT and SIGQUIT,
// which the child gets with their default action (unless this process
// ignored them already). The child's pid, or -1 when it could not be
// started, with the signals as they were.
int StartForegroundChild(const std::string& path, const std::vector<std::string>& args);
// Waits for the child to end; one already reaped elsewhere has ended too.
void ReapChild(int pid);
// SIGINT and SIGQUIT as they were before the child was started.
void EndForegroundChild();
