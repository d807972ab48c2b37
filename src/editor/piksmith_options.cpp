/*
 * Reduces the command line to one action in a fixed precedence: a help or version option first,
 * then a parse error, then a surplus operand, and otherwise editing.
 */
#include "editor/piksmith_options.h"

#include "console/command_line.h"

namespace {

enum OptionId { kHelp, kVersion };

constexpr OptionSpec kOptions[] = {
    {.id = kHelp, .longName = "help"},
    {.id = kVersion, .longName = "version"},
};

}  // namespace

PiksmithOptions ReadPiksmithOptions(int argc, char* const* argv) {
  const CommandLine line = ReadCommandLine(kOptions, argc, argv);
  PiksmithOptions options;
  // The first of them acts, even before a wrong word that follows it.
  if (!line.options.empty()) {
    // Order decides: --version --help gives Version.
    options.action = line.options.front().id == kHelp ? PiksmithOptions::Action::Help
                                                      : PiksmithOptions::Action::Version;
    return options;
  }
  // Tested only without a parse error, so that error wins; the operands a and b give "extra
  // operand 'b'".
  if (line.error.empty() && line.operands.size() > 1) {
    options.action = PiksmithOptions::Action::UsageError;
    options.error = "extra operand '" + line.operands[1] + "'";
    return options;
  }
  if (!line.error.empty()) {
    options.action = PiksmithOptions::Action::UsageError;
    options.error = line.error;
    return options;
  }
  // Without an operand, file stays unset, which main turns into a null pointer.
  if (!line.operands.empty()) options.file = line.operands.front();
  return options;
}
