/*
 * Turns the command line into one QikpikOptions value. ReadCommandLine matches the words against
 * kOptions, the loop copies what was given, and the rules that need the whole line are tested
 * after it. A refusal is returned as a value too, with the UsageError action and its message.
 */
#include "runner/qikpik_options.h"

#include <utility>

#include "console/command_line.h"

namespace {

enum OptionId { kBatchDir, kCheck, kQuiet, kRestricted, kHelp, kVersion };

using Argument = OptionSpec::Argument;
constexpr OptionSpec kOptions[] = {
    {.id = kBatchDir, .longName = "batch-dir", .argument = Argument::Required},
    {.id = kCheck, .longName = "check"},
    {.id = kQuiet, .longName = {}, .shortName = 'q'},
    {.id = kRestricted, .longName = "restricted", .argument = Argument::Optional},
    {.id = kHelp, .longName = "help"},
    {.id = kVersion, .longName = "version"},
};

// Starts from a fresh object, so nothing collected before the error is returned with it.
QikpikOptions Refused(std::string error) {
  QikpikOptions refused;
  refused.action = QikpikOptions::Action::UsageError;
  refused.error = std::move(error);
  return refused;
}

}  // namespace

QikpikOptions ReadQikpikOptions(int argc, char* const* argv) {
  const CommandLine line = ReadCommandLine(kOptions, argc, argv);
  QikpikOptions options;
  bool check = false;
  for (const GivenOption& given : line.options) {
    switch (given.id) {
      // Returning inside the loop skips the test of line.error below, so an error recorded there
      // does not stop the help.
      case kHelp:
        options.action = QikpikOptions::Action::Help;
        return options;
      case kVersion:
        options.action = QikpikOptions::Action::Version;
        return options;
      case kBatchDir:
        options.batchDirectory = given.value;
        break;
      case kCheck:
        check = true;
        break;
      case kQuiet:
        options.quiet = true;
        break;
      case kRestricted:
        options.restricted = true;
        options.restrictedTo = given.value;
        break;
    }
  }
  if (!line.error.empty()) return Refused(line.error);
  // Tested only after the loop because the order is free: "-q --check a.mdf" is accepted.
  if (options.quiet && !check) return Refused("option '-q' goes only with '--check'");
  if (check) {
    if (line.operands.empty()) return Refused("option '--check' requires a FILE");
    options.action = QikpikOptions::Action::Check;
    options.checkFiles = line.operands;
    return options;
  }
  // For "a.mdf b.mdf" the message names b.mdf.
  if (line.operands.size() > 1) return Refused("extra operand '" + line.operands[1] + "'");
  if (!line.operands.empty()) options.file = line.operands.front();
  return options;
}
