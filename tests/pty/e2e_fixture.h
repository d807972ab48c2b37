// Shared ground for the end-to-end tests of the real programs on a
// pseudo-terminal: a scratch directory to run them in, file bytes, and the
// checks that the terminal was left as it was found.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "private_modes.h"
#include "pty_harness.h"
#include "pty_keys.h"

// A fresh directory that is the current one while the object lives; the
// programs write "{TEMP}.BAT" and their other files into the directory they
// run in, and a child started by StartPty inherits it. The editor's cache
// (XDG_CACHE_HOME) is a directory of the test's own beside it.
struct ScratchDir {
  ScratchDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "pty-e2e-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) ADD_FAILURE() << "mkdtemp failed";
    path = pattern;
    cache = pattern + ".cache";
    ::setenv("XDG_CACHE_HOME", cache.c_str(), 1);
    oldDir = std::filesystem::current_path();
    std::filesystem::current_path(path);
  }
  ~ScratchDir() {
    std::error_code ignored;
    ::unsetenv("XDG_CACHE_HOME");
    std::filesystem::remove_all(cache, ignored);
    std::filesystem::current_path(oldDir, ignored);
    // A test may have left a directory without write permission behind.
    std::filesystem::permissions(path, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ignored);
    std::filesystem::remove_all(path, ignored);
  }
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;

  // Names in the directory, sorted.
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(path)) {
      names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
  }

  std::filesystem::path path, oldDir, cache;
};

inline void WriteBytes(const std::filesystem::path& name, const std::string& bytes) {
  std::ofstream out(name, std::ios::binary);
  out << bytes;
}

