// getopt_long-style command-line parsing driven by a table of options: long
// options and their unambiguous abbreviations, clusters of short options,
// options interleaved with operands, and "--" to end them. Pure: nothing is
// printed; the caller builds its own refusal around the error returned.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

struct OptionSpec {
  enum class Argument { None, Required, Optional };
  int id = 0;
  std::string_view longName;  // without "--"; empty: no long form
  char shortName = 0;         // 0: no short form
  Argument argument = Argument::None;
};

struct GivenOption {
  int id = 0;
  std::optional<std::string> value;
};

struct CommandLine {
  std::vector<GivenOption> options;  // in the order given
  std::vector<std::string> operands;
  // The first bad word, in getopt_long's wording without the program's name
  // ("unrecognized option '--bogus'"); empty when all were parsed. The
  // options before it are in `options`: one such as --help still acts.
  std::string error;
};

// Reads argv[1] to argv[argc - 1].
CommandLine ReadCommandLine(std::span<const OptionSpec> specs, int argc, char* const* argv);

// The "Try '... --help'" second line of every command-line refusal.
std::string TryHelpLine(std::string_view program);
