// Parses qikpik's command line into plain options before anything else
// happens: no file is opened and nothing is printed here.
#pragma once

#include <optional>
#include <string>
#include <vector>

struct QikpikOptions {
  enum class Action { Run, Check, Help, Version, UsageError };
  Action action = Action::Run;
  std::string error;  // UsageError: what is wrong, without the program's name
  // Run: the definition file, when one is named.
  std::optional<std::string> file;
  // Check: the files, in order.
  std::vector<std::string> checkFiles;
  bool quiet = false;  // -q
  std::optional<std::string> batchDirectory;
  bool restricted = false;
  // --restricted=DIR: DIR as given (start-up takes its real path).
  std::optional<std::string> restrictedTo;
};

// getopt_long-style: options may appear anywhere before "--", long ones may
// be abbreviated, and a file name starting with "-" must follow "--".
// --help and --version take effect where they appear, before any bad word
// after them; a second file (without --check) is refused.
QikpikOptions ReadQikpikOptions(int argc, char* const* argv);
