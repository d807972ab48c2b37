// Runs a child program on the terminal as a shell runs a foreground
// command: until it exits, SIGINT and SIGQUIT from Ctrl+C and Ctrl+\ reach
// only the child. The backends start their children through this.
#pragma once

#include <string>
#include <vector>

// Starts the program at `path` with `args` (its name first) and this
// process's environment; meanwhile this process ignores SIGINT and SIGQUIT,
// which the child gets with their default action (unless this process
// already ignored them). Returns the child's pid, or -1 when it could not be
// started, with the signal dispositions restored.
int StartForegroundChild(const std::string& path, const std::vector<std::string>& args);
// Waits for the child to exit; one already reaped elsewhere counts as exited.
void ReapChild(int pid);
// Restores SIGINT and SIGQUIT to their dispositions before the child started.
void EndForegroundChild();
