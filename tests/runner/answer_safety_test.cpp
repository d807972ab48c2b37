// Answers reach the batch file as one inert word: sh, running the batch file
// as the menu script does, sees each answer exactly as it was typed, wherever
// the menu's line puts it.
#include <gtest/gtest.h>
#include <stdio.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "runner/dialogs.h"
#include "runner/run_fixture.h"
#include "support/console_fixture.h"

namespace {

// The batch file's commands without the MENU line and the CRs, run by sh in
// the current directory: what they print.
std::string RunBatchWithSh() {
  std::string script;
  std::string batch = MenuRun::Batch();
  std::size_t start = 0;
  while (start < batch.size()) {
    std::size_t end = batch.find("\r\n", start);
    if (end == std::string::npos) end = batch.size();
    const std::string line = batch.substr(start, end - start);
    if (line.rfind("MENU ", 0) != 0) script += line + "\n";
    start = end + 2;
  }
  MenuRun::WriteFile("commands.sh", script);
  std::string output;
  FILE* pipe = ::popen("/bin/sh ./commands.sh 2>&1", "r");
  if (pipe == nullptr) return "<popen failed>";
  char buffer[256];
  std::size_t got;
  while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, got);
  ::pclose(pipe);
  return output;
}

// Canaries only: a failure here must not be able to do harm.
const std::vector<std::string> kAnswers = {
    "x; touch PWNED",      "$(touch PWNED)",        "`touch PWNED`",
    "it's; touch PWNED",   "a\"b $(touch PWNED) c", "'; touch PWNED; '",
    "\"; touch PWNED; \"", "x && touch PWNED || y", "~ * ? [a] $HOME",
    "back\\slash \\",      "two  blanks ",          "-n",
    "plain_word",
};

struct Template {
  const char* line;    // the command, %1 where the answer goes
  std::string before;  // what sh prints around the answer
  std::string after;
  int times = 1;  // how often the answer is printed
};

const std::vector<Template> kTemplates = {
    {"printf '[%%s]\\n' %1", "[", "]\n"},
    {"printf '[%%s]\\n' \"%1\"", "[", "]\n"},
    {"printf '[%%s]\\n' '%1'", "[", "]\n"},
    {"printf '[%%s]\\n' pre%1post", "[pre", "post]\n"},
    {"printf '[%%s]\\n' \"pre %1 post\"", "[pre ", " post]\n"},
    {"printf '[%%s]\\n' 'pre %1 post'", "[pre ", " post]\n"},
    {"printf '[%%s]\\n' \\%1", "[", "]\n"},
    {"printf '[%%s]\\n' %1%1", "[", "]\n", 2},
    // The backslash takes the answer's first character; the quotes after it
    // are the line's own again.
    {"printf '[%%s]\\n' \\%1'%1'", "[", "]\n", 2},
    {"printf '[%%s]\\n' \\%1\"%1\"", "[", "]\n", 2},
    // A command substitution starts afresh, even inside double quotes.
    {"printf '[%%s]\\n' \"$(printf %%s %1)\"", "[", "]\n"},
    {"printf '[%%s]\\n' \"`printf %%s %1`\"", "[", "]\n"},
    {"printf '[%%s]\\n' \"$(printf %%s \"(%1)\")\"", "[(", ")]\n"},
    {"printf '[%%s]\\n' \"$((1))$(printf %%s %1)\"", "[1", "]\n"},
    {"printf '[%%s]\\n' \"`printf %%s \"%1\"`x\"", "[", "x]\n"},
    {"x=; printf '[%%s]\\n' \"${x:-%1}\"", "[", "]\n"},
    {"x=; printf '[%%s]\\n' ${x:-\"%1\"}", "[", "]\n"},
    // After the line's own $ the answer is no parameter's name; some shells
    // would read '...' there as $'...', with escapes.
    {"printf '[%%s]\\n' \"x$%1\"", "[x$", "]\n"},
    {"printf '[%%s]\\n' x$%1", "[x$", "]\n"},
};

