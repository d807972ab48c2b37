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

// The words still to read; an option that takes its value from the next
// word moves `next` past it.
struct Words {
  int argc = 0;
  char* const* argv = nullptr;
  int next = 1;
};

// The value of a required argument not given inside its own word: the next
// word, even one that looks like an option. False when there is none.
bool TakeNextWord(Words& words, GivenOption& given) {
  if (words.next >= words.argc) return false;
  given.value = words.argv[words.next++];
  return true;
}

// "--name", "--name=value" or "--name value"; the name may be abbreviated.
// False, with `line.error` set, on a bad word.
bool ReadLong(std::span<const OptionSpec> specs, std::string_view word, Words& words,
              CommandLine& line) {
  const std::string_view body = word.substr(2);
  const std::size_t equals = body.find('=');
  const OptionSpec* spec = FindLong(specs, body.substr(0, equals), word, line.error);
  if (!spec) return false;
  const std::string full = "--" + std::string(spec->longName);
  GivenOption given{.id = spec->id, .value = std::nullopt};
  if (equals != std::string_view::npos) {
    if (spec->argument == Argument::None) {
      line.error = "option '" + full + "' doesn't allow an argument";
      return false;
    }
    given.value = std::string(body.substr(equals + 1));
  } else if (spec->argument == Argument::Required && !TakeNextWord(words, given)) {
    line.error = "option '" + full + "' requires an argument";
    return false;
  }
  line.options.push_back(std::move(given));
  return true;
}

// A cluster of short options: "-qx" is "-q -x". One that takes a value ends
// the cluster: the rest of the word is its value, or else (when the value is
// required) the next word. False, with `line.error` set, on a bad letter.
bool ReadShortCluster(std::span<const OptionSpec> specs, std::string_view word, Words& words,
                      CommandLine& line) {
  for (std::size_t at = 1; at < word.size(); ++at) {
    const char letter = word[at];
    const OptionSpec* spec = FindShort(specs, letter);
    if (!spec) {
      line.error = "invalid option -- '" + std::string(1, letter) + "'";
      return false;
    }
    GivenOption given{.id = spec->id, .value = std::nullopt};
    if (spec->argument == Argument::None) {
      line.options.push_back(std::move(given));
      continue;
    }
    if (at + 1 < word.size()) {
      given.value = std::string(word.substr(at + 1));
    } else if (spec->argument == Argument::Required && !TakeNextWord(words, given)) {
      line.error = "option requires an argument -- '" + std::string(1, letter) + "'";
      return false;
    }
    line.options.push_back(std::move(given));
    return true;
  }
  return true;
}

}  // namespace

CommandLine ReadCommandLine(std::span<const OptionSpec> specs, int argc, char* const* argv) {
  CommandLine line;
  Words words{.argc = argc, .argv = argv, .next = 1};
  bool optionsEnded = false;
  while (words.next < words.argc) {
    const std::string_view word = argv[words.next++];
    // "-" alone is an operand, as for every GNU tool.
    if (optionsEnded || word.size() < 2 || word[0] != '-') {
      line.operands.emplace_back(word);
    } else if (word == "--") {
      optionsEnded = true;
    } else {
      const bool read = word[1] == '-' ? ReadLong(specs, word, words, line)
                                       : ReadShortCluster(specs, word, words, line);
      if (!read) return line;
    }
  }
  return line;
}

std::string TryHelpLine(std::string_view program) {
  return "Try '" + std::string(program) + " --help' for more information.";
}
