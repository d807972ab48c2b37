// %1 to %9 in the lines of a selection's block, and answers as shell words.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "format/encoding.h"
#include "runner/dialogs.h"
#include "runner/run_fixture.h"
#include "runner/shell_word.h"
#include "support/console_fixture.h"

namespace {

// Fills slots 1 to 9 with a single blank before the answers go in, so an unanswered slot reads as
// one blank while an empty answer reads as nothing. Answers go in from slot 1 up and nextSlot ends
// one past the last, so three answers leave it at 4. Give nine at most.
InputVariables Answers(const std::vector<std::string>& given) {
  InputVariables vars;
  // assign, not = U" ": gcc 12 warns wrongly (-Wrestrict).
  for (int slot = 1; slot <= 9; ++slot) vars.slots[slot].assign(1, U' ');
  for (std::size_t i = 0; i < given.size(); ++i) vars.slots[i + 1] = Chars(given[i]);
  vars.nextSlot = static_cast<int>(given.size()) + 1;
  return vars;
}

// The flag picks the function under test: SubstituteCommandParameters, which works on bytes and
// quotes each answer, or SubstituteParameters, which works on decoded characters and puts answers
// in as typed.
struct SubstituteCase {
  std::string line;
  std::vector<std::string> answers;
  bool forCommand;
  std::string expected;
};

TEST(SubstituteParameters, Rules) {
  // "%%" gives one "%", and a "%" before anything but 1 to 9 goes together with the character
  // after it: "a%0b%xc% d%" loses "%0", "%x", "% " and the last "%", leaving "abcd". Text put in
  // is not scanned again, so an answer of "%2" stays "%2".
  const std::vector<SubstituteCase> cases = {
      {"COPY %1 %2", {"A:", "B:"}, false, "COPY A: B:"},
      {"COPY %1 %2", {"A:", "B:"}, true, "COPY A: B:"},
      {"ECHO [%3]", {}, false, "ECHO [ ]"},
      {"ECHO [%3]", {}, true, "ECHO [' ']"},
      {"ECHO [%1]", {""}, false, "ECHO []"},
      {"ECHO [%1]", {""}, true, "ECHO []"},
      {"%1%1-%1", {"ab"}, false, "abab-ab"},
      {"ECHO %1 %2", {"%2", "x"}, false, "ECHO %2 x"},
      {"ECHO %1", {"%2%"}, true, "ECHO %2%"},
      {"100%% sure", {}, false, "100% sure"},
      {"%%1", {"no"}, false, "%1"},
      {"a%0b%xc% d%", {}, false, "abcd"},
      {"%", {}, false, ""},
      {"%9", {"1", "2", "3", "4", "5", "6", "7", "8", "nine"}, false, "nine"},
      {"", {}, true, ""},
      // Answers in commands: one shell word each, never more.
      {"ls %1", {"my file"}, true, "ls 'my file'"},
      {"ls %1", {"it's"}, true, "ls 'it'\\''s'"},
      {"ls %1", {"x; rm -rf ~"}, true, "ls 'x; rm -rf ~'"},
      {"ls %1", {"$(reboot)"}, true, "ls '$(reboot)'"},
      {"ls %1", {"a_b.c/d:e,f+g=h@i%j-k"}, true, "ls a_b.c/d:e,f+g=h@i%j-k"},
      // Messages, choice lists and file names take the answer as typed.
      {"ls %1", {"x; rm -rf ~"}, false, "ls x; rm -rf ~"},
  };
  for (const SubstituteCase& c : cases) {
    SCOPED_TRACE("line \"" + c.line + "\" for command " + (c.forCommand ? "yes" : "no"));
    if (c.forCommand) {
      std::string line = c.line;
      SubstituteCommandParameters(line, Answers(c.answers));
      EXPECT_EQ(line, c.expected);
    } else {
      std::u32string line = Chars(c.line);
      SubstituteParameters(line, Answers(c.answers));
      EXPECT_EQ(line, Chars(c.expected));
    }
  }
}

// The limit counts the line after replacement: 200 dashes leave room for 55 of the 180 letters.
TEST(SubstituteParameters, TheLineStopsAt255) {
  const std::string answer(60, 'a');
  std::u32string line = std::u32string(200, U'-') + U"%1%1%1";
  SubstituteParameters(line, Answers({answer}));
  EXPECT_EQ(line, std::u32string(200, U'-') + std::u32string(55, U'a'));

  // A reference pushed beyond the limit is dropped, not replaced.
  line = std::u32string(240, U'-') + U"%1 %2";
  // 240 dashes, 14 letters and the blank make exactly 255, so nothing is left for the second
  // answer.
  SubstituteParameters(line, Answers({std::string(14, 'a'), "b"}));
  EXPECT_EQ(line, std::u32string(240, U'-') + std::u32string(14, U'a') + U" ");
}

TEST(SubstituteParameters, AQuotedAnswerCutByTheLimitStaysOneClosedWord) {
  std::string line = std::string(245, '-') + " %1";
  // 245 dashes and a blank leave nine bytes. 'x y' takes five and the answer's own quote, written
  // as \' and a reopened, closed pair, takes four; the z would be a tenth.
  SubstituteCommandParameters(line, Answers({"x y'z and more"}));
  EXPECT_EQ(line.size(), 255u);
  EXPECT_EQ(line, std::string(245, '-') + " 'x y'\\'''");
  // No room for even one quoted character: the word is left out.
  line = std::string(252, '-') + " %1";
  // 252 dashes and a blank leave two bytes, and one character between quotes needs three.
  SubstituteCommandParameters(line, Answers({"a b"}));
  EXPECT_EQ(line, std::string(252, '-') + " ");
}

TEST(SubstituteParameters, ACommandLineNeverSplitsACharacter) {
  ScopedLocale utf8("C.UTF-8");
  // The cases count "é" as one character of two bytes, which holds only in a UTF-8 locale, so the
  // test stops here if the system lacks it.
  ASSERT_TRUE(utf8.ok);
  struct Case {
    const char* what;
    std::string line;
    std::string answer;  // UTF-8
    std::string expected;
    // The cases named for code page 437 leave this default, under which each byte of the line is a
    // character of its own.
    TextEncoding lineEncoding = TextEncoding::Ascii;
  };
  // With the one character that follows the dashes, these leave four and three bytes. A quoted "é"
  // needs four, so it fits after 250 dashes and is dropped whole after 251.
  const std::string d250(250, '-'), d251(251, '-');
  const Case cases[] = {
      {"a word: 'é' needs four bytes, three are left", d251 + " %1", "é", d251 + " "},
      {"a word: 'é' in the four that are left", d250 + " %1", "éé", d250 + " '\xC3\xA9'"},
      {"inside the line's single quotes", d250 + "'%1'", "aéé", d250 + "'a\xC3\xA9'"},
      {"inside the line's double quotes", d250 + "\"%1\"", "aéé", d250 + "\"a\xC3\xA9\""},
      {"after the line's backslash", d251 + "\\%1", "éé", d251 + "\\\xC3\xA9"},
      {"the line's own character after an answer, in a UTF-8 file", d250 + " %1é", "abc",
       d250 + " abc", TextEncoding::Utf8},
      {"the same bytes of a code page 437 file are each a character", d250 + " %1\xC3\xA9", "abc",
       d250 + " abc\xC3"},
      {"a \"%\" takes the whole UTF-8 character after it", "x%éy", "", "xy", TextEncoding::Utf8},
      {"in a code page 437 file the one byte after it", "x%\xC3\xA9y", "", "x\xA9y"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string line = c.line;
    SubstituteCommandParameters(line, Answers({c.answer}), c.lineEncoding);
    EXPECT_EQ(line, c.expected);
    EXPECT_LE(line.size(), 255u);
  }
}

// A quote inside a word closes the quoting, stands as \' and opens it again, so "it's" becomes
// 'it'\''s'. An empty text still gives a word, the pair '', unlike an empty answer in a command
// line.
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
           {"''", "''\\'''\\'''"},
           {"a*b", "'a*b'"},
           {"~/x", "'~/x'"},
           {"tab\there", "'tab\there'"},
           {"\x8E", "'\x8E'"},
       }) {
    EXPECT_EQ(ShellWord(c.text), c.word) << c.text;
  }
}

// The room counts the quotes too: 'ab c' fills six bytes exactly. With four, 'ab ' would need
// five, so the word shrinks to the plain ab. A lone quote needs all six bytes of its escaped form,
// and with five the result is empty.
TEST(ShellWord, WithinARoom) {
  EXPECT_EQ(ShellWordWithin("abcdef", 3), "abc");
  EXPECT_EQ(ShellWordWithin("ab cd", 10), "'ab cd'");
  EXPECT_EQ(ShellWordWithin("ab cd", 6), "'ab c'");
  EXPECT_EQ(ShellWordWithin("ab cd", 4), "ab") << "a plain start needs no quotes";
  EXPECT_EQ(ShellWordWithin(" b", 2), "");
  EXPECT_EQ(ShellWordWithin("'", 5), "");
  EXPECT_EQ(ShellWordWithin("'", 6), "''\\'''");
}

}  // namespace
