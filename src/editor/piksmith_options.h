// Parses piksmith's command line into plain options before the terminal is
// opened: nothing is printed here.
#pragma once

#include <optional>
#include <string>

struct PiksmithOptions {
  enum class Action { Edit, Help, Version, UsageError };
  Action action = Action::Edit;
  std::string error;                // UsageError: without the program's name
  std::optional<std::string> file;  // Edit: the file, when one is named
};

// getopt_long-style, as for qikpik: --help and --version anywhere before
// "--" (abbreviated or not), at most one FILE.
PiksmithOptions ReadPiksmithOptions(int argc, char* const* argv);
