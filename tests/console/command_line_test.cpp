// The GNU reading of a command line against a table of options that has
// what the programs' own tables have not: long names with one beginning
// and one that begins another, a short option with a value, one long and short at once.
#include "console/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Argument = OptionSpec::Argument;
constexpr OptionSpec kSpecs[] = {
    {.id = 1, .longName = "restricted", .shortName = 0, .argument = Argument::Optional},
    {.id = 2, .longName = "reset", .shortName = 0, .argument = Argument::None},
    {.id = 3, .longName = "output", .shortName = 'o', .argument = Argument::Required},
    {.id = 4, .longName = {}, .shortName = 'q', .argument = Argument::None},
    {.id = 5, .longName = "help", .shortName = 0, .argument = Argument::None},
    {.id = 6, .longName = "rest", .shortName = 0, .argument = Argument::None},
};

// What was read, as one line that a failure shows whole: each option by
// its id and value, then the operands, then the error.
std::string Summary(const CommandLine& line) {
  std::string text;
  for (const GivenOption& o : line.options) {
    text += " " + std::to_string(o.id);
    if (o.value) text += "=[" + *o.value + "]";
  }
  for (const std::string& operand : line.operands) text += " <" + operand + ">";
  if (!line.error.empty()) text += " ! " + line.error;
  return text.empty() ? text : text.substr(1);
}

std::string Read(std::vector<std::string> words) {
  std::vector<char*> argv{const_cast<char*>("prog")};
  for (std::string& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);
  return Summary(ReadCommandLine(kSpecs, static_cast<int>(argv.size()) - 1, argv.data()));
}

TEST(GnuCommandLine, WordsAsGetoptLongReadsThem) {
  struct Case {
    std::vector<std::string> words;
    const char* expected;
  };
  const Case cases[] = {
      {{}, ""},
      // Options among the operands, as GNU tools permute them.
      {{"a", "--help", "b"}, "5 <a> <b>"},
      {{"--", "--help", "-q"}, "<--help> <-q>"},
      {{"-", "a"}, "<-> <a>"},
      {{""}, "<>"},
      // Abbreviations: an exact name wins over a longer one it begins.
      {{"--h"}, "5"},
      {{"--out", "f"}, "3=[f]"},
      {{"--rest"}, "6"},
      {{"--restr"}, "1"},
      {{"--res"},
       "! option '--res' is ambiguous; possibilities: '--restricted' '--reset' '--rest'"},
      {{"--re=x"},
       "! option '--re=x' is ambiguous; possibilities: '--restricted' '--reset' '--rest'"},
      {{"--bogus=1", "--help"}, "! unrecognized option '--bogus=1'"},
      // Values: after '=', or the next word for a required one, even "--".
      {{"--output=", "a"}, "3=[] <a>"},
      {{"--output", "--"}, "3=[--]"},
      {{"--output"}, "! option '--output' requires an argument"},
      {{"--restricted", "d"}, "1 <d>"},
      {{"--restricted=d"}, "1=[d]"},
      {{"--reset=1"}, "! option '--reset' doesn't allow an argument"},
      {{"--he=1"}, "! option '--help' doesn't allow an argument"},
      // Short clusters: a value takes the rest of the word, or the next.
      {{"-qq"}, "4 4"},
      {{"-qofile"}, "4 3=[file]"},
      {{"-qo", "-q"}, "4 3=[-q]"},
      {{"-qo"}, "4 ! option requires an argument -- 'o'"},
      {{"-qx", "-q"}, "4 ! invalid option -- 'x'"},
      // The first wrong word ends the reading; the options before it stay.
      {{"--help", "-z", "--reset"}, "5 ! invalid option -- 'z'"},
  };
  for (const Case& c : cases) {
    std::string shown;
    for (const std::string& w : c.words) shown += " '" + w + "'";
    EXPECT_EQ(Read(c.words), c.expected) << "prog" << shown;
  }
}

TEST(GnuCommandLine, TheSecondLineOfARefusal) {
  EXPECT_EQ(TryHelpLine("menu"), "Try 'menu --help' for more information.");
}

}  // namespace
