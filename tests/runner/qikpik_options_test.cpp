// qikpik's command line: which words are options, which one is the file, and
// the wrong ones refused before anything else is done.
#include "runner/qikpik_options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The options read, as one line that a failure shows whole.
std::string Summary(const QikpikOptions& o) {
  using Action = QikpikOptions::Action;
  switch (o.action) {
    case Action::Help:
      return "help";
    case Action::Version:
      return "version";
    case Action::UsageError:
      return "refused: " + o.error;
    case Action::Check: {
      std::string text = o.quiet ? "check quietly" : "check";
      for (const std::string& f : o.checkFiles) text += " [" + f + "]";
      return text;
    }
    case Action::Run:
      break;
  }
  std::string text = "run";
  if (o.file) text += " file [" + *o.file + "]";
  if (o.batchDirectory) text += " batch in [" + *o.batchDirectory + "]";
  if (o.restricted) text += " restricted";
  if (o.restrictedTo) text += " to [" + *o.restrictedTo + "]";
  return text;
}

QikpikOptions Read(std::vector<std::string> words) {
  std::vector<char*> argv{const_cast<char*>("qikpik")};
  for (std::string& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);
  return ReadQikpikOptions(static_cast<int>(argv.size()) - 1, argv.data());
}

TEST(QikpikOptions, WordsAndWhatTheyAsk) {
  struct Case {
    std::vector<std::string> words;
    std::string expected;
  };
  const std::vector<Case> cases = {
      {{}, "run"},
      {{"MENU"}, "run file [MENU]"},
      // A file name that begins with "-" follows "--".
      {{"--", "--help"}, "run file [--help]"},
      {{"--", "-x"}, "run file [-x]"},
      {{"-"}, "run file [-]"},
      {{"--batch-dir", "out", "--", "M"}, "run file [M] batch in [out]"},
      {{"--batch-dir=", "M"}, "run file [M] batch in []"},
      // The word after --batch-dir is its value, even one like an option.
      {{"--batch-dir", "--help"}, "run batch in [--help]"},
      {{"--restricted", "M"}, "run file [M] restricted"},
      {{"--restricted=/srv/menus", "M"}, "run file [M] restricted to [/srv/menus]"},
      // Options after the file, and cut to a beginning that names one alone.
      {{"M", "--restricted", "--batch-dir=out"}, "run file [M] batch in [out] restricted"},
      {{"--bat", "out", "--r=/m", "M"}, "run file [M] batch in [out] restricted to [/m]"},
      {{"--check", "-q", "A", "B"}, "check quietly [A] [B]"},
      {{"-q", "--check", "A"}, "check quietly [A]"},
      {{"A", "--che", "B", "-q"}, "check quietly [A] [B]"},
      {{"--check", "--", "--help", "-q"}, "check [--help] [-q]"},
      // --help and --version act where they stand, wherever that is.
      {{"--version", "--help"}, "version"},
      {{"--vers"}, "version"},
      {{"--help", "--batch-dir"}, "help"},
      {{"--help", "--bogus"}, "help"},
      {{"MENU", "--help"}, "help"},
      {{"A", "B", "--h"}, "help"},
      // Wrong words, in getopt_long's words.
      {{"--bogus"}, "refused: unrecognized option '--bogus'"},
      {{"--bogus=1"}, "refused: unrecognized option '--bogus=1'"},
      {{"--bogus", "--help"}, "refused: unrecognized option '--bogus'"},
      {{"-x"}, "refused: invalid option -- 'x'"},
      {{"--check", "-qx", "A"}, "refused: invalid option -- 'x'"},
      {{"--check", "A", "-B"}, "refused: invalid option -- 'B'"},
      {{"--help=1"}, "refused: option '--help' doesn't allow an argument"},
      {{"--check=A"}, "refused: option '--check' doesn't allow an argument"},
      {{"--batch-dir"}, "refused: option '--batch-dir' requires an argument"},
      {{"--=x"},
       "refused: option '--=x' is ambiguous; possibilities: '--batch-dir' '--check' "
       "'--restricted' '--help' '--version'"},
      {{"MENU", "more"}, "refused: extra operand 'more'"},
      {{"A", "--", "-B", "C"}, "refused: extra operand '-B'"},
      {{"-q", "M"}, "refused: option '-q' goes only with '--check'"},
      {{"--check"}, "refused: option '--check' requires a FILE"},
      {{"--check", "-q"}, "refused: option '--check' requires a FILE"},
  };
  for (const Case& c : cases) {
    std::string shown;
    for (const std::string& w : c.words) shown += " " + w;
    EXPECT_EQ(Summary(Read(c.words)), c.expected) << "qikpik" << shown;
  }
}

}  // namespace
