// The ways an author may put an answer into a block's command lines, each
// with what its commands print for an answer: one table for the tests that
// run it through the real shells and for the reliability row that runs it
// through the menu loop.
#pragma once

#include <string>
#include <vector>

// A block's command lines (%1 for the answer, %% for the command's own %)
// and what the shell prints: `before`, the answer, `after`, as many times
// as `times`, `between` in between; or, when `fixed` is set, that alone.
struct AnswerContext {
  const char* what;
  std::vector<std::string> lines;
  std::string before, after;
  int times = 1;
  std::string between = {};
  const char* fixed = nullptr;
};

// A command substitution drops the line ends at the end of what it prints:
// the inner printf puts a dot after the answer to keep them.
inline const std::vector<AnswerContext> kAnswerContexts = {
    {"bare", {"printf '[%%s]' %1"}, "[", "]"},
    {"inside \"...\"", {"printf '[%%s]' \"<%1>\""}, "[<", ">]"},
    {"inside '...'", {"printf '[%%s]' '<%1>'"}, "[<", ">]"},
    {"in backquotes", {"printf '[%%s]' \"`printf '%%s.' %1`\""}, "[", ".]"},
    {"in $(...)", {"printf '[%%s]' \"$(printf '%%s.' %1)\""}, "[", ".]"},
    {"in ${X:-...}", {"X=; printf '[%%s]' ${X:-%1}"}, "[", "]"},
    {"in \"${X:-...}\"", {"X=; printf '[%%s]' \"${X:-%1}\""}, "[", "]"},
    // The quoted pattern takes the answer literally, whatever it holds.
    {"in \"${HOME#\"...\"}\"",
     {"HOME=%1/rest; printf '[%%s]' \"${HOME#\"%1\"}\""},
     "",
     "",
     1,
     {},
     "[/rest]"},
    {"in \"${X:-\"...\"}\"", {"X=; printf '[%%s]' \"${X:-\"%1\"}\""}, "[", "]"},
    {"right after a $ in \"...\"", {"printf '[%%s]' \"$%1\""}, "[$", "]"},
    {"right after a $", {"printf '[%%s]' x$%1"}, "[x$", "]"},
    {"right after a backslash", {"printf '[%%s]' C:\\%1"}, "[C:\\", "]"},
    {"an if block over several lines",
     {"if test -n %1", "then", "  printf '[%%s]' %1", "fi"},
     "[",
     "]"},
    {"printf '%%s'", {"printf '%%s|' %1"}, "", "|"},
    {"a here-document body over three lines",
     {"cat <<EOF", "<%1|", "|%1|", "|`printf '%%s.' %1`>", "EOF"},
     "<",
     ".>\n",
     3,
     "|\n|"},
    {"a here-document with a quoted delimiter: text, not the answer",
     {"cat <<'EOF'", "<%1> '$X'", "EOF"},
     "",
     "",
     1,
     {},
     "<${QIKPIK_1}> '$X'\n"},
    {"a double-quoted string over two lines",
     {"printf '[%%s]' \"<%1", "%1>\""},
     "[<",
     ">]",
     2,
     "\n"},
    {"a single-quoted awk program over several lines",
     {"awk 'BEGIN {", "  # %1 is not in the program", "  printf \"[%%s]\", ARGV[1]", "}' %1"},
     "[",
     "]"},
    // The demo's search, its first line's answer at byte 50: an answer of
    // 205 bytes once filled the line to its 255-byte cut, which took the
    // closing quote, and the next line's quote let the answer out as code.
    // What find prints besides depends on the directory it searches.
    {"the demo's search for files",
     {"printf '%%s\\n' \"Names below this directory holding %1\"", "find . -iname \"*%1*\" -print"},
     "Names below this directory holding ",
     "\n"},
    {"$(case ...)", {"printf '[%%s]' \"$(case x in x) printf '%%s.' %1;; esac)\""}, "[", ".]"},
};

// What the context's commands print for an answer of these bytes.
inline std::string ExpectedOutput(const AnswerContext& c, const std::string& answer) {
  if (c.fixed) return c.fixed;
  std::string out = c.before;
  for (int i = 0; i < c.times; ++i) out += (i ? c.between : "") + answer;
  return out + c.after;
}
