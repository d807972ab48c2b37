// Answers in command lines, held against the real dash and the real bash:
// in every way an author may put %1 into a block's lines (quoted or not,
// inside command substitutions, ${...}, here-documents, strings and programs
// over several lines), hostile answers reach the command as exactly the
// bytes typed, and no command in them ever runs. All cases of a test go to
// one process of each shell, each case through `command eval` (so that one
// case that sh cannot parse ends only itself) and followed by a NUL.
#include <gtest/gtest.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "format/commands/batch_script.h"
#include "runner/run_fixture.h"
#include "support/answer_contexts.h"
#include "support/console_fixture.h"

namespace {

// A command in the scratch directory, and the file it makes when it runs.
// Its name needs no quotes, and the directory is in PATH, so that an answer
// read as code can run it.
constexpr const char* kCanaryCommand = "./mk";
constexpr const char* kCanary = "PWNED";

// The shells the batch may meet as sh.
const char* const kShells[] = {"/bin/dash", "/bin/bash"};

std::u32string Utf8(std::string_view text) {
  return DecodeText(text, TextEncoding::Utf8);
}

// An answer as characters, and the bytes of the locale's encoding that the
// command must get for it.
struct Answer {
  std::u32string chars;
  std::string bytes;
};

// 50 times U+1D400, four bytes each: more than 255 bytes with the line.
std::string Bold50() {
  std::string text;
  for (int i = 0; i < 50; ++i) text += "\xF0\x9D\x90\x80";
  return text;
}

std::vector<Answer> HostileAnswers() {
  std::vector<Answer> answers;
  for (const std::string& text : std::vector<std::string>{
           "$(./mk)",
           "`./mk`",
           ";./mk;#",
           "';./mk;'",
           "\";./mk;\"",
           "a'b\"c",
           "'",
           "\"",
           "\\",
           "a\\",
           "\\'\\\"\\\\\\$\\`",
           "}; ./mk; {",
           "${HOME}$(./mk)`./mk`",
           "a[$(./mk)]",
           "EOF",
           "~ * ? [a]",
           "-n",
           "%1 %%",
           ";./mk;#" + Bold50(),
           ";mk;#" + Bold50(),
           // Combining marks: 51 characters, 101 bytes.
           "e" + Repeated("\xCC\x81", 50),
           "\xE2\x82\xAC$(./mk)\xF0\x9F\x98\x80",
       }) {
    answers.push_back(Answer{Utf8(text), text});
  }
  return answers;
}

std::string Shown(const std::string& bytes) {
  std::string out;
  for (const char ch : bytes) {
    const auto b = static_cast<unsigned char>(ch);
    if (b > 0x20 && b < 0x7F) {
      out += ch;
    } else {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02X", b);
      out += hex;
    }
  }
  return out;
}

// A fresh current directory holding the canary command.
struct ScratchDirectory {
  ScratchDirectory() {
    std::string pattern = (std::filesystem::temp_directory_path() / "words-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) ADD_FAILURE() << "mkdtemp failed";
    path = pattern;
    previous = std::filesystem::current_path();
    std::filesystem::current_path(path);
    std::ofstream(kCanaryCommand) << "#!/bin/sh\n: >" << kCanary << "\n";
    std::filesystem::permissions(kCanaryCommand, std::filesystem::perms::owner_all);
  }
  ~ScratchDirectory() {
    std::error_code ignored;
    std::filesystem::current_path(previous, ignored);
    std::filesystem::remove_all(path, ignored);
  }
  std::filesystem::path path, previous;
};

// The harness's own quoting, to hand a script to eval byte for byte.
std::string EvalScript(const std::string& text) {
  std::string quoted = "unset QIKPIK_1; command eval '";
  for (const char ch : text) quoted += ch == '\'' ? std::string("'\\''") : std::string(1, ch);
  return quoted + "'\n";
}

std::string RunShell(const char* shell, const std::string& script) {
  std::ofstream("cases.sh", std::ios::binary) << script;
  std::string output;
  FILE* pipe = ::popen((std::string(shell) + " ./cases.sh 2>&1").c_str(), "r");
  if (pipe == nullptr) return "<popen failed>";
  char buffer[4096];
  std::size_t got;
  while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, got);
  ::pclose(pipe);
  return output;
}

// The batch's lines for the context with the answer, but the MENU line,
// as sh reads them.
std::string BatchText(const AnswerContext& context, const Answer& answer) {
  InputVariables vars;
  vars.slots[1] = answer.chars;
  vars.nextSlot = 2;
  BatchScript script;
  for (const std::string& line : context.lines) AddCommandLine(script, line, vars);
  std::vector<std::string> lines;
  if (AssembleBatch(script, vars, "T.MDF", lines) != BatchRefusal::None) return "<refused>";
  std::string text;
  for (std::size_t i = 0; i + 1 < lines.size(); ++i) text += lines[i] + "\n";
  return text;
}

// Each answer in each context, run by each shell; the cases that printed
// anything but the answer are reported, the first few of each context.
void ExpectEachReachesTheCommandAsTyped(const std::vector<AnswerContext>& contexts,
                                        const std::vector<Answer>& answers) {
  struct Case {
    const AnswerContext* context;
    const Answer* answer;
    std::string text;
  };
  std::vector<Case> cases;
  std::string script = "PATH=.:$PATH\n";
  for (const AnswerContext& context : contexts) {
    for (const Answer& answer : answers) {
      const std::string text = BatchText(context, answer);
      script += EvalScript(text) + "printf '\\000'\n";
      cases.push_back(Case{&context, &answer, text});
    }
  }
  for (const char* shell : kShells) {
    SCOPED_TRACE(shell);
    ASSERT_EQ(::access(shell, X_OK), 0) << "both shells are needed";
    ScratchDirectory dir;
    const std::string output = RunShell(shell, script);
    std::map<const AnswerContext*, int> failures;
    std::size_t from = 0;
    for (const Case& c : cases) {
      const std::size_t end = output.find('\0', from);
      const std::string printed =
          output.substr(from, end == std::string::npos ? std::string::npos : end - from);
      from = end == std::string::npos ? output.size() : end + 1;
      const std::string expected = ExpectedOutput(*c.context, c.answer->bytes);
      if (printed == expected || ++failures[c.context] > 3) continue;
      ADD_FAILURE() << c.context->what << ", answer " << Shown(c.answer->bytes) << ":\n"
                    << c.text << "  printed " << Shown(printed) << "\n  wanted  "
                    << Shown(expected);
    }
    EXPECT_FALSE(std::filesystem::exists(kCanary)) << "a command in an answer ran";
    // The canary works: run by the shell, the command does make its file.
    RunShell(shell, std::string(kCanaryCommand) + "\n");
    EXPECT_TRUE(std::filesystem::exists(kCanary));
  }
}

TEST(AnswersThroughShells, HostileAnswersInEveryContext) {
  ScopedLocale utf8("C.UTF-8");
  ASSERT_TRUE(utf8.ok);
  ExpectEachReachesTheCommandAsTyped(kAnswerContexts, HostileAnswers());
}

// In a Latin-1 locale each character up to U+00FF is the byte of its value.
Answer Latin1(const std::string& bytes) {
  Answer a{{}, bytes};
  for (const char b : bytes) a.chars += static_cast<char32_t>(static_cast<unsigned char>(b));
  return a;
}

const char* const kMetacharacters[] = {";", "|",  "&", ">",  "<",  "(", ")", "$",
                                       "`", "\\", "'", "\"", "*",  "?", "[", "~",
                                       "#", "=",  "%", " ",  "\t", "{", "}", "!"};

// Every byte alone but NUL, which no answer can hold, and each pair of
// metacharacters around the canary's command, in a few contexts.
TEST(AnswersThroughShells, EveryByteAndMetacharacterPair) {
  ScopedLocale latin1("en_US.ISO-8859-1");
  ASSERT_TRUE(latin1.ok);
  std::vector<Answer> answers;
  for (int b = 1; b <= 0xFF; ++b) answers.push_back(Latin1(std::string(1, static_cast<char>(b))));
  for (const char* first : kMetacharacters) {
    for (const char* second : kMetacharacters) {
      answers.push_back(Latin1(std::string(first) + kCanaryCommand + second));
    }
  }
  std::vector<AnswerContext> contexts;
  for (const AnswerContext& c : kAnswerContexts) {
    const std::string what = c.what;
    if (what == "bare" || what == "inside '...'" || what == "in \"${X:-\"...\"}\"" ||
        what == "right after a $" || what == "a here-document body over three lines") {
      contexts.push_back(c);
    }
  }
  ASSERT_EQ(contexts.size(), 5u);
  ExpectEachReachesTheCommandAsTyped(contexts, answers);
}

}  // namespace
