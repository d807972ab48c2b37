// Answers in command lines, held against a real sh: wherever a line puts an
// answer, every byte, every shell metacharacter, pairs of them and UTF-8
// text print exactly as typed, and no command in them ever runs. The cases
// of one test go to one sh, each through `command eval`, so that one sh cannot
// parse ends only itself, and each followed by a NUL.
#include <gtest/gtest.h>
#include <stdio.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "runner/dialogs.h"
#include "support/console_fixture.h"

namespace {

// A command in the scratch directory, and the file it makes when it runs.
// Its name needs no quotes of its own, so that even a word that was wrongly
// taken as safe can run it.
constexpr const char* kCanaryCommand = "./mk";
constexpr const char* kCanary = "PWNED";

// A command line of a selection's block (%1 for the answer, %% for the
// command's own %) and what sh prints around the answer there.
struct Place {
  const char* what;
  const char* line;
  const char* before;
  const char* after;
};

// A command substitution drops the trailing line ends of what it prints:
// the inner printf adds a dot after the answer to keep them.
const Place kPlaces[] = {
    {"bare", "printf '[%%s]' %1", "[", "]"},
    {"inside \"...\"", "printf '[%%s]' \"<%1>\"", "[<", ">]"},
    {"inside '...'", "printf '[%%s]' '<%1>'", "[<", ">]"},
    {"in $(...)", "printf '[%%s]' \"$(printf '%%s.' %1)\"", "[", ".]"},
    {"in backquotes", "printf '[%%s]' \"`printf '%%s.' %1`\"", "[", ".]"},
    {"inside \"${NAME:-...}\"", "x=; printf '[%%s]' \"${x:-%1}\"", "[", "]"},
    {"right after a $", "printf '[%%s]' x$%1", "[x$", "]"},
    {"right after a $ inside \"...\"", "printf '[%%s]' \"x$%1\"", "[x$", "]"},
};

// An answer as characters, and the bytes of the locale's encoding that the
// command must print for it.
struct Answer {
  std::u32string chars;
  std::string bytes;
};

// In a Latin-1 locale each character up to U+00FF is the byte of its value.
Answer Latin1(const std::string& bytes) {
  Answer a{{}, bytes};
  for (const char b : bytes) a.chars += static_cast<char32_t>(static_cast<unsigned char>(b));
  return a;
}

const char* const kMetacharacters[] = {";", "|",  "&", ">",  "<",  "(", ")", "$",
                                       "`", "\\", "'", "\"", "*",  "?", "[", "~",
                                       "#", "=",  "%", " ",  "\t", "{", "}", "!"};

// Every byte alone but NUL, which no answer can hold; each metacharacter and
// each pair of them, alone and around a command that makes the canary.
std::vector<Answer> ByteAnswers() {
  std::vector<Answer> answers;
  for (int b = 1; b <= 0xFF; ++b) answers.push_back(Latin1(std::string(1, static_cast<char>(b))));
  for (const char* first : kMetacharacters) {
    for (const char* second : kMetacharacters) {
      answers.push_back(Latin1(std::string(first) + second));
      answers.push_back(Latin1(std::string(first) + kCanaryCommand + second));
    }
  }
  for (const char* text :
       {"$(./mk)", "; ./mk", "'; ./mk; '", "\"; ./mk; \"", "a}b", "}; ./mk; {", "a}$(./mk)",
        "${x:-$(./mk)}", "\\\"`./mk`\\\"", "HOME", "1x", "@", "-"}) {
    answers.push_back(Latin1(text));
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

// The harness's own quoting, to hand a line to eval byte for byte.
std::string EvalLine(const std::string& line) {
  std::string quoted = "command eval '";
  for (const char ch : line) quoted += ch == '\'' ? std::string("'\\''") : std::string(1, ch);
  return quoted + "'\n";
}

std::string RunSh(const std::string& script) {
  std::ofstream("cases.sh", std::ios::binary) << script;
  std::string output;
  FILE* pipe = ::popen("/bin/sh ./cases.sh 2>&1", "r");
  if (pipe == nullptr) return "<popen failed>";
  char buffer[4096];
  std::size_t got;
  while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, got);
  ::pclose(pipe);
  return output;
}

// Each answer at each place, substituted in the current locale and run by
// one sh; the cases that printed anything but the answer are reported.
void ExpectEachPrintsAsTyped(const std::vector<Answer>& answers) {
  struct Case {
    const Place* place;
    const Answer* answer;
    std::string line;
  };
  std::vector<Case> cases;
  std::string script;
  for (const Place& place : kPlaces) {
    for (const Answer& answer : answers) {
      InputVariables vars;
      vars.slots[1] = answer.chars;
      std::string line = place.line;
      SubstituteCommandParameters(line, vars);
      script += EvalLine(line) + "printf '\\000'\n";
      cases.push_back(Case{&place, &answer, line});
    }
  }
  ScratchDirectory dir;
  const std::string output = RunSh(script);

  // The first few of each place tell enough.
  std::map<const Place*, int> failures;
  std::size_t from = 0;
  for (const Case& c : cases) {
    const std::size_t end = output.find('\0', from);
    const std::string printed =
        output.substr(from, end == std::string::npos ? std::string::npos : end - from);
    from = end == std::string::npos ? output.size() : end + 1;
    const std::string expected = c.place->before + c.answer->bytes + c.place->after;
    if (printed == expected || ++failures[c.place] > 4) continue;
    ADD_FAILURE() << c.place->what << ", answer " << Shown(c.answer->bytes) << ":\n  line    "
                  << Shown(c.line) << "\n  printed " << Shown(printed) << "\n  wanted  "
                  << Shown(expected);
  }
  EXPECT_FALSE(std::filesystem::exists(kCanary)) << "a command in an answer ran";
  // The canary works: run by sh, the command does make its file.
  RunSh(std::string(kCanaryCommand) + "\n");
  EXPECT_TRUE(std::filesystem::exists(kCanary));
}

TEST(AnswersThroughSh, EveryByteAndMetacharacterPrintsAsTyped) {
  ScopedLocale latin1("en_US.ISO-8859-1");
  ASSERT_TRUE(latin1.ok);
  ExpectEachPrintsAsTyped(ByteAnswers());
}

TEST(AnswersThroughSh, Utf8TextPrintsAsTyped) {
  ScopedLocale utf8("C.UTF-8");
  ASSERT_TRUE(utf8.ok);
  std::vector<Answer> answers;
  for (const char* text :
       {"é", "€", "日本語", "naïve café", "ü'\"$`\\}€", "€$(./mk)", "Ωmega", "→ ${x} ←"}) {
    answers.push_back(Answer{DecodeText(text, TextEncoding::Utf8), text});
  }
  ExpectEachPrintsAsTyped(answers);
}

}  // namespace
