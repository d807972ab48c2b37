#include "console/command_line.h"

#include <utility>

namespace {

using Argument = OptionSpec::Argument;

// The option a long word names: an exact match, else the only option it is
// a prefix of. Sets `error` when it matches none or several.
const OptionSpec* FindLong(std::span<const OptionSpec> specs, std::string_view name,
                           std::string_view word, std::string& error) {
  const OptionSpec* found = nullptr;
  std::vector<const OptionSpec*> candidates;
  for (const OptionSpec& spec : specs) {
    if (spec.longName.empty()) continue;
    if (spec.longName == name) return &spec;
    if (spec.longName.starts_with(name)) candidates.push_back(&spec);
  }
  if (candidates.size() == 1) {
    found = candidates.front();
  } else if (candidates.empty()) {
    error = "unrecognized option '" + std::string(word) + "'";
  } else {
    error = "option '" + std::string(word) + "' is ambiguous; possibilities:";
    for (const OptionSpec* c : candidates) error += " '--" + std::string(c->longName) + "'";
  }
  return found;
}

const OptionSpec* FindShort(std::span<const OptionSpec> specs, char letter) {
  for (const OptionSpec& spec : specs) {
    if (spec.shortName != 0 && spec.shortName == letter) return &spec;
  }
  return nullptr;
}

}  // namespace

CommandLine ReadCommandLine(std::span<const OptionSpec> specs, int argc, char* const* argv) {
  CommandLine line;
  bool optionsEnded = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view word = argv[i];
    // "-" alone is an operand, as for every GNU tool.
    if (optionsEnded || word.size() < 2 || word[0] != '-') {
      line.operands.emplace_back(word);
      continue;
    }
    if (word == "--") {
      optionsEnded = true;
      continue;
    }
    if (word[1] == '-') {
      const std::string_view body = word.substr(2);
      const std::size_t equals = body.find('=');
      const std::string_view name = body.substr(0, equals);
      const OptionSpec* spec = FindLong(specs, name, word, line.error);
      if (!spec) return line;
      const std::string full = "--" + std::string(spec->longName);
      GivenOption given{.id = spec->id, .value = std::nullopt};
      if (equals != std::string_view::npos) {
        if (spec->argument == Argument::None) {
          line.error = "option '" + full + "' doesn't allow an argument";
          return line;
        }
        given.value = std::string(body.substr(equals + 1));
      } else if (spec->argument == Argument::Required) {
        // The next word is the value, even one that looks like an option.
        if (i + 1 >= argc) {
          line.error = "option '" + full + "' requires an argument";
          return line;
        }
        given.value = argv[++i];
      }
      line.options.push_back(std::move(given));
      continue;
    }
    // A cluster of short options: "-qx" is "-q -x"; one that takes a value
    // uses the rest of the word, or else the next word.
    for (std::size_t at = 1; at < word.size(); ++at) {
      const char letter = word[at];
      const OptionSpec* spec = FindShort(specs, letter);
      if (!spec) {
        line.error = "invalid option -- '" + std::string(1, letter) + "'";
        return line;
      }
      GivenOption given{.id = spec->id, .value = std::nullopt};
      if (spec->argument != Argument::None) {
        if (at + 1 < word.size()) {
          given.value = std::string(word.substr(at + 1));
        } else if (spec->argument == Argument::Required) {
          if (i + 1 >= argc) {
            line.error = "option requires an argument -- '" + std::string(1, letter) + "'";
            return line;
          }
          given.value = argv[++i];
        }
        line.options.push_back(std::move(given));
        break;
      }
      line.options.push_back(std::move(given));
    }
  }
  return line;
}

std::string TryHelpLine(std::string_view program) {
  return "Try '" + std::string(program) + " --help' for more information.";
}
