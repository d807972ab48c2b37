// Both programs on terminals of the common sizes, on one too small for
// them, and on terminal types that cannot run them.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "e2e_fixture.h"
#include "pty_keys.h"

namespace {

const std::string kMenu = DosLines(
    {"%Sizes Menu", "*Show Words", "?Prints a word", "+echo WORDS-SHOWN", "#END OF S.MDF"});

PtyOptions Sized(std::vector<std::string> argv, int rows, int columns) {
  PtyOptions o = ProgramOptions(std::move(argv));
  o.rows = rows;
  o.columns = columns;
  return o;
}

::testing::AssertionResult StartAndSettle(PtySession& s, const PtyOptions& options,
                                          std::string_view shown) {
  std::string error;
  if (!StartPty(s, options, &error)) return ::testing::AssertionFailure() << error;
  if (!WaitForText(s, shown) || !WaitQuiet(s)) {
    return ::testing::AssertionFailure()
           << "never showed " << shown << " (" << DescribeEnd(s.status) << "):\n"
           << ScreenDump(s);
  }
  return ::testing::AssertionSuccess();
}

// 80x24: the bottom edge carries the last row's texts, a blank either side;
// nothing of rows 1-23 moves.
TEST(TwentyFourRows, RunnerShowsItsBottomLineInTheFrameEdge) {
  ScratchDir dir;
  WriteBytes("S.MDF", kMenu);
  PtySession s;
  ASSERT_TRUE(StartAndSettle(s, Sized({QIKPIK_PATH, "S.MDF"}, 24, 80), "Sizes Menu"));
  EXPECT_EQ(CellAt(s, 1, 1).glyph, U'╒');
  EXPECT_EQ(TextAt(s, 66, 4, 11), "MENU 1 OF 1");
  EXPECT_EQ(TextAt(s, 67, 23, 10), "F1 = HELP!");
  EXPECT_EQ(CellAt(s, 1, 24).glyph, U'╘');
  EXPECT_EQ(CellAt(s, 79, 24).glyph, U'╛');
  // The pty reports a mouse: the buttons line, columns 22-57, yellow.
  EXPECT_EQ(TextAt(s, 20, 24, 40), "═ BUTTONS: LEFT = CHOOSE, RIGHT = QUIT ═");
  EXPECT_EQ(CellAt(s, 22, 24).fg, 11);
  EXPECT_EQ(CellAt(s, 20, 24).fg, 14);  // the edge, light cyan
  SendBytes(s, "\x1b");
  ASSERT_TRUE(WaitExit(s)) << ScreenDump(s);
  EXPECT_TRUE(s.status.exited && s.status.code == 0) << DescribeEnd(s.status);
}

TEST(TwentyFourRows, EditorShowsItsStatusLineInTheFrameEdge) {
  ScratchDir dir;
  WriteBytes("S.MDF", kMenu);
  PtySession s;
  ASSERT_TRUE(StartAndSettle(s, Sized({PIKSMITH_PATH, "S.MDF"}, 24, 80), "Menu Definition File"));
  EXPECT_EQ(CellAt(s, 1, 24).glyph, U'╘');
  EXPECT_EQ(CellAt(s, 80, 24).glyph, U'╛');
  EXPECT_EQ(TextAt(s, 2, 24, 16), "═   S.MDF   ═╧═╧");
  EXPECT_TRUE(CellAt(s, 4, 24).bg == 7) << "the name in reverse video";
  EXPECT_EQ(TextAt(s, 34, 24, 12), " ESC = Quit ");
  EXPECT_EQ(TextAt(s, 67, 24, 14), " F1 = HELP! ═╛");
  // The list's 19 rows are all there, up to the last one on row 23.
  EXPECT_EQ(CellAt(s, 15, 23).glyph, U'│');
  ASSERT_TRUE(LeaveThroughTheDialog(s, 'n', 'n'));
  ASSERT_TRUE(WaitExit(s)) << ScreenDump(s);
  EXPECT_TRUE(s.status.exited && s.status.code == 0) << DescribeEnd(s.status);
}

// 120x40: the frame stands at column 21, row 8; around it the terminal's
// own colours; a click anywhere, even far right of the frame, is a click.
TEST(LargerTerminal, RunnerIsCentredAndTheMouseIsMappedToIt) {
  ScratchDir dir;
  WriteBytes("S.MDF", kMenu);
  PtySession s;
  ASSERT_TRUE(StartAndSettle(s, Sized({"/bin/sh", MENU_PATH, "S.MDF"}, 40, 120), "Sizes Menu"));
  EXPECT_EQ(CellAt(s, 21, 8).glyph, U'╒');
  EXPECT_EQ(CellAt(s, 99, 31).glyph, U'╛');
  EXPECT_EQ(TextAt(s, 86, 11, 11), "MENU 1 OF 1");
  const ScreenCell outside = CellAt(s, 110, 20);
  EXPECT_EQ(outside.glyph, U' ');
  EXPECT_EQ(outside.bg, kDefaultColor);
  EXPECT_EQ(CellAt(s, 10, 8).bg, kDefaultColor);
  // A right-button release quits; a left one chooses the highlighted
  // selection by its bold letter (S).
  SendBytes(s, MousePress(0, 115, 39) + MouseRelease(0, 115, 39));
  ASSERT_TRUE(WaitUntil(s, [](const PtySession& p) {
    return p.transcript.find("WORDS-SHOWN") != std::string::npos;
  })) << ScreenDump(s);
  ASSERT_TRUE(WaitUntil(s, [](const PtySession& p) {
    return TextAt(p, 21, 8, 1) == "╒" && !ScreenHasText(p, "WORDS-SHOWN");
  })) << ScreenDump(s);
  ASSERT_TRUE(WaitQuiet(s));
  SendBytes(s, MousePress(2, 5, 5) + MouseRelease(2, 5, 5));
  ASSERT_TRUE(WaitExit(s)) << ScreenDump(s);
  EXPECT_TRUE(s.status.exited && s.status.code == 0) << DescribeEnd(s.status);
  ExpectTerminalRestored(s);
}

// Too small: no key but the ones that end the program acts, so Enter does
// not run the selection behind the message; Esc still quits.
TEST(TooSmallTerminal, RunnerTakesOnlyEsc) {
  ScratchDir dir;
  WriteBytes("S.MDF", kMenu);
  PtySession s;
  ASSERT_TRUE(StartAndSettle(s, Sized({QIKPIK_PATH, "S.MDF"}, 20, 60), "80x24"));
  EXPECT_FALSE(ScreenHasText(s, "Sizes Menu")) << ScreenDump(s);
  SendBytes(s, "\rs");
  ASSERT_TRUE(WaitQuiet(s));
  ResizePty(s, 25, 80);
  ASSERT_TRUE(WaitForText(s, "Sizes Menu") && WaitQuiet(s)) << ScreenDump(s);
  EXPECT_EQ(s.status.ended, false) << DescribeEnd(s.status);
  ResizePty(s, 20, 60);
  ASSERT_TRUE(WaitUntil(s, [](const PtySession& p) { return !ScreenHasText(p, "Sizes Menu"); }));
  SendBytes(s, "\x1b");
  ASSERT_TRUE(WaitExit(s)) << ScreenDump(s);
  EXPECT_TRUE(s.status.exited && s.status.code == 0) << DescribeEnd(s.status);
  EXPECT_EQ(ReadBytes("{TEMP}.BAT"), std::optional<std::string>(""));
  ExpectTerminalRestored(s);
}

struct TermCase {
  const char* name;
  std::optional<std::string> term;
  const char* problem;
};

void PrintTo(const TermCase& c, std::ostream* os) {
  *os << c.name;
}

class UnusableTerminal : public ::testing::TestWithParam<TermCase> {};

// One line naming the problem, a status that is not 0, and nothing before
// it: no mode switched, no screen cleared.
TEST_P(UnusableTerminal, IsRefusedWithOneLineBeforeAnyOutput) {
  const TermCase& c = GetParam();
  for (const auto& [program, name] :
       {std::pair{QIKPIK_PATH, "qikpik"}, std::pair{PIKSMITH_PATH, "piksmith"}}) {
    SCOPED_TRACE(name);
    ScratchDir dir;
    WriteBytes("S.MDF", kMenu);
    PtyOptions options = ProgramOptions({program, "S.MDF"});
    for (auto& [variable, value] : options.env) {
      if (variable == "TERM") value = c.term;
    }
    PtySession s;
    std::string error;
    ASSERT_TRUE(StartPty(s, options, &error)) << error;
    ASSERT_TRUE(WaitExit(s)) << ScreenDump(s);
    EXPECT_TRUE(s.status.exited && s.status.code != 0) << DescribeEnd(s.status);
    EXPECT_EQ(s.transcript, std::string(name) + ": " + c.problem + "\r\n");
    EXPECT_EQ(ReadTermios(s), s.initialTermios);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Types, UnusableTerminal,
    ::testing::Values(
        TermCase{"Dumb", "dumb", "the terminal type 'dumb' (TERM) cannot move the cursor"},
        TermCase{"Unset", std::nullopt, "TERM is not set; it must name the terminal's type"},
        TermCase{"Unknown", "no-such-terminal", "unknown terminal type 'no-such-terminal' (TERM)"}),
    [](const ::testing::TestParamInfo<TermCase>& p) { return std::string(p.param.name); });

}  // namespace
