// piksmith's command line: the file, --help and --version wherever they
// stand, and the wrong words refused before the terminal is opened.
#include "editor/piksmith_options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Folds the action, the error text and the file into one string, so that a table row needs a
// single comparison.
std::string Summary(const PiksmithOptions& o) {
  using Action = PiksmithOptions::Action;
  switch (o.action) {
    case Action::Help:
      return "help";
    case Action::Version:
      return "version";
    case Action::UsageError:
      return "refused: " + o.error;
    case Action::Edit:
      break;
  }
  // A missing name and an empty one are different: no words give "edit, name asked", while an
  // empty word gives "edit []".
  return o.file ? "edit [" + *o.file + "]" : "edit, name asked";
}

// Takes the words by value because argv needs writable char pointers, and they must live until the
// call returns.
PiksmithOptions Read(std::vector<std::string> words) {
  std::vector<char*> argv{const_cast<char*>("piksmith")};
  for (std::string& w : words) argv.push_back(w.data());
  // argv ends in a null pointer, as main's does; the count passed on leaves it out.
  argv.push_back(nullptr);
  return ReadPiksmithOptions(static_cast<int>(argv.size()) - 1, argv.data());
}

TEST(PiksmithOptions, WordsAndWhatTheyAsk) {
  struct Case {
    std::vector<std::string> words;
    std::string expected;
  };
  // The first option that decides wins: "--vers --bogus" is version, "--bogus --help" is refused.
  // Extra operands count only after the options, so "A B --h" is still help.
  const std::vector<Case> cases = {
      {{}, "edit, name asked"},
      {{"WORK"}, "edit [WORK]"},
      {{""}, "edit []"},
      {{"--", "-x"}, "edit [-x]"},
      {{"--", "--help"}, "edit [--help]"},
      {{"WORK", "--help"}, "help"},
      {{"--vers", "--bogus"}, "version"},
      {{"A", "B", "--h"}, "help"},
      {{"--bogus"}, "refused: unrecognized option '--bogus'"},
      {{"--bogus", "--help"}, "refused: unrecognized option '--bogus'"},
      {{"-x"}, "refused: invalid option -- 'x'"},
      {{"--version=2"}, "refused: option '--version' doesn't allow an argument"},
      {{"--", "a", "b"}, "refused: extra operand 'b'"},
      {{"a", "-x", "b"}, "refused: invalid option -- 'x'"},
  };
  for (const Case& c : cases) {
    std::string shown;
    for (const std::string& w : c.words) shown += " " + w;
    EXPECT_EQ(Summary(Read(c.words)), c.expected) << "piksmith" << shown;
  }
}

}  // namespace