TEST(AnswerSafety, ShSeesTypedAnswersAsOneWord) {
  for (const Template& t : kTemplates) {
    for (const std::string& answer : kAnswers) {
      SCOPED_TRACE(std::string("line ") + t.line + " answer " + answer);
      MenuRun r(DosLines({"%T", "*A", "<", (std::string("+") + t.line).c_str(), "#"}));
      r.h.backend.PushKey(13);
      r.h.backend.PushText(answer + "\r");
      ASSERT_EQ(r.Run(), 0);
      std::string shown;
      for (int i = 0; i < t.times; ++i) shown += answer;
      EXPECT_EQ(RunBatchWithSh(), t.before + shown + t.after) << MenuRun::Batch();
      EXPECT_FALSE(std::filesystem::exists("PWNED")) << MenuRun::Batch();
    }
  }
}

TEST(AnswerSafety, AChoiceGoesTheSameWay) {
  MenuRun r(DosLines({"%T", "*A", "<safe, $(touch PWNED) x", "+printf '[%%s]\\n' %1", "#"}));
  r.h.backend.PushKey(13);
  r.h.backend.PushKey(' ');
  r.h.backend.PushKey(13);
  ASSERT_EQ(r.Run(), 0);
  EXPECT_EQ(MenuRun::Batch(), "printf '[%s]\\n' '$(touch PWNED) x'\r\nMENU T.MDF\r\n");
  EXPECT_EQ(RunBatchWithSh(), "[$(touch PWNED) x]\n");
  EXPECT_FALSE(std::filesystem::exists("PWNED"));
}

TEST(AnswerSafety, TheBatchHoldsOneQuotedWord) {
  struct Case {
    std::string answer, line;
  };
  for (const Case& c : std::vector<Case>{
           {"x; rm -rf ~", "ls 'x; rm -rf ~'"},
           {"$(id)", "ls '$(id)'"},
           {"it's", "ls 'it'\\''s'"},
           {"A:", "ls A:"},
       }) {
    MenuRun r(DosLines({"%T", "*A", "<", "+ls %1", "#"}));
    r.h.backend.PushKey(13);
    r.h.backend.PushText(c.answer + "\r");
    ASSERT_EQ(r.Run(), 0);
    EXPECT_EQ(MenuRun::Batch(), c.line + "\r\nMENU T.MDF\r\n") << c.answer;
  }
}

// A choice list is built from the answer as typed, so the pick is the typed
// text, quoted once when it goes into the command.
TEST(AnswerSafety, ChoiceListsTakeAnswersAsTyped) {
  MenuRun r(DosLines({"%T", "*A", "<", "<%1,other", "+printf '[%%s]\\n' %2", "#"}));
  r.h.backend.PushKey(13);
  r.h.backend.PushText("it's a b\r");
  r.h.backend.PushKey(13);
  ASSERT_EQ(r.Run(), 0);
  EXPECT_EQ(RunBatchWithSh(), "[it's a b]\n");
}

TEST(AnswerSafety, LoadMdfTakesTheNameAsTyped) {
  MenuRun r(DosLines({"%T", "*A", "<", "@%1"}));
  MenuRun::WriteFile("it's menu.MDF", DosLines({"%Other", "*B", "+echo b", "#"}));
  r.h.backend.PushKey(13);
  r.h.backend.PushText("it's menu\r");
  r.h.backend.PushKey(13);  // B on the other file's screen 1
  ASSERT_EQ(r.Run(), 0);
  EXPECT_EQ(MenuRun::Batch(), "echo b\r\nMENU 'it'\\''s menu.MDF'\r\n");
}

// What the terminal sends for é and € arrives as characters and goes into
// the command as the locale's bytes, which is what sh hands the command.
TEST(AnswerSafety, ATypedAccentReachesTheCommandAsItsUtf8Bytes) {
  ScopedLocale utf8("C.UTF-8");
  ASSERT_TRUE(utf8.ok);
  MenuRun r(
      DosLines({"%T", "*A", "<", "+printf '[%%s]\\n' %1", "+printf %%s %1 | od -An -tx1", "#"}));
  r.h.backend.PushKey(13);
  r.h.backend.PushText(U"é€\r");
  ASSERT_EQ(r.Run(), 0);
  EXPECT_EQ(RunBatchWithSh(), "[\xC3\xA9\xE2\x82\xAC]\n c3 a9 e2 82 ac\n") << MenuRun::Batch();
}

