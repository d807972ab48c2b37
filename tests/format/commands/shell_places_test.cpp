// Where each %n of a block's command lines stands for sh: its quoting, a $
// right before it, and what the shell does with its word, as the check of a
// definition file reads them.
#include "format/commands/shell_places.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "format/commands/batch_script.h"

namespace {

using Q = AnswerQuoting;
using U = AnswerUse;

// The place one reference is expected to have. A case compares all three fields, so one that
// leaves afterDollar out still demands that it be false.
struct Expected {
  AnswerQuoting quoting;
  AnswerUse use;
  // In echo $%1 "$%2" '$%3' the first two expect true. The third keeps the default, because a $
  // between single quotes is an ordinary character to sh.
  bool afterDollar = false;
};

// The lines of one case go into one script, so a quote, a here-document or a pipe left open in one
// line still holds in the next. Split a case in two when its lines must not affect each other.
struct PlaceCase {
  const char* what;
  std::vector<std::string> lines;
  // References are matched by their position, not by the number after the %. A %% is none: the
  // case with printf %%s %2 has three entries, for %1, %2 and %3.
  std::vector<Expected> places;  // one for each reference, in order
};

// Gives words to compare, so that a failed check prints "single-quoted" and not a bare number. A
// new enumerator needs its own case here, since two values without one would both come out as "?"
// and compare equal.
const char* QuotingName(AnswerQuoting q) {
  switch (q) {
    case Q::Unquoted:
      return "unquoted";
    case Q::DoubleQuoted:
      return "double-quoted";
    case Q::SingleQuoted:
      return "single-quoted";
    case Q::HereDocument:
      return "here-document";
    case Q::LiteralHereDocument:
      return "literal here-document";
  }
  return "?";
}

// The same for uses, with the same need for a case for each new enumerator.
const char* UseName(AnswerUse u) {
  switch (u) {
    case U::Data:
      return "data";
    case U::CommandName:
      return "command name";
    case U::ShellCode:
      return "shell code";
    case U::Arithmetic:
      return "arithmetic";
  }
  return "?";
}

// In the arithmetic case, what stands inside $((...)), $[...], ((...)), a subscript or a
// ${X:offset} is expected as double-quoted, as sh expands it that way, while let x=%3 is an
// ordinary unquoted word that is evaluated later. Small differences in spelling decide the rest:
// ${X:%4} is an offset but ${X:-%6} a default text, and ((%7)) is arithmetic but ( (%8) ) is two
// nested subshells, so %8 names a command.
const std::vector<PlaceCase> kCases = {
    // Quoting.
    {"unquoted", {"echo %1"}, {{Q::Unquoted, U::Data}}},
    {"in \"...\" and '...'",
     {"echo \"%1\" '%2'"},
     {{Q::DoubleQuoted, U::Data}, {Q::SingleQuoted, U::Data}}},
    {"${X:-%1} and \"${X:-%1}\"",
     {"echo ${X:-%1} \"${X:-%2}\""},
     {{Q::Unquoted, U::Data}, {Q::DoubleQuoted, U::Data}}},
    {"quotes nested in \"${...}\"",
     {"echo \"${HOME#\"%1\"}\" \"${X:-\"%2\"}\" \"${X:-'%3'}\""},
     {{Q::DoubleQuoted, U::Data}, {Q::DoubleQuoted, U::Data}, {Q::DoubleQuoted, U::Data}}},
    {"right after a $",
     {"echo $%1 \"$%2\" '$%3'"},
     {{Q::Unquoted, U::Data, true}, {Q::DoubleQuoted, U::Data, true}, {Q::SingleQuoted, U::Data}}},
    {"command substitutions start afresh",
     {"echo \"$(echo %1)\" \"`echo '%2'`\""},
     {{Q::Unquoted, U::Data}, {Q::SingleQuoted, U::Data}}},
    {"a here-document that expands, and one that does not",
     {"cat <<EOF", "%1", "EOF", "cat <<'EOF'", "%2 $(%3)", "EOF", "echo %4"},
     {{Q::HereDocument, U::Data},
      {Q::LiteralHereDocument, U::Data},
      {Q::LiteralHereDocument, U::Data},
      {Q::Unquoted, U::Data}}},
    {"a command substitution in an expanding body",
     {"cat <<E", "$(%1) ${X:-\"%2\"}", "E"},
     {{Q::Unquoted, U::CommandName}, {Q::DoubleQuoted, U::Data}}},
    {"the rest of a line after a comment's mark",
     {"echo x # don't %1", "echo '%2'"},
     {{Q::Unquoted, U::Data}, {Q::SingleQuoted, U::Data}}},
    // Where a word is the command's name.
    {"a command's name",
     {"%1 arg", "x=1 %2", "echo; %3 | %4 && %5"},
     {{Q::Unquoted, U::CommandName},
      {Q::Unquoted, U::CommandName},
      {Q::Unquoted, U::CommandName},
      {Q::Unquoted, U::CommandName},
      {Q::Unquoted, U::CommandName}}},
    {"assignments and redirections are no names",
     {"X=%1 cmd %2", "2>/dev/null >%3 %4"},
     {{Q::Unquoted, U::Data},
      {Q::Unquoted, U::Data},
      {Q::Unquoted, U::Data},
      {Q::Unquoted, U::CommandName}}},
    {"after env, sudo, exec and a reserved word",
     {"env X=1 %1", "sudo -u root %2", "exec %3", "if %4; then echo %5; fi"},
     {{Q::Unquoted, U::CommandName},
      {Q::Unquoted, U::CommandName},
      {Q::Unquoted, U::CommandName},
      {Q::Unquoted, U::CommandName},
      {Q::Unquoted, U::Data}}},
    {"command -v only looks a name up", {"command -v %1"}, {{Q::Unquoted, U::Data}}},
    {"in $(...) and backquotes",
     {"echo $(%1) `%2`"},
     {{Q::Unquoted, U::CommandName}, {Q::Unquoted, U::CommandName}}},
    {"a function's body and a loop's",
     {"f() { %1; }", "for f in %2; do %3; done"},
     {{Q::Unquoted, U::CommandName}, {Q::Unquoted, U::Data}, {Q::Unquoted, U::CommandName}}},
    {"case: the subject and the patterns are data, the commands are not",
     {"case %1 in a|%2) %3 ;; esac; %4"},
     {{Q::Unquoted, U::Data},
      {Q::Unquoted, U::Data},
      {Q::Unquoted, U::CommandName},
      {Q::Unquoted, U::CommandName}}},
    // Were the pattern's ) the end of the $(, %1 would be in the "...".
    {"a case inside \"$(...)\" over several lines",
     {"x=\"$(case a in", "a) echo %1 ;;", "esac) %2\""},
     {{Q::Unquoted, U::Data}, {Q::DoubleQuoted, U::Data}}},
    // Where an answer is read as code.
    {"eval, . and source",
     {"eval %1", "eval \"echo %2\"", ". %3", "source ./%4"},
     {{Q::Unquoted, U::ShellCode},
      {Q::DoubleQuoted, U::ShellCode},
      {Q::Unquoted, U::ShellCode},
      {Q::Unquoted, U::ShellCode}}},
    {"the command string of sh -c and its kin",
     {"sh -c %1", "bash -c 'ls %2'", "dash -ec \"%3\"", "env sh -c %4", "su -c %5 root"},
     {{Q::Unquoted, U::ShellCode},
      {Q::SingleQuoted, U::ShellCode},
      {Q::DoubleQuoted, U::ShellCode},
      {Q::Unquoted, U::ShellCode},
      {Q::Unquoted, U::ShellCode}}},
    {"sh -c's other words are its parameters",
     {"sh -c 'ls -- \"$1\"' sh %1"},
     {{Q::Unquoted, U::Data}}},
    {"trap's action and ssh's remote command",
     {"trap %1 EXIT", "ssh -p 22 host ls %2", "ssh %3"},
     {{Q::Unquoted, U::ShellCode}, {Q::Unquoted, U::ShellCode}, {Q::Unquoted, U::Data}}},
    {"a pipe into a shell, also over a line end",
     {"echo %1 | sh", "printf %%s %2 | grep x", "echo %3 |", "bash"},
     {{Q::Unquoted, U::ShellCode}, {Q::Unquoted, U::Data}, {Q::Unquoted, U::ShellCode}}},
    {"a here-document for a shell",
     {"sh <<EOF", "echo %1", "EOF", "cat <<EOF | sh", "%2", "EOF"},
     {{Q::HereDocument, U::ShellCode}, {Q::HereDocument, U::ShellCode}}},
    {"arithmetic",
     {"echo $((%1 + 1)) $[%2]", "let x=%3", "echo ${X:%4} ${A[%5]} ${X:-%6}", "((%7)); ( (%8) )"},
     {{Q::DoubleQuoted, U::Arithmetic},
      {Q::DoubleQuoted, U::Arithmetic},
      {Q::Unquoted, U::Arithmetic},
      {Q::DoubleQuoted, U::Arithmetic},
      {Q::DoubleQuoted, U::Arithmetic},
      {Q::Unquoted, U::Data},
      {Q::DoubleQuoted, U::Arithmetic},
      {Q::Unquoted, U::CommandName}}},
    {"only the command inside a substitution counts",
     {"eval \"$(printf %%s %1)\""},
     {{Q::Unquoted, U::Data}}},
};

// Builds a script from each case's lines and only then asks for the places. The order matters: in
// "echo %3 |" followed by "bash", the answer becomes shell code only through the second line.
TEST(ShellPlaces, EachReferenceIsPlacedAsShReadsIt) {
  InputVariables vars;
  // Slots below nextSlot count as answered, so %1 to %9 are. The highest number in the table is
  // %8; a case that goes past %9 needs a larger value here.
  vars.nextSlot = 10;
  for (const PlaceCase& c : kCases) {
    SCOPED_TRACE(c.what);
    // A fresh script for each case, so that an open quote or here-document cannot spill into the
    // next one.
    BatchScript script;
    for (const std::string& line : c.lines) AddCommandLine(script, line, vars);
    // The loop below indexes both lists with the same i, so a differing count has to stop the test
    // here.
    ASSERT_EQ(script.references.size(), c.places.size());
    for (std::size_t i = 0; i < c.places.size(); ++i) {
      const AnswerPlace& got = PlaceOfReference(script, i);
      const Expected& want = c.places[i];
      // The reference's line counts from 0 and so indexes c.lines directly, while the message
      // counts references from 1.
      SCOPED_TRACE("reference " + std::to_string(i + 1) + " in line " +
                   c.lines[script.references[i].line]);
      // These checks do not stop the test, so one run shows each field that is wrong, in the later
      // cases too.
      EXPECT_STREQ(QuotingName(got.quoting), QuotingName(want.quoting));
      EXPECT_STREQ(UseName(got.use), UseName(want.use));
      EXPECT_EQ(got.afterDollar, want.afterDollar);
    }
  }
}

TEST(ShellPlaces, AReferenceKnowsItsLineSlotAndWhetherItWasFilled) {
  InputVariables vars;
  vars.nextSlot = 2;  // only %1 answered so far
  BatchScript script;
  AddCommandLine(script, "echo", vars);
  AddCommandLine(script, "cp %1 %2", vars);
  ASSERT_EQ(script.references.size(), 2u);
  EXPECT_EQ(script.references[0].line, 1u);
  // The offset is that of the % in the line as given: "cp " takes 3 bytes, and "%1 " takes 3 more,
  // which puts %2 at 6.
  EXPECT_EQ(script.references[0].offset, 3u);
  EXPECT_EQ(script.references[0].slot, 1);
  EXPECT_TRUE(script.references[0].filled);
  EXPECT_EQ(script.references[1].offset, 6u);
  EXPECT_EQ(script.references[1].slot, 2);
  // Slot 2 is not below nextSlot, which is 2 as well. The reference is still recorded with its
  // slot and offset, but as not filled.
  EXPECT_FALSE(script.references[1].filled);
  // Indexed by slot number, not by the reference's position in the list.
  EXPECT_TRUE(script.referred[1]);
  EXPECT_FALSE(script.referred[2]) << "a blank refers to no variable";
}

// A scan is plain data: a copy goes on from where the original was.
TEST(ShellPlaces, AScanByteByByteAndLineByLine) {
  ShellScan scan;
  // The apostrophe stands inside the double quotes, where it opens nothing, so the scan is still
  // double-quoted after it.
  ScanBytes(scan, "echo \"it's");
  EXPECT_EQ(PlaceOf(scan).quoting, Q::DoubleQuoted);
  ShellScan copy = scan;
  // A line end does not close a quote. The " fed next to the copy therefore ends the string begun
  // before it, and the ' after that opens a new one.
  ScanLineEnd(copy);
  ScanBytes(copy, "\" '");
  EXPECT_EQ(PlaceOf(copy).quoting, Q::SingleQuoted);
  // What the copy was fed must not have moved the original.
  EXPECT_EQ(PlaceOf(scan).quoting, Q::DoubleQuoted);
  // The bytes are " `echo \`x. The " closes the string, the first backquote opens a substitution,
  // and the escaped one opens another inside it, which makes two levels.
  ScanBytes(scan, "\" `echo \\`x");
  EXPECT_EQ(PlaceOf(scan).backquotes, 2);
}

}  // namespace
