// Job control as a shell user meets it: Ctrl-Z and fg, a program started in
// the background, and a SIGTERM for qikpik while its editor runs. The shell
// is a real interactive bash on the pty, so that stops are stops.
#include <gtest/gtest.h>
#include <signal.h>

#include <string>

#include "e2e_fixture.h"
#include "pty_keys.h"

namespace {

const std::string kMenu =
    DosLines({"%Jobs Menu", "*First Thing", "?The first one", "+echo first", "*Second Thing",
              "?The second one", "+echo second", "#END OF J.MDF"});

// A command line typed at the prompt, and the shell's answer to `echo $?`.
::testing::AssertionResult LastStatusIs(PtySession& s, int code) {
  const std::string want = "status=" + std::to_string(code);
  SendBytes(s, "echo status=$?\r");
  if (!WaitForText(s, want)) {
    return ::testing::AssertionFailure() << "no " << want << ":\n" << ScreenDump(s);
  }
  return ::testing::AssertionSuccess();
}

// The whole menu drawn anew: frame corners, title, the highlighted first
// selection's description, the bottom line.
bool MenuDrawn(const PtySession& s) {
  return CellAt(s, 1, 1).glyph == U'╒' && CellAt(s, 79, 24).glyph == U'╛' &&
         RowText(s, 2).find("Jobs Menu") != std::string::npos && ScreenHasText(s, "MENU 1 OF 1") &&
         ScreenHasText(s, "BUTTONS: LEFT = CHOOSE");
}

// Esc on the menu: the shell's prompt again, and the menu ended well.
::testing::AssertionResult QuitToTheShell(PtySession& s) {
  SendBytes(s, "\x1b");
  if (!WaitUntil(s, AtPrompt) || !WaitQuiet(s)) {
    return ::testing::AssertionFailure() << "no prompt after Esc:\n" << ScreenDump(s);
  }
  return LastStatusIs(s, 0);
}

bool Stopped(const PtySession& s) {
  return ScreenHasText(s, "Stopped") && AtPrompt(s);
}

// What the terminal shows the shell after a stop: our modes taken back.
void ExpectModesGivenBack(const PtySession& s) {
  const TerminalModes m = Modes(s);
  EXPECT_TRUE(m.cursorVisible) << "cursor left hidden";
  EXPECT_FALSE(m.mouseReporting) << "mouse reporting left on";
  EXPECT_FALSE(m.sgrMouse) << "SGR mouse reports left on";
  EXPECT_TRUE(PenIsDefault(s.vt)) << "colours left switched on";
}

TEST(JobControl, CtrlZStopsTheMenuAndFgBringsItBackWhole) {
  ScratchDir dir;
  WriteBytes("J.MDF", kMenu);
  PtySession s;
  ASSERT_TRUE(StartShell(s));
  SendBytes(s, std::string(QIKPIK_PATH) + " J.MDF\r");
  ASSERT_TRUE(WaitUntil(s, MenuDrawn) && WaitQuiet(s)) << ScreenDump(s);

  SendBytes(s, "\x1a");
  ASSERT_TRUE(WaitUntil(s, Stopped)) << ScreenDump(s);
  ExpectModesGivenBack(s);
  // The shell's own line editing works: the terminal is its again.
  ASSERT_TRUE(LastStatusIs(s, 148));

  SendBytes(s, "fg\r");
  ASSERT_TRUE(WaitUntil(s, MenuDrawn) && WaitQuiet(s)) << ScreenDump(s);
  EXPECT_TRUE(Modes(s).mouseReporting);
  // Keys come one at a time again, unechoed: Down moves the highlight.
  SendBytes(s, KeySequence(TermKey::Down));
  ASSERT_TRUE(WaitForText(s, " The second one ")) << ScreenDump(s);
  ASSERT_TRUE(QuitToTheShell(s));
  EXPECT_EQ(ReadBytes("{TEMP}.BAT"), std::optional<std::string>(""));
  SendBytes(s, "exit\r");
  ASSERT_TRUE(WaitExit(s)) << ScreenDump(s);
}

// The editor started by F2 stops with the menu loop around it (one job),
// and comes back whole; leaving it gives the menu back.
TEST(JobControl, CtrlZInTheEditorStopsTheWholeMenuLoop) {
  ScratchDir dir;
  WriteBytes("J.MDF", kMenu);
  PtySession s;
  ASSERT_TRUE(StartShell(s));
  SendBytes(s, std::string("/bin/sh ") + MENU_PATH + " J.MDF\r");
  ASSERT_TRUE(WaitUntil(s, MenuDrawn) && WaitQuiet(s)) << ScreenDump(s);
  SendBytes(s, KeySequence(TermKey::F2));
  ASSERT_TRUE(WaitForText(s, "Menu Definition File") && WaitQuiet(s)) << ScreenDump(s);

  SendBytes(s, "\x1a");
  ASSERT_TRUE(WaitUntil(s, Stopped)) << ScreenDump(s);
  ExpectModesGivenBack(s);

  SendBytes(s, "fg\r");
  ASSERT_TRUE(WaitUntil(s,
                        [](const PtySession& p) {
                          return ScreenHasText(p, "Menu Definition File") &&
                                 ScreenHasText(p, "ESC = Quit") && CellAt(p, 80, 24).glyph == U'╛';
                        }) &&
              WaitQuiet(s))
      << ScreenDump(s);
  ASSERT_TRUE(LeaveThroughTheDialog(s, 'n', 'n'));
  ASSERT_TRUE(WaitUntil(s, MenuDrawn) && WaitQuiet(s)) << ScreenDump(s);
  ASSERT_TRUE(QuitToTheShell(s));
  SendBytes(s, "exit\r");
  ASSERT_TRUE(WaitExit(s)) << ScreenDump(s);
}

// Started in the background, the menu stops before it draws (it may not
// take a terminal it does not have), and fg gives the whole menu.
TEST(JobControl, StartedInTheBackgroundItWaitsForFg) {
  ScratchDir dir;
  WriteBytes("J.MDF", kMenu);
  PtySession s;
  ASSERT_TRUE(StartShell(s));
  SendBytes(s, std::string(QIKPIK_PATH) + " J.MDF &\r");
  // bash tells of the stop at its next prompt.
  ASSERT_TRUE(WaitForText(s, "[1]") && WaitQuiet(s)) << ScreenDump(s);
  SendBytes(s, "\r");
  ASSERT_TRUE(WaitUntil(s, Stopped)) << ScreenDump(s);
  EXPECT_FALSE(ScreenHasText(s, "Jobs Menu")) << ScreenDump(s);
  SendBytes(s, "fg\r");
  ASSERT_TRUE(WaitUntil(s, MenuDrawn) && WaitQuiet(s)) << ScreenDump(s);
  ASSERT_TRUE(QuitToTheShell(s));
  SendBytes(s, "exit\r");
  ASSERT_TRUE(WaitExit(s)) << ScreenDump(s);
}

class EditorRunning : public ::testing::TestWithParam<SignalCase> {};

// qikpik told to end while its editor has the terminal: the editor ends as
// it would on its own, then qikpik ends of the same signal.
TEST_P(EditorRunning, AnEndingSignalForQikpikEndsTheEditorToo) {
  const SignalCase& c = GetParam();
  ScratchDir dir;
  WriteBytes("J.MDF", kMenu);
  PtySession s;
  std::string error;
  ASSERT_TRUE(StartPty(s, ProgramOptions({QIKPIK_PATH, "J.MDF"}), &error)) << error;
  ASSERT_TRUE(WaitUntil(s, MenuDrawn) && WaitQuiet(s)) << ScreenDump(s);
  SendBytes(s, KeySequence(TermKey::F2));
  ASSERT_TRUE(WaitForText(s, "Menu Definition File") && WaitQuiet(s)) << ScreenDump(s);
  SendSignal(s, c.signal);
  // Output ends only when no process holds the pty: the editor is gone too.
  ASSERT_TRUE(WaitExit(s)) << ScreenDump(s);
  EXPECT_TRUE(EndedBy(s.status, c.signal)) << DescribeEnd(s.status);
  ExpectTerminalRestored(s);
  EXPECT_EQ(dir.Names(), std::vector<std::string>{"J.MDF"});
}

INSTANTIATE_TEST_SUITE_P(Signals, EditorRunning,
                         ::testing::Values(SignalCase{"Sigterm", SIGTERM},
                                           SignalCase{"Sighup", SIGHUP}),
                         SignalCaseName);

}  // namespace
