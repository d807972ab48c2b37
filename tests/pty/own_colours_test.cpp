// Whenever a program gives the terminal back (it ends, a signal or a
// run-time error ends it, the menu loop runs a command, F2 starts the
// editor, Ctrl-Z stops it), every cell is left in the terminal's own
// colours and so is the pen: nothing of the PC's black stays behind on a
// terminal with a light background. Taken back, the program draws its
// colours again. On a terminal of the frame's size, and on a larger one,
// where the cells around the frame count too.
#include <gtest/gtest.h>
#include <signal.h>

#include <filesystem>
#include <string>
#include <tuple>
#include <vector>

#include "e2e_fixture.h"
#include "pty_keys.h"

namespace {

namespace fs = std::filesystem;

using ::testing::AssertionFailure;
using ::testing::AssertionResult;
using ::testing::AssertionSuccess;

// The terminal's size for the session at hand.
int gRows = 25;
int gColumns = 80;

const std::string kMenu = DosLines(
    {"%Colours Menu", "*Hello", "?Prints a greeting", "+echo HELLO-OUTPUT", "*Pause After Printing",
     "?Prints, then waits for a key", "=echo PAUSED-OUTPUT", "#END OF C.MDF"});

PtyOptions Sized(std::vector<std::string> argv) {
  PtyOptions o = ProgramOptions(std::move(argv));
  o.rows = gRows;
  o.columns = gColumns;
  return o;
}

bool MenuShown(const PtySession& s) {
  return ScreenHasText(s, "Colours Menu") && ScreenHasText(s, "MENU 1 OF 1");
}

bool EditorShown(const PtySession& s) {
  return ScreenHasText(s, "Menu Definition File") && ScreenHasText(s, "ESC = Quit");
}

AssertionResult Reached(PtySession& s, bool (*shown)(const PtySession&), const char* what) {
  if (!WaitUntil(s, shown) || !WaitQuiet(s)) {
    return AssertionFailure() << "no " << what << " (" << DescribeEnd(s.status) << "):\n"
                              << ScreenDump(s);
  }
  return AssertionSuccess();
}

AssertionResult Start(PtySession& s, std::vector<std::string> argv,
                      bool (*shown)(const PtySession&), const char* what) {
  std::string error;
  if (!StartPty(s, Sized(std::move(argv)), &error)) return AssertionFailure() << error;
  return Reached(s, shown, what);
}

AssertionResult Ended(PtySession& s) {
  if (!WaitExit(s)) return AssertionFailure() << "still running:\n" << ScreenDump(s);
  return AssertionSuccess();
}

AssertionResult SentAndEnded(PtySession& s, const std::string& bytes) {
  SendBytes(s, bytes);
  return Ended(s);
}

// Each way: reach the program's screen, give the terminal back, and for a
// hand-over take it back and end the program.
AssertionResult OnMenu(PtySession& s) {
  return Start(s, {QIKPIK_PATH, "C.MDF"}, MenuShown, "menu");
}

AssertionResult OnEditor(PtySession& s) {
  return Start(s, {PIKSMITH_PATH, "C.MDF"}, EditorShown, "editor");
}

AssertionResult OnMenuWithABatchInTheWay(PtySession& s) {
  // Writing the batch fails: a run-time error.
  fs::create_directory("{TEMP}.BAT");
  return OnMenu(s);
}

AssertionResult OnMenuOfTheLoop(PtySession& s) {
  return Start(s, {"/bin/sh", MENU_PATH, "C.MDF"}, MenuShown, "menu");
}

// qikpik beside a stand-in editor that says so and waits for a line.
AssertionResult OnMenuBesideAStandInEditor(PtySession& s) {
  fs::create_directory("bin");
  fs::copy_file(QIKPIK_PATH, "bin/qikpik");
  WriteBytes("bin/piksmith", "#!/bin/sh\nprintf 'STAND-IN EDITOR\\n'\nread answer\n");
  fs::permissions("bin/piksmith", fs::perms::owner_all);
  return Start(s, {(fs::current_path() / "bin" / "qikpik").string(), "C.MDF"}, MenuShown, "menu");
}

AssertionResult OnMenuUnderAShell(PtySession& s) {
  if (AssertionResult shell = StartShell(s, gRows, gColumns); !shell) return shell;
  SendBytes(s, std::string(QIKPIK_PATH) + " C.MDF\r");
  return Reached(s, MenuShown, "menu");
}

AssertionResult Esc(PtySession& s) {
  return SentAndEnded(s, KeySequence(TermKey::Esc));
}

AssertionResult F10(PtySession& s) {
  return SentAndEnded(s, KeySequence(TermKey::F10));
}

AssertionResult Enter(PtySession& s) {
  return SentAndEnded(s, KeySequence(TermKey::Enter));
}

AssertionResult Sigterm(PtySession& s) {
  SendSignal(s, SIGTERM);
  return Ended(s);
}

AssertionResult EditorEsc(PtySession& s) {
  if (AssertionResult left = LeaveThroughTheDialog(s, 'n', 'n'); !left) return left;
  return Ended(s);
}

AssertionResult EditorF10(PtySession& s) {
  SendBytes(s, KeySequence(TermKey::F10));
  if (!WaitForText(s, "SAVE your changes? [Y/N]") || !WaitQuiet(s)) {
    return AssertionFailure() << "no save question:\n" << ScreenDump(s);
  }
  SendBytes(s, "n");
  if (!WaitForText(s, "EDIT ANOTHER file? [Y/N]") || !WaitQuiet(s)) {
    return AssertionFailure() << "no second question:\n" << ScreenDump(s);
  }
  return SentAndEnded(s, "n");
}

AssertionResult PauseAfterPrinting(PtySession& s) {
  SendBytes(s, "p");
  if (!WaitForText(s, "Press any key to continue . . .") || !WaitQuiet(s) ||
      !ScreenHasText(s, "PAUSED-OUTPUT")) {
    return AssertionFailure() << "the command did not run:\n" << ScreenDump(s);
  }
  return AssertionSuccess();
}

AssertionResult AnyKey(PtySession& s) {
  SendBytes(s, " ");
  return Reached(s, MenuShown, "menu after the command");
}

AssertionResult F2(PtySession& s) {
  SendBytes(s, KeySequence(TermKey::F2));
  if (!WaitForText(s, "STAND-IN EDITOR") || !WaitQuiet(s)) {
    return AssertionFailure() << "the editor did not start:\n" << ScreenDump(s);
  }
  return AssertionSuccess();
}

AssertionResult EditorEnds(PtySession& s) {
  SendBytes(s, "\r");
  return Reached(
      s, [](const PtySession& p) { return MenuShown(p) && !ScreenHasText(p, "STAND-IN"); },
      "menu after the editor");
}

AssertionResult CtrlZ(PtySession& s) {
  SendBytes(s, "\x1a");
  if (!WaitUntil(s,
                 [](const PtySession& p) { return ScreenHasText(p, "Stopped") && AtPrompt(p); }) ||
      !WaitQuiet(s)) {
    return AssertionFailure() << "not stopped:\n" << ScreenDump(s);
  }
  return AssertionSuccess();
}

AssertionResult Fg(PtySession& s) {
  SendBytes(s, "fg\r");
  return Reached(s, MenuShown, "menu after fg");
}

AssertionResult EscToTheShell(PtySession& s) {
  SendBytes(s, KeySequence(TermKey::Esc));
  if (!WaitUntil(s, AtPrompt) || !WaitQuiet(s)) {
    return AssertionFailure() << "no prompt:\n" << ScreenDump(s);
  }
  return AssertionSuccess();
}

struct Way {
  const char* name;
  AssertionResult (*reach)(PtySession&);
  AssertionResult (*leave)(PtySession&);     // the program has ended or handed over
  AssertionResult (*comeBack)(PtySession&);  // nullptr: it has ended
  AssertionResult (*end)(PtySession&);       // after comeBack
};

void PrintTo(const Way& w, std::ostream* os) {
  *os << w.name;
}

const Way kWays[] = {
    {"MenuEsc", OnMenu, Esc, nullptr, nullptr},
    {"MenuF10", OnMenu, F10, nullptr, nullptr},
    {"MenuSigterm", OnMenu, Sigterm, nullptr, nullptr},
    {"MenuRunTimeError", OnMenuWithABatchInTheWay, Enter, nullptr, nullptr},
    {"EditorEsc", OnEditor, EditorEsc, nullptr, nullptr},
    {"EditorF10", OnEditor, EditorF10, nullptr, nullptr},
    {"EditorSigterm", OnEditor, Sigterm, nullptr, nullptr},
    {"LoopRunsASelection", OnMenuOfTheLoop, PauseAfterPrinting, AnyKey, Esc},
    {"F2StartsTheEditor", OnMenuBesideAStandInEditor, F2, EditorEnds, Esc},
    {"CtrlZAndFg", OnMenuUnderAShell, CtrlZ, Fg, EscToTheShell},
};

// The colours of every cell, row by row.
std::vector<std::pair<int, int>> Colours(const PtySession& s) {
  std::vector<std::pair<int, int>> colours;
  for (int row = 1; row <= s.vt.rows; ++row) {
    for (int column = 1; column <= s.vt.columns; ++column) {
      const ScreenCell c = CellAt(s, column, row);
      colours.emplace_back(c.reverse ? c.bg : c.fg, c.reverse ? c.fg : c.bg);
    }
  }
  return colours;
}

struct Size {
  const char* name;
  int columns;
  int rows;
};

const Size kSizes[] = {{"Frame", 80, 25}, {"Larger", 100, 30}};

class GivenBack : public ::testing::TestWithParam<std::tuple<Way, Size>> {};

TEST_P(GivenBack, EveryCellAndThePenAreInTheTerminalsOwnColours) {
  const auto& [way, size] = GetParam();
  gColumns = size.columns;
  gRows = size.rows;
  ScratchDir dir;
  WriteBytes("C.MDF", kMenu);
  PtySession s;
  ASSERT_TRUE(way.reach(s));
  const std::vector<std::pair<int, int>> shown = Colours(s);
  ASSERT_NE(CellNotInOwnColours(s), "") << "the program's screen has colours of its own";

  ASSERT_TRUE(way.leave(s));
  EXPECT_EQ(CellNotInOwnColours(s), "") << ScreenDump(s);
  EXPECT_TRUE(PenIsDefault(s.vt)) << "colours or attributes left switched on";
  if (way.comeBack) {
    ASSERT_TRUE(way.comeBack(s));
    // The first frame after the hand-over sets its colours again.
    EXPECT_TRUE(Colours(s) == shown) << "not the colours of before:\n" << ScreenDump(s);
    ASSERT_TRUE(way.end(s));
    EXPECT_EQ(CellNotInOwnColours(s), "") << ScreenDump(s);
  }
  if (s.status.ended) {
    ExpectTerminalRestored(s);
    EXPECT_EQ(TextAfterInOwnColours(s), "");
  }
}

INSTANTIATE_TEST_SUITE_P(
    Ways, GivenBack, ::testing::Combine(::testing::ValuesIn(kWays), ::testing::ValuesIn(kSizes)),
    [](const ::testing::TestParamInfo<std::tuple<Way, Size>>& p) {
      return std::string(std::get<0>(p.param).name) + std::get<1>(p.param).name;
    });

// A program that ends with a message on its cleared screen leaves the
// message, from the terminal's top-left, in the terminal's own colours.
TEST(GivenBackWithAMessage, ItStaysAtTheTopLeft) {
  gColumns = 100;
  gRows = 30;
  ScratchDir dir;
  PtySession s;
  std::string error;
  ASSERT_TRUE(StartPty(s, Sized({QIKPIK_PATH, "X"}), &error)) << error;
  ASSERT_TRUE(Ended(s));
  EXPECT_TRUE(s.status.exited && s.status.code == 0) << DescribeEnd(s.status);
  EXPECT_EQ(MessageAloneOnTheScreen(s, {"   DEFINITION FILE: X.MDF    NOT FOUND!"}), "")
      << ScreenDump(s);
  // The cursor on the next line, where the program left its own.
  EXPECT_EQ(Cursor(s).row, 2);
  EXPECT_EQ(Cursor(s).column, 1);
  ExpectTerminalRestored(s);
  EXPECT_EQ(TextAfterInOwnColours(s), "");
}

}  // namespace