// The file's bytes, or nullopt when it cannot be read.
inline std::optional<std::string> ReadBytes(const std::filesystem::path& name) {
  std::ifstream in(name, std::ios::binary);
  if (!in) return std::nullopt;
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// CR LF after every line, as the programs write them.
inline std::string DosLines(std::initializer_list<std::string> lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

// The terminal the tests pretend to be; NO_COLOR on request.
inline std::vector<std::pair<std::string, std::optional<std::string>>> TerminalEnv(
    bool noColor = false) {
  return {{"TERM", "xterm-256color"},
          {"LC_ALL", "C.UTF-8"},
          {"LANG", std::nullopt},
          {"NO_COLOR", noColor ? std::optional<std::string>("1") : std::nullopt},
          {"ESCDELAY", std::nullopt},
          {"TMUX", std::nullopt}};
}

inline PtyOptions ProgramOptions(std::vector<std::string> argv, bool noColor = false) {
  PtyOptions o;
  o.argv = std::move(argv);
  o.env = TerminalEnv(noColor);
  return o;
}

// The words that run a program as a user whom the modes of files refuse:
// none for an ordinary user; nullopt when the superuser cannot become one.
inline std::optional<std::vector<std::string>> AsOtherUser() {
  if (::geteuid() != 0) return std::vector<std::string>{};
  if (::access("/usr/bin/setpriv", X_OK) != 0) return std::nullopt;
  return std::vector<std::string>{"/usr/bin/setpriv", "--reuid=65534", "--regid=65534",
                                  "--clear-groups"};
}

// Copies of programs in a directory every user may read, for a test that
// runs them as another user: the build tree may lie under one only its
// owner can enter. Each keeps its name, so that the menu script still
// finds the qikpik beside it.
struct OpenPrograms {
  explicit OpenPrograms(std::initializer_list<std::string> programs) {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "pty-programs-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) ADD_FAILURE() << "mkdtemp failed";
    dir = pattern;
    std::filesystem::permissions(dir, std::filesystem::perms::owner_all |
                                          std::filesystem::perms::group_read |
                                          std::filesystem::perms::group_exec |
                                          std::filesystem::perms::others_read |
                                          std::filesystem::perms::others_exec);
    for (const std::string& program : programs) {
      const std::filesystem::path from(program);
      std::filesystem::copy_file(from, dir / from.filename());
    }
  }
  ~OpenPrograms() {
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
  }
  OpenPrograms(const OpenPrograms&) = delete;
  OpenPrograms& operator=(const OpenPrograms&) = delete;

  std::string Path(const std::string& program) const {
    return (dir / std::filesystem::path(program).filename()).string();
  }

  std::filesystem::path dir;
};

// The shells the menu loop must work in.
struct ShellCase {
  const char* name;
  const char* path;
};
inline void PrintTo(const ShellCase& c, std::ostream* os) {
  *os << c.name;
}
inline const ShellCase kShells[] = {{"Dash", "/bin/dash"}, {"Bash", "/bin/bash"}};

inline std::string DescribeEnd(const ExitStatus& st) {
  if (!st.ended) return "still running";
  if (st.signaled) return "died of signal " + std::to_string(st.signal);
  return "exited with " + std::to_string(st.code);
}

// Modes, termios, cursor and pen as before the program started.
// The signals that end a program; it may die of the signal or exit 128 + it.
struct SignalCase {
  const char* name;
  int signal;
};
inline void PrintTo(const SignalCase& c, std::ostream* os) {
  *os << c.name;
}
inline const SignalCase kEndingSignals[] = {
    {"Sigterm", SIGTERM}, {"Sighup", SIGHUP}, {"Sigint", SIGINT}};
inline std::string SignalCaseName(const ::testing::TestParamInfo<SignalCase>& p) {
  return p.param.name;
}
inline bool EndedBy(const ExitStatus& st, int signal) {
  return st.signaled ? st.signal == signal : st.exited && st.code == 128 + signal;
}

inline void ExpectTerminalRestored(const PtySession& s) {
  const TermiosSnapshot after = ReadTermios(s);
  EXPECT_EQ(after, s.initialTermios)
      << "before: " << Describe(s.initialTermios) << "\nafter:  " << Describe(after);
  const TerminalModes m = Modes(s);
  EXPECT_TRUE(m.cursorVisible) << "cursor left hidden";
  EXPECT_FALSE(m.mouseReporting) << "mouse reporting left on";
  EXPECT_FALSE(m.sgrMouse) << "SGR mouse reports left on";
  EXPECT_FALSE(m.altScreen) << "left on the alternate screen";
  EXPECT_FALSE(m.appCursorKeys) << "application cursor keys left on";
  EXPECT_TRUE(Cursor(s).visible) << "the emulator's cursor is hidden";
  EXPECT_TRUE(PenIsDefault(s.vt)) << "colours or attributes left switched on";
}

// Whether the alternate screen was on when the program had written the
// first `bytes` bytes of its transcript.
inline bool AltScreenAfter(const std::string& transcript, std::size_t bytes) {
  PrivateModeFilter f;
  FilterPrivateModes(f, std::string_view(transcript).substr(0, bytes));
  return PrivateMode(f, 47, false) || PrivateMode(f, 1047, false) || PrivateMode(f, 1049, false);
}

// Every row blank.
inline bool ScreenIsBlank(const PtySession& s) {
  for (int row = 1; row <= s.vt.rows; ++row) {
    if (!RowText(s, row).empty()) return false;
  }
  return true;
}

// Whether the cell shows in the terminal's own colours: default foreground
// and background, not reversed. A black cell on a light terminal is not.
inline bool InOwnColours(const ScreenCell& c) {
  return c.fg == kDefaultColor && c.bg == kDefaultColor && !c.reverse;
}

// Every cell of the screen in the terminal's own colours: empty when so;
// else the first cell that is not.
inline std::string CellNotInOwnColours(const PtySession& s) {
  for (int row = 1; row <= s.vt.rows; ++row) {
    for (int column = 1; column <= s.vt.columns; ++column) {
      if (!InOwnColours(CellAt(s, column, row))) {
        return "cell (" + std::to_string(column) + "," + std::to_string(row) +
               ") not in the terminal's own colours";
      }
    }
  }
  return {};
}

// What a program that ends with a message leaves: nothing of its frame,
// every cell in the terminal's own colours, and the message (one or more
// lines) alone from the top row. Empty when so; else what is wrong.
inline std::string MessageAloneOnTheScreen(const PtySession& s,
                                           const std::vector<std::string>& lines) {
  for (int row = 1; row <= s.vt.rows; ++row) {
    const std::size_t i = static_cast<std::size_t>(row - 1);
    const std::string want = i < lines.size() ? lines[i] : "";
    if (RowText(s, row) != want) return "row " + std::to_string(row) + ": " + RowText(s, row);
  }
  return CellNotInOwnColours(s);
}

// Text that the shell writes after the program has ended: its cells (fed
// to the emulator at its cursor, as the shell's next line) come out in the
// terminal's own colours. Empty when so; else what is wrong.
inline std::string TextAfterInOwnColours(PtySession& s) {
  constexpr std::string_view kAfter = "$ after";
  FeedVtScreen(s.vt, "\r\n");
  const CursorState at = Cursor(s);
  FeedVtScreen(s.vt, kAfter);
  for (int i = 0; i < static_cast<int>(kAfter.size()); ++i) {
    const ScreenCell c = CellAt(s, at.column + i, at.row);
    if (c.glyph != static_cast<char32_t>(kAfter[static_cast<std::size_t>(i)])) {
      return "the text after did not land at the cursor";
    }
    if (!InOwnColours(c) || c.bold || c.blink || c.underline) {
      return "text after the end is drawn with a pen left set";
    }
  }
  return {};
}

// `length` cells of a row from `column` (1-based), as UTF-8.
inline std::string TextAt(const PtySession& s, int column, int row, int length) {
  const std::u32string line = VtRowText(s.vt, row);
  const std::size_t from = static_cast<std::size_t>(column - 1);
  if (from >= line.size()) return {};
  return Utf8(std::u32string_view(line).substr(from, static_cast<std::size_t>(length)));
}

// What a terminal smaller than 80x24 shows: nothing of the program's own
// screen (`gone`) is left, and some row names the size that is needed.
inline bool OnlySizeMessageShown(const PtySession& s,
                                 std::initializer_list<std::string_view> gone) {
  for (std::string_view part : gone) {
    if (ScreenHasText(s, part)) return false;
  }
  for (int row = 1; row <= s.vt.rows; ++row) {
    const std::string text = RowText(s, row);
    if (text.find("80x24") != std::string::npos) return true;
  }
  return false;
}

constexpr const char* kPrompt = "READY> ";

// An interactive bash on the pty (so that stops are stops) with nothing of
// the user's set-up and a prompt of its own; it waits for a command.
inline ::testing::AssertionResult StartShell(PtySession& s, int rows = 25, int columns = 80) {
  PtyOptions o = ProgramOptions({"bash", "--norc", "--noprofile", "-i"});
  o.env.push_back({"PS1", kPrompt});
  o.env.push_back({"INPUTRC", "/dev/null"});
  o.env.push_back({"HISTFILE", "/dev/null"});
  o.rows = rows;
  o.columns = columns;
  std::string error;
  if (!StartPty(s, o, &error)) return ::testing::AssertionFailure() << error;
  if (!WaitForText(s, kPrompt) || !WaitQuiet(s)) {
    return ::testing::AssertionFailure() << "no prompt:\n" << ScreenDump(s);
  }
  return ::testing::AssertionSuccess();
}

// The prompt on the row of the cursor: the shell is waiting again.
inline bool AtPrompt(const PtySession& s) {
  return RowText(s, Cursor(s).row) == "READY>";
}

// Esc, then the answer to each question once it is asked.
inline ::testing::AssertionResult LeaveThroughTheDialog(PtySession& s, char save, char another) {
  SendBytes(s, KeySequence(TermKey::Esc));
  if (!WaitForText(s, "SAVE your changes? [Y/N]") || !WaitQuiet(s)) {
    return ::testing::AssertionFailure() << "no save question:\n" << ScreenDump(s);
  }
  SendBytes(s, std::string(1, save));
  if (!WaitForText(s, "EDIT ANOTHER file? [Y/N]") || !WaitQuiet(s)) {
    return ::testing::AssertionFailure() << "no second question:\n" << ScreenDump(s);
  }
  SendBytes(s, std::string(1, another));
  return ::testing::AssertionSuccess();
}
