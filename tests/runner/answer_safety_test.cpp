// Answers reach the batch file as data: each one that a command line refers
// to is assigned once at the top, in single quotes, and the lines refer to
// its variable. The batch's bytes for typed and chosen answers and for names
// built from answers, what sh makes of them, and the selections that refuse
// to run.
#include <gtest/gtest.h>
#include <stdio.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "console/screen_dump.h"
#include "format/commands/batch_script.h"
#include "runner/execute.h"
#include "runner/run_fixture.h"
#include "support/console_fixture.h"

namespace {

// The batch file's commands without the MENU line and the CRs, run by
// `shell` in the current directory: what they print.
std::string RunBatchWith(const char* shell) {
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
  FILE* pipe = ::popen((std::string(shell) + " ./commands.sh 2>&1").c_str(), "r");
  if (pipe == nullptr) return "<popen failed>";
  char buffer[256];
  std::size_t got;
  while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, got);
  ::pclose(pipe);
  return output;
}

std::string RunBatchWithSh() {
  return RunBatchWith("/bin/sh");
}

// Runs the one selection of `mdf` with `typed` at its Get Input lines.
struct Typed {
  explicit Typed(const std::string& mdf) : r(mdf) {}
  int Run(const std::vector<std::string>& answers) {
    r.h.backend.PushKey(ascii::kEnter);
    for (const std::string& a : answers) r.h.backend.PushText(a + "\r");
    return r.Run();
  }
  MenuRun r;
};

TEST(AnswerSafety, TheBatchHoldsEachAnswerOnceAtTheTop) {
  struct Case {
    std::string answer, batch;
  };
  const std::string lines =
      "ls \"${QIKPIK_1}\"\r\necho \"<${QIKPIK_1}>\" '<'\"${QIKPIK_1}\"'>'\r\nMENU T.MDF\r\n";
  for (const Case& c : std::vector<Case>{
           {"x; rm -rf ~", "QIKPIK_1='x; rm -rf ~'\r\n" + lines},
           {"$(id)", "QIKPIK_1='$(id)'\r\n" + lines},
           {"it's", "QIKPIK_1='it'\\''s'\r\n" + lines},
           {"A:", "QIKPIK_1='A:'\r\n" + lines},
           {"", "QIKPIK_1=''\r\n" + lines},
       }) {
    Typed t(DosLines({"%T", "*A", "<", "+ls %1", "+echo \"<%1>\" '<%1>'", "#"}));
    ASSERT_EQ(t.Run({c.answer}), 0);
    EXPECT_EQ(MenuRun::Batch(), c.batch) << c.answer;
  }
}

// Answers no command line refers to are not written; a reference before its
// answer is one blank, as it always was.
TEST(AnswerSafety, OnlyTheAnswersTheLinesReferToAreWritten) {
  Typed t(DosLines({"%T", "*A", "+echo [%1]", "<", "<", "<", "+echo [%3] [%1]", "#"}));
  ASSERT_EQ(t.Run({"a", "b", "c"}), 0);
  EXPECT_EQ(MenuRun::Batch(),
            "QIKPIK_1='a'\r\nQIKPIK_3='c'\r\necho [' ']\r\n"
            "echo [\"${QIKPIK_3}\"] [\"${QIKPIK_1}\"]\r\nMENU T.MDF\r\n");
  EXPECT_EQ(RunBatchWithSh(), "[ ]\n[c] [a]\n");
}

TEST(AnswerSafety, AChoiceGoesTheSameWay) {
  MenuRun r(DosLines({"%T", "*A", "<safe, $(touch PWNED) x", "+printf '[%%s]\\n' %1", "#"}));
  r.h.backend.PushKey(ascii::kEnter);
  r.h.backend.PushKey(' ');
  r.h.backend.PushKey(ascii::kEnter);
  ASSERT_EQ(r.Run(), 0);
  EXPECT_EQ(MenuRun::Batch(),
            "QIKPIK_1='$(touch PWNED) x'\r\nprintf '[%s]\\n' \"${QIKPIK_1}\"\r\nMENU T.MDF\r\n");
  EXPECT_EQ(RunBatchWithSh(), "[$(touch PWNED) x]\n");
  EXPECT_FALSE(std::filesystem::exists("PWNED"));
}