// Where the menu's own line quotes, the answer is written for that place.
TEST(AnswerSafety, TheWordFitsTheQuotingOfTheLine) {
  struct Case {
    std::string line, answer, result;
  };
  for (const Case& c : std::vector<Case>{
           {"cp \"%1\" x", "a b", "cp \"a b\" x"},
           {"cp \"%1\" x", "A:", "cp \"A:\" x"},
           {"cp '%1' x", "it's", "cp 'it'\\''s' x"},
           {"cp '%1' x", "$(id)", "cp '$(id)' x"},
           {"cp \\%1 x", "$(id)", "cp \\$'(id)' x"},
           {"cp \"a\\\"%1\" x", "$y z", "cp \"a\\\"\\$y z\" x"},
           {"cp 'it''%1'", "a b", "cp 'it''a b'"},
           {"cp \"%1\" x", "", "cp \"\" x"},
           {"cp \\%1'%1'", "$(id)", "cp \\$'(id)''$(id)'"},
           {"echo \"$(ls %1)\"", "a b", "echo \"$(ls 'a b')\""},
           {"echo \"$((1+1)) %1\"", "$(id)", "echo \"$((1+1)) \\$(id)\""},
           {"echo \"`ls %1`\"", "a b", "echo \"`ls 'a b'`\""},
           {"echo `ls %1`", "it's", "echo `ls 'it'\\\\''s'`"},
           {"echo \"${x:-%1}\"", "$(id)", "echo \"${x:-\\$(id)}\""},
           {"echo $%1", "(id)", "echo $\"\"'(id)'"},
           {"echo \"$%1\"", "(id)", "echo \"$\"\"(id)\""},
           // After the line's $ a name or a special parameter's character is
           // kept from it; characters that leave a $ alone go in as before.
           {"echo $%1", "HOME", "echo $\\HOME"},
           {"echo $%1", "-n", "echo $\\-n"},
           {"echo \"$%1\"", "HOME", "echo \"$\"\"HOME\""},
           {"echo $%1", ".x", "echo $.x"},
           {"echo \"$%1\"", "/x", "echo \"$/x\""},
           // A } ends a ${...} opened within the line's "...", and only there.
           {"echo \"${x:-%1}\"", "a}b", "echo \"${x:-a\\}b}\""},
           {"echo \"${x}%1\"", "a}b", "echo \"${x}a}b\""},
           {"echo \"}%1\"", "a}b", "echo \"}a}b\""},
           {"echo ${x:-%1}", "a}b", "echo ${x:-'a}b'}"},
           // Backslashes of the line inside `...`: only a plain answer goes in.
           {"echo \"`ls \\\"%1\\\"`\"", "a b", "echo \"`ls \\\"\\\"`\""},
           {"echo \"`ls \\\"%1\\\"`\"", "A:", "echo \"`ls \\\"A:\\\"`\""},
           {"cp \"\\%1\"%1", "$(id)", "cp \"\\$(id)\"'$(id)'"},
       }) {
    InputVariables vars;
    vars.slots[1] = Chars(c.answer);
    std::string line = c.line;
    SubstituteCommandParameters(line, vars);
    EXPECT_EQ(line, c.result) << c.line << " with " << c.answer;
  }
}

TEST(AnswerSafety, ACutInsideTheLinesQuotesLeavesTheWordClosed) {
  InputVariables vars;
  vars.slots[1] = U"abc$d";
  std::string line = std::string(250, '-') + "\"%1\"";
  SubstituteCommandParameters(line, vars);
  // No room for "\\$": the cut comes before it, never between the two.
  EXPECT_EQ(line, std::string(250, '-') + "\"abc\"");
  line = std::string(250, '-') + "'%1'";
  vars.slots[1] = U"x'y";
  SubstituteCommandParameters(line, vars);
  EXPECT_EQ(line, std::string(250, '-') + "'x'") << "the line's own closing quote stays";
  // After the line's $ the backslash goes in only with the character it keeps.
  vars.slots[1] = U"HOME";
  line = std::string(252, '-') + "$%1";
  SubstituteCommandParameters(line, vars);
  EXPECT_EQ(line, std::string(252, '-') + "$\\H");
  line = std::string(253, '-') + "$%1";
  SubstituteCommandParameters(line, vars);
  EXPECT_EQ(line, std::string(253, '-') + "$");
}

}  // namespace
