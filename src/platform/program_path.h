// Where the running program's executable lies, for the programs it starts
// from beside it.
#pragma once

#include <string>

// The executable's path with every link resolved; empty when the system
// cannot tell.
std::string RunningProgramPath();