// A choice list is built from the answer as typed, so the pick is the typed
// text, and the command gets it as that.
TEST(AnswerSafety, ChoiceListsTakeAnswersAsTyped) {
  Typed t(DosLines({"%T", "*A", "<", "<%1,other", "+printf '[%%s]\\n' %2", "#"}));
  t.r.h.backend.PushKey(ascii::kEnter);
  t.r.h.backend.PushText("it's a b\r");
  t.r.h.backend.PushKey(ascii::kEnter);
  ASSERT_EQ(t.r.Run(), 0);
  EXPECT_EQ(RunBatchWithSh(), "[it's a b]\n");
}

// The "pause" that an Exec/Pause line adds is a line of the script too: here
// it ends the here-document, and the line after it is a command again.
TEST(AnswerSafety, ThePauseLineIsPartOfTheScript) {
  Typed t(DosLines({"%T", "*A", "<", "=cat <<pause", "+printf '[%%s]' %1", "#"}));
  ASSERT_EQ(t.Run({"a b"}), 0);
  EXPECT_EQ(MenuRun::Batch(),
            "QIKPIK_1='a b'\r\ncat <<pause\r\npause\r\nprintf '[%s]' \"${QIKPIK_1}\"\r\n"
            "MENU T.MDF\r\n");
}

TEST(AnswerSafety, LoadMdfTakesTheNameAsTyped) {
  MenuRun r(DosLines({"%T", "*A", "<", "@%1"}));
  MenuRun::WriteFile("it's menu.MDF", DosLines({"%Other", "*B", "+echo b", "#"}));
  r.h.backend.PushKey(ascii::kEnter);
  r.h.backend.PushText("it's menu\r");
  r.h.backend.PushKey(ascii::kEnter);  // B on the other file's screen 1
  ASSERT_EQ(r.Run(), 0);
  EXPECT_EQ(MenuRun::Batch(),
            "QIKPIK_MENU='it'\\''s menu.MDF'\r\necho b\r\nMENU \"${QIKPIK_MENU}\"\r\n");
}

// A name cut at 255 characters would be another file, or none.
TEST(AnswerSafety, ANameBuiltFromAnswersIsNeverCut) {
  const std::string a(60, 'a'), b(60, 'b'), c(60, 'c'), d(60, 'd'), e(60, 'e');
  const std::string dir = a + "/" + b + "/" + c + "/" + d;
  MenuRun r(DosLines({"%T", "*A", "<", "<", "<", "<", "<", "@%1/%2/%3/%4/%5"}));
  std::filesystem::create_directories(dir);
  MenuRun::WriteFile(dir + "/" + e + ".MDF", DosLines({"%Deep Down", "*B", "+echo b", "#"}));
  r.Start();
  r.h.backend.PushText(a + "\r" + b + "\r" + c + "\r" + d + "\r" + e + "\r");
  r.runner.model.currentSelection = 1;
  ExecuteSelection(r.runner);
  EXPECT_EQ(r.runner.model.fileName, dir + "/" + e + ".MDF");
  EXPECT_NE(r.h.Dump().find("Deep Down"), std::string::npos) << r.h.Dump();
}

