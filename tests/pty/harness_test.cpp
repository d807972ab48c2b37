// The harness itself, against /bin/sh: if these fail, the program tests
// below would report faults that are not there.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>
#include <signal.h>

#include "pty_harness.h"

namespace {

struct SplitCase {
  std::vector<std::string> chunks;
  std::string expected;
};

TEST(PrivateModeFilter, SplitsCombinedModesAndPassesTheRestUntouched) {
  // In the third case "a" leaves at once, while "\e[?10" waits for the next two chunks and then
  // comes out as 1006 and 1003. Colour sequences, endings such as "$p" and "u", and escapes
  // without "[?" must come through byte for byte.
  const SplitCase cases[] = {
      {{"\x1b[?1006;1000h"}, "\x1b[?1006h\x1b[?1000h"},
      {{"\x1b[?1049l\x1b[?25h"}, "\x1b[?1049l\x1b[?25h"},
      {{"a\x1b[?10", "06;100", "3hb"}, "a\x1b[?1006h\x1b[?1003hb"},
      {{"\x1b[1;31mX\x1b[?1;12;25l"}, "\x1b[1;31mX\x1b[?1l\x1b[?12l\x1b[?25l"},
      {{"\x1b[?1$p", "\x1b\x1b[?5h"}, "\x1b[?1$p\x1b\x1b[?5h"},
      {{"\x1b(B\x1bOA\x1b[?", "u"}, "\x1b(B\x1bOA\x1b[?u"},
  };
  for (const SplitCase& c : cases) {
    PrivateModeFilter f;
    std::string out;
    for (const std::string& chunk : c.chunks) out += FilterPrivateModes(f, chunk);
    EXPECT_EQ(out, c.expected) << "input: " << ::testing::PrintToString(c.chunks);
    // Each case ends with its sequences complete, so bytes still held here would be lost output.
    EXPECT_TRUE(f.pending.empty());
  }
}

TEST(PrivateModeFilter, RemembersTheLastValueOfEachMode) {
  PrivateModeFilter f;
  // Mode 1000 is set and then reset, so the later value must win. The first three lookups pass the
  // opposite of the expected answer as fallback, so a mode that went unrecorded fails the check.
  FilterPrivateModes(f, "\x1b[?1000;1006h\x1b[?25l\x1b[?1000l");
  EXPECT_FALSE(PrivateMode(f, 1000, true));
  EXPECT_TRUE(PrivateMode(f, 1006, false));
  EXPECT_FALSE(PrivateMode(f, 25, true));
  EXPECT_TRUE(PrivateMode(f, 1049, true));  // never touched
}

PtyOptions Shell(const std::string& script) {
  PtyOptions o;
  o.argv = {"/bin/sh", "-c", script};
  o.env = {{"TERM", "xterm-256color"}, {"LC_ALL", "C.UTF-8"}};
  return o;
}

TEST(PtyHarness, ReadsGlyphsColoursAndAttributesBack) {
  PtySession s;
  // The escape places the cursor by row, then column (2;5), while CellAt takes the column first.
  // The octal bytes 342 226 222 are the UTF-8 form of U+2592, one glyph in one cell.
  ASSERT_TRUE(StartPty(s,
                       Shell("printf '\\033[2;5H\\033[31;44mA\\033[0;1;5;7mB\\033[0;38;5;200;"
                             "48;5;17m\\342\\226\\222\\033[0m'; printf '\\033[?25l'"),
                       nullptr));
  ASSERT_TRUE(WaitExit(s)) << ScreenDump(s);
  const ScreenCell a = CellAt(s, 5, 2);
  EXPECT_EQ(a.glyph, U'A');
  EXPECT_EQ(a.fg, 1);
  EXPECT_EQ(a.bg, 4);
  const ScreenCell b = CellAt(s, 6, 2);
  EXPECT_EQ(b.glyph, U'B');
  EXPECT_EQ(b.fg, kDefaultColor);
  EXPECT_TRUE(b.bold && b.blink && b.reverse);
  const ScreenCell shade = CellAt(s, 7, 2);
  EXPECT_EQ(shade.glyph, U'\u2592');
  EXPECT_EQ(shade.fg, 200);
  EXPECT_EQ(shade.bg, 17);
  EXPECT_EQ(CellAt(s, 8, 2).glyph, U' ');
  EXPECT_EQ(Cursor(s).column, 8);
  EXPECT_EQ(Cursor(s).row, 2);
  EXPECT_FALSE(Cursor(s).visible);
  EXPECT_FALSE(Modes(s).cursorVisible);
}

TEST(PtyHarness, CombinedPrivateModesReachTheEmulator) {
  PtySession s;
  // ALT is printed after the mode changes, so once it shows they have been processed. `read` then
  // keeps the shell alive until the return sent below.
  ASSERT_TRUE(
      StartPty(s, Shell("printf '\\033[?1049h\\033[?1006;1003h'; echo ALT; read x"), nullptr));
  ASSERT_TRUE(WaitForText(s, "ALT")) << ScreenDump(s);
  // Without the split, libvterm 0.1.4 would take only 1006 and report no mouse.
  EXPECT_NE(s.vt.mouseProp, 0);
  EXPECT_TRUE(s.vt.altScreen);
  const TerminalModes m = Modes(s);
  EXPECT_TRUE(m.altScreen);
  EXPECT_TRUE(m.mouseReporting);
  EXPECT_TRUE(m.sgrMouse);
  SendBytes(s, "\r");
  ASSERT_TRUE(WaitExit(s));
}

TEST(PtyHarness, CollectsExitCodesAndSignals) {
  struct Case {
    std::string script;
    ExitStatus expected;
  };
  // $$ is the shell's own process id, so the third script dies of the signal instead of exiting.
  // 127 is the shell's status for a command it cannot find.
  const Case cases[] = {
      {"exit 0", {true, true, 0, false, 0}},
      {"echo bye; exit 3", {true, true, 3, false, 0}},
      {"kill -TERM $$", {true, false, 0, true, SIGTERM}},
      {"/nonexistent/program", {true, true, 127, false, 0}},
  };
  for (const Case& c : cases) {
    PtySession s;
    ASSERT_TRUE(StartPty(s, Shell(c.script), nullptr));
    ASSERT_TRUE(WaitExit(s)) << c.script;
    EXPECT_TRUE(s.hungUp) << c.script;
    EXPECT_EQ(s.status.exited, c.expected.exited) << c.script;
    EXPECT_EQ(s.status.code, c.expected.code) << c.script;
    EXPECT_EQ(s.status.signaled, c.expected.signaled) << c.script;
    EXPECT_EQ(s.status.signal, c.expected.signal) << c.script;
  }
}

TEST(SanitizerReport, FindsEachSanitizersReportAndNothingElse) {
  struct Case {
    const char* what;
    std::string transcript;
    std::string report;
  };
  // A report starts with the whole line that names it, with CR LF turned into LF and the escape
  // byte spelled "\e". The match has to tell UBSan's "runtime error:" from the programs' "Runtime
  // error 203".
  const Case cases[] = {
      {"AddressSanitizer, from its first line on",
       "\x1b[?25hbye\r\n==41==ERROR: AddressSanitizer: heap-use-after-free on address 0x6\r\n"
       "    #0 0x55 in Draw\r\n",
       "==41==ERROR: AddressSanitizer: heap-use-after-free on address 0x6\n    #0 0x55 in Draw\n"},
      {"LeakSanitizer at the end", "frame\r\n==7==ERROR: LeakSanitizer: detected memory leaks\r\n",
       "==7==ERROR: LeakSanitizer: detected memory leaks\n"},
      {"UBSan's finding on a line that began with drawing",
       "\x1b[1;1Hline_list.cpp:12:5: runtime error: signed integer overflow\r\n",
       "\\e[1;1Hline_list.cpp:12:5: runtime error: signed integer overflow\n"},
      {"an instrumented program refusing a preloaded library",
       "==9==ASan runtime does not come first in initial library list\r\n",
       "==9==ASan runtime does not come first in initial library list\n"},
      {"the programs' own run-time error stop is no report",
       "Runtime error 203 at allocating memory.\r\n", ""},
      {"ordinary screen text", "\x1b[2J\x1b[HMain Menu\r\n  error: none\r\n", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SanitizerReport(c.transcript), c.report) << c.what;
  }
}

TEST(PtyHarness, AReportOnThePtyFailsTheTestThoughTheChildExitedWithZero) {
  // Exactly one non-fatal failure with this text must arise inside the braces. The session is
  // declared there too, so its destruction is covered as well.
  EXPECT_NONFATAL_FAILURE(
      {
        PtySession s;
        ASSERT_TRUE(StartPty(
            s, Shell("echo '==5==ERROR: LeakSanitizer: detected memory leaks'; exit 0"), nullptr));
        ASSERT_TRUE(WaitExit(s));
        EXPECT_EQ(s.status.code, 0);
      },
      "ERROR: LeakSanitizer: detected memory leaks");
}

TEST(PtyHarness, OutputWrittenJustBeforeTheEndIsNotLost) {
  PtySession s;
  ASSERT_TRUE(StartPty(s,
                       Shell("i=0; while [ $i -lt 300 ]; do echo line$i; i=$((i+1)); done; "
                             "printf LAST"),
                       nullptr));
  ASSERT_TRUE(WaitExit(s));
  // The 300 lines scroll the 25-row screen. LAST has no newline after it, so it stays on the
  // bottom row.
  EXPECT_EQ(RowText(s, 25), "LAST") << ScreenDump(s);
}

TEST(PtyHarness, SignalsReachTheChild) {
  PtySession s;
  // READY comes after the trap is set; a signal sent sooner would kill the shell. The sleeps are
  // short because a shell runs its trap only once the current command has finished.
  ASSERT_TRUE(StartPty(s,
                       Shell("trap 'echo GOT-USR1; exit 7' USR1; echo READY; "
                             "while :; do sleep 0.05; done"),
                       nullptr));
  ASSERT_TRUE(WaitForText(s, "READY"));
  SendSignal(s, SIGUSR1);
  ASSERT_TRUE(WaitExit(s));
  EXPECT_TRUE(ScreenHasText(s, "GOT-USR1")) << ScreenDump(s);
  EXPECT_EQ(s.status.code, 7);
}

TEST(PtyHarness, ResizeChangesWhatTheChildSees) {
  PtySession s;
  // Each `read` holds the script until a return arrives, so the resize falls between the two `stty
  // size` calls, which print rows before columns.
  ASSERT_TRUE(StartPty(s, Shell("stty size; read x; stty size; read x"), nullptr));
  ASSERT_TRUE(WaitForText(s, "25 80"));
  ResizePty(s, 20, 70);
  SendBytes(s, "\r");
  ASSERT_TRUE(WaitForText(s, "20 70")) << ScreenDump(s);
  EXPECT_EQ(s.vt.rows, 20);
  EXPECT_EQ(s.vt.columns, 70);
  SendBytes(s, "\r");
  ASSERT_TRUE(WaitExit(s));
}

TEST(PtyHarness, TermiosChangesStayVisibleAfterTheChildEnded) {
  PtySession s;
  ASSERT_TRUE(StartPty(s, Shell("echo START; read x; stty raw -echo; echo DONE"), nullptr));
  ASSERT_TRUE(WaitForText(s, "START"));
  EXPECT_TRUE(s.initialTermios.valid);
  // The script has changed nothing yet, so the settings must still equal those recorded at the
  // start. That makes the difference found at the end the work of stty.
  EXPECT_EQ(ReadTermios(s), s.initialTermios);
  SendBytes(s, "\r");
  ASSERT_TRUE(WaitExit(s));
  const TermiosSnapshot after = ReadTermios(s);
  ASSERT_TRUE(after.valid);
  EXPECT_NE(after, s.initialTermios) << Describe(after);
}

TEST(PtyHarness, WaitsEndWhenTheChildGoesAway) {
  PtySession s;
  ASSERT_TRUE(StartPty(s, Shell("echo gone"), nullptr));
  const std::int64_t start = NowMs();
  // The shell ends right after its echo, so the text can no longer come and the wait must give up
  // early.
  EXPECT_FALSE(WaitForText(s, "never shown"));
  // Well before the deadline: the hang-up ended the wait.
  EXPECT_LT(NowMs() - start, kDeadlineMs / 2);
  EXPECT_TRUE(WaitQuiet(s));
}

}  // namespace
