// The running executable's path, for starting the programs installed beside
// it.
#pragma once

#include <string>

// The executable's path with every link resolved; empty when unknown.
std::string RunningProgramPath();