// What the terminal sends for é and € arrives as characters and is assigned
// as the locale's bytes, which is what sh hands the command.
TEST(AnswerSafety, ATypedAccentReachesTheCommandAsItsUtf8Bytes) {
  ScopedLocale utf8("C.UTF-8");
  ASSERT_TRUE(utf8.ok);
  MenuRun r(
      DosLines({"%T", "*A", "<", "+printf '[%%s]\\n' %1", "+printf %%s %1 | od -An -tx1", "#"}));
  r.h.backend.PushKey(ascii::kEnter);
  r.h.backend.PushText(U"é€\r");
  ASSERT_EQ(r.Run(), 0);
  EXPECT_EQ(RunBatchWithSh(), "[\xC3\xA9\xE2\x82\xAC]\n c3 a9 e2 82 ac\n") << MenuRun::Batch();
}

// Executes the started runner's selection 1 with `answers` typed; -1 when
// it came back to the menu.
int ExecuteWith(MenuRun& r, const std::vector<std::string>& answers) {
  for (const std::string& a : answers) r.h.backend.PushText(a + "\r");
  r.runner.model.currentSelection = 1;
  try {
    ExecuteSelection(r.runner);
  } catch (const ProgramExit& e) {
    return e.code;
  }
  return -1;
}

// A refused selection runs nothing: the batch stays, the screen is as it
// was but for the description row, which says why.
void ExpectRefused(MenuRun& r, const std::vector<std::string>& answers, const std::string& why) {
  MenuRun::WriteFile("{TEMP}.BAT", "old\r\n");
  r.Start();
  const ScreenBuffer before = r.h.Screen();
  EXPECT_EQ(ExecuteWith(r, answers), -1);
  EXPECT_EQ(MenuRun::Batch(), "old\r\n");
  EXPECT_EQ(DescriptionRow(r), why);
  for (int row = 1; row <= kScreenRows; ++row) {
    if (row == 21) continue;
    EXPECT_EQ(RowText(r.h.Screen(), row), RowText(before, row)) << "row " << row;
  }
  EXPECT_TRUE(IsSelectionArea(r.h.con));
}

// 78 references of 13 bytes each and six bytes of the line's own make 1020.
TEST(AnswerSafety, ABatchLineOfMoreThan1020BytesRefusesTheSelection) {
  const std::string references = Repeated("%1", 78);
  {
    MenuRun r(DosLines({"%T", "*A", "<", ("+echo x" + references).c_str(), "#"}));
    r.Start();
    ASSERT_EQ(ExecuteWith(r, {"a"}), 0);
    const std::string line = "echo x" + Repeated("\"${QIKPIK_1}\"", 78);
    ASSERT_EQ(line.size(), 1020u);
    EXPECT_EQ(MenuRun::Batch(), "QIKPIK_1='a'\r\n" + line + "\r\nMENU T.MDF\r\n");
  }
  MenuRun r(DosLines({"%T", "*A", "<", ("+echo xx" + references).c_str(), "#"}));
  ExpectRefused(r, {"a"}, "A command line is too long with these answers: nothing was run");
}

// bash evaluates a name in arithmetic as an expression, and its subscript
// runs commands: there an answer must be a number.
TEST(AnswerSafety, AnAnswerThatArithmeticEvaluatesMustBeANumber) {
  const char* line = "+echo $((%1 * 2))";
  {
    MenuRun r(DosLines({"%T", "*A", "<", line, "#"}));
    r.Start();
    ASSERT_EQ(ExecuteWith(r, {"21"}), 0);
    EXPECT_EQ(RunBatchWith("/bin/bash"), "42\n");
  }
  const std::string hostile = "a[$(touch PWNED)]";
  {
    MenuRun r(DosLines({"%T", "*A", "<", line, "#"}));
    ExpectRefused(r, {hostile}, "An answer is not a number where one is needed: nothing was run");
  }
  // The fault is real: the batch that would have run makes the file.
  MenuRun r("");
  MenuRun::WriteFile("{TEMP}.BAT", "QIKPIK_1='" + hostile + "'\r\necho $((${QIKPIK_1} * 2))\r\n");
  RunBatchWith("/bin/bash");
  EXPECT_TRUE(std::filesystem::exists("PWNED"));
}

}  // namespace
