// %1 to %9 in the lines of a selection's block: answers as typed in shown
// text and file names; in command lines a reference to the answer's
// variable, fitted to the place where it stands.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "format/encoding.h"
#include "format/commands/batch_script.h"
#include "runner/run_fixture.h"
#include "format/commands/shell_word.h"
#include "support/console_fixture.h"

namespace {

// The answers given so far; the slots after them are not filled yet.
InputVariables Answers(const std::vector<std::string>& given) {
  InputVariables vars;
  // assign, not = U" ": gcc 12 warns wrongly (-Wrestrict).
  for (int slot = 1; slot <= 9; ++slot) vars.slots[slot].assign(1, U' ');
  // Answer i lands in slot i + 1, so the first is what %1 reads; at most nine may be given. An
  // empty string replaces the blank, which keeps an empty answer distinct from a slot not filled
  // yet.
  for (std::size_t i = 0; i < given.size(); ++i) vars.slots[i + 1] = Chars(given[i]);
  // One past the last filled slot: 1 with no answers, 3 after two, 10 after all nine.
  vars.nextSlot = static_cast<int>(given.size()) + 1;
  return vars;
}

TEST(SubstituteParameters, Rules) {
  struct Case {
    std::string line;
    std::vector<std::string> answers;
    std::string expected;
  };
  // Scanning goes left to right and does not look again at what it put in: "%%1" becomes "%" and
  // then a plain "1", and an answer of "%2" stays "%2". In "a%0b%xc% d%" the pairs %0, %x and "% "
  // vanish, as does the lone % at the end, leaving "abcd".
  const std::vector<Case> cases = {
      {"COPY %1 %2", {"A:", "B:"}, "COPY A: B:"},
      {"ECHO [%3]", {}, "ECHO [ ]"},
      {"ECHO [%1]", {""}, "ECHO []"},
      {"%1%1-%1", {"ab"}, "abab-ab"},
      {"ECHO %1 %2", {"%2", "x"}, "ECHO %2 x"},
      {"100%% sure", {}, "100% sure"},
      {"%%1", {"no"}, "%1"},
      {"a%0b%xc% d%", {}, "abcd"},
      {"%", {}, ""},
      {"%9", {"1", "2", "3", "4", "5", "6", "7", "8", "nine"}, "nine"},
      // Shown text takes the answer as typed.
      {"ls %1", {"x; rm -rf ~"}, "ls x; rm -rf ~"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("line \"" + c.line + "\"");
    std::u32string line = Chars(c.line);
    SubstituteParameters(line, Answers(c.answers));
    EXPECT_EQ(line, Chars(c.expected));
    // Both functions change their argument in place, so the second needs a fresh copy of the
    // unsubstituted text.
    std::u32string name = Chars(c.line);
    SubstituteName(name, Answers(c.answers));
    EXPECT_EQ(name, Chars(c.expected)) << "a name is substituted alike";
  }
}

// The limit counts the line after substitution: 200 dashes and three answers of 60 would make 380
// characters, so 55 of the first answer still fit and the rest goes.
TEST(SubstituteParameters, TheLineStopsAt255) {
  const std::string answer(60, 'a');
  std::u32string line = std::u32string(200, U'-') + U"%1%1%1";
  SubstituteParameters(line, Answers({answer}));
  EXPECT_EQ(line, std::u32string(200, U'-') + std::u32string(55, U'a'));

  // A reference pushed beyond the limit is dropped, not replaced.
  line = std::u32string(240, U'-') + U"%1 %2";
  // 240 dashes, 14 letters and the blank come to exactly 255, which leaves no room for even the
  // single character of %2.
  SubstituteParameters(line, Answers({std::string(14, 'a'), "b"}));
  EXPECT_EQ(line, std::u32string(240, U'-') + std::u32string(14, U'a') + U" ");
}

// A name cut at 255 characters would name another file.
TEST(SubstituteName, KeepsItsWholeLength) {
  std::u32string name = std::u32string(200, U'd') + U"/%1/%1";
  // The result is 200 + 1 + 60 + 1 + 60 = 322 characters, well over the limit that holds for shown
  // text.
  SubstituteName(name, Answers({std::string(60, 'a')}));
  EXPECT_EQ(name, std::u32string(200, U'd') + U"/" + std::u32string(60, U'a') + U"/" +
                      std::u32string(60, U'a'));
}

// The command line as the batch has it, alone in a block.
std::string CommandLine(const std::string& line, const std::vector<std::string>& answers,
                        TextEncoding encoding = TextEncoding::Ascii) {
  // A fresh script for each call, so no open quote or here-document is carried over from another
  // case.
  BatchScript script;
  AddCommandLine(script, line, Answers(answers), encoding);
  // An empty command line must still add an entry to the script; without one, at(0) throws.
  return script.lines.at(0);
}

// The answer's own text must not turn up in the command, just a reference to its variable. What
// differs from row to row is the quoting around that reference, which has to keep the shell from
// splitting or expanding the value.
TEST(CommandLines, EachReferenceFitsItsPlace) {
  struct Case {
    const char* what;
    std::string line;
    std::vector<std::string> answers;
    std::string expected;
  };
  // Unquoted, the reference brings its own double quotes; inside double quotes it goes in bare,
  // since another quote would close the string. Inside single quotes nothing expands, so '<%1>'
  // closes them, adds the double-quoted reference and opens them again. A $ before a reference
  // gets a backslash, because "$${QIKPIK_1}" would start with the shell's process number $$; in
  // backquotes it takes two, as the shell strips one level there first.
  const std::vector<Case> cases = {
      {"unquoted", "COPY %1 %2", {"A:", "B:"}, "COPY \"${QIKPIK_1}\" \"${QIKPIK_2}\""},
      {"several times, within a word",
       "echo x%1%1-%1",
       {"ab"},
       "echo x\"${QIKPIK_1}\"\"${QIKPIK_1}\"-\"${QIKPIK_1}\""},
      {"an empty answer is still a reference", "ECHO [%1]", {""}, "ECHO [\"${QIKPIK_1}\"]"},
      {"inside double quotes", "echo \"<%1>\"", {"a"}, "echo \"<${QIKPIK_1}>\""},
      {"inside single quotes: out and back", "echo '<%1>'", {"a"}, "echo '<'\"${QIKPIK_1}\"'>'"},
      {"in a ${...}", "echo ${X:-%1}", {"a"}, "echo ${X:-\"${QIKPIK_1}\"}"},
      {"in a ${...} within double quotes",
       "echo \"${X:-%1}\"",
       {"a"},
       "echo \"${X:-${QIKPIK_1}}\""},
      {"in quotes nested in a ${...} within double quotes",
       "echo \"${HOME#\"%1\"}\"",
       {"a"},
       "echo \"${HOME#\"${QIKPIK_1}\"}\""},
      {"in a command substitution within double quotes",
       "echo \"$(ls %1)\"",
       {"a"},
       "echo \"$(ls \"${QIKPIK_1}\")\""},
      {"in backquotes", "echo `ls '%1'`", {"a"}, "echo `ls ''\"${QIKPIK_1}\"''`"},
      {"in arithmetic", "echo $((%1 + 1))", {"2"}, "echo $((${QIKPIK_1} + 1))"},
      // The script's $ stays a character before the reference.
      {"right after a $", "echo x$%1", {"a"}, "echo x\\$\"${QIKPIK_1}\""},
      {"right after a $ inside double quotes", "echo \"$%1\"", {"a"}, "echo \"\\$${QIKPIK_1}\""},
      {"right after a $ inside backquotes",
       "echo `echo $%1`",
       {"a"},
       "echo `echo \\\\$\"${QIKPIK_1}\"`"},
      {"a $ inside single quotes is no expansion",
       "echo '$%1'",
       {"a"},
       "echo '$'\"${QIKPIK_1}\"''"},
      {"an escaped $ is a character already", "echo \\$%1", {"a"}, "echo \\$\"${QIKPIK_1}\""},
      {"$$ is a parameter of its own", "echo $$%1", {"a"}, "echo $$\"${QIKPIK_1}\""},
      // The script's backslash stays a backslash, not the end of a quote.
      {"right after a backslash", "dir C:\\%1", {"a"}, "dir C:\\\\\"${QIKPIK_1}\""},
      {"right after a backslash inside double quotes",
       "echo \"\\%1\"",
       {"a"},
       "echo \"\\\\${QIKPIK_1}\""},
      // A slot not filled yet is one blank, a constant fitted to its place.
      {"a blank, unquoted", "ECHO [%3]", {}, "ECHO [' ']"},
      {"a blank inside double quotes", "echo \"[%3]\"", {}, "echo \"[ ]\""},
      {"a blank inside single quotes", "echo '[%3]'", {}, "echo '[ ]'"},
      {"a blank after a $", "echo $%3", {}, "echo \\$' '"},
      {"%% is a %, any other % goes with the character after it",
       "echo 100%% %x.%",
       {},
       "echo 100% ."},
      {"an answer holding %1 is a value like any other",
       "echo %1 %2",
       {"%2", "x"},
       "echo \"${QIKPIK_1}\" \"${QIKPIK_2}\""},
      {"an empty line", "", {}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(CommandLine(c.line, c.answers), c.expected) << c.line;
  }
}

// With 250 dashes before them, the references alone carry these lines past 255 characters, so a
// cut like the one for shown text would show up here.
TEST(CommandLines, AreNeverCutAndKeepTheFilesBytes) {
  ScopedLocale utf8("C.UTF-8");
  ASSERT_TRUE(utf8.ok);
  const std::string dashes(250, '-');
  EXPECT_EQ(CommandLine(dashes + " %1%1", {"é"}), dashes + " \"${QIKPIK_1}\"\"${QIKPIK_1}\"");
  EXPECT_EQ(CommandLine(dashes + "%1é", {"a"}, TextEncoding::Utf8), dashes + "\"${QIKPIK_1}\"é");
  // A "%" takes the whole UTF-8 character after it, and in a code page 437
  // file the one byte.
  EXPECT_EQ(CommandLine("x%éy", {}, TextEncoding::Utf8), "xy");
  // The same two bytes as the é above, but read in the default encoding: the % takes C3 and leaves
  // A9. The y also ends the hex escape; a hex digit in its place would become part of it.
  EXPECT_EQ(CommandLine("x%\xC3\xA9y", {}), "x\xA9y");
}

// The quoting of a line goes on in the next: the block is one script.
TEST(CommandLines, QuotingGoesOnFromLineToLine) {
  struct Case {
    const char* what;
    std::vector<std::string> lines;
    std::vector<std::string> expected;
  };
  // In a here-document's body quotes are plain characters, so the reference stands bare there and
  // is quoted again after the delimiter. In the row with "x\", the backslash joins the first "E"
  // to the line before, so that "E" ends nothing and the %1 after it is still body text.
  const std::vector<Case> cases = {
      {"a here-document that expands",
       {"cat <<EOF", "Hello %1", "EOF", "echo %1"},
       {"cat <<EOF", "Hello ${QIKPIK_1}", "EOF", "echo \"${QIKPIK_1}\""}},
      {"a here-document with a quoted delimiter: the reference is text",
       {"cat <<'EOF'", "it's %1", "EOF", "echo '%1'"},
       {"cat <<'EOF'", "it's ${QIKPIK_1}", "EOF", "echo ''\"${QIKPIK_1}\"''"}},
      {"<<- strips the tabs before the delimiter",
       {"cat <<-\"END\"", "\tEND ' %1", "\tEND", "echo %1"},
       {"cat <<-\"END\"", "\tEND ' ${QIKPIK_1}", "\tEND", "echo \"${QIKPIK_1}\""}},
      {"two here-documents of one line, in order",
       {"cat <<A; cat <<\\B", "a %1", "A", "b %1", "B", "x=%1"},
       {"cat <<A; cat <<\\B", "a ${QIKPIK_1}", "A", "b ${QIKPIK_1}", "B", "x=\"${QIKPIK_1}\""}},
      {"a body line joined to the next by its backslash",
       {"cat <<E", "x\\", "E", "%1", "E", "%1"},
       {"cat <<E", "x\\", "E", "${QIKPIK_1}", "E", "\"${QIKPIK_1}\""}},
      {"double quotes over two lines",
       {"echo \"a", "%1 b\" %1"},
       {"echo \"a", "${QIKPIK_1} b\" \"${QIKPIK_1}\""}},
      {"a single-quoted program over several lines",
       {"awk '{", "# a %1", "}' %1"},
       {"awk '{", "# a '\"${QIKPIK_1}\"'", "}' \"${QIKPIK_1}\""}},
      {"a line continued by its backslash", {"echo a \\", "%1"}, {"echo a \\", "\"${QIKPIK_1}\""}},
      {"a case pattern's ) does not end the $(",
       {"x=\"$(case a in a) echo %1;; esac) %1\""},
       {"x=\"$(case a in a) echo \"${QIKPIK_1}\";; esac) ${QIKPIK_1}\""}},
      {"a comment's quote opens nothing",
       {"echo x # don't", "echo '%1'"},
       {"echo x # don't", "echo ''\"${QIKPIK_1}\"''"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // One script takes all lines of a case, since the quoting state has to pass from one call to
    // the next; a new one per case starts clean.
    BatchScript script;
    for (const std::string& line : c.lines) AddCommandLine(script, line, Answers({"a"}));
    // Comparing the whole list also checks that each line added gives exactly one line of the
    // script.
    EXPECT_EQ(script.lines, c.expected);
  }
}

// Text made of harmless characters stays as it is; anything else goes into single quotes. A quote
// within closes them, stands escaped and opens them again, so it's becomes 'it'\''s'. Empty text
// needs '' or the word would disappear from the command, and ~/x is quoted so that the shell does
// not put the home directory in.
TEST(ShellWord, PlainOrSingleQuoted) {
  struct Case {
    std::string text, word;
  };
  for (const Case& c : std::vector<Case>{
           {"WORK.MDF", "WORK.MDF"},
           {"sub/dir-1_2.mdf", "sub/dir-1_2.mdf"},
           {"", "''"},
           {" ", "' '"},
           {"my menu.MDF", "'my menu.MDF'"},
           {"it's", "'it'\\''s'"},
           {"a*b", "'a*b'"},
           {"~/x", "'~/x'"},
           {"\x8E", "'\x8E'"},
       }) {
    EXPECT_EQ(ShellWord(c.text), c.word) << c.text;
  }
}

}  // namespace
