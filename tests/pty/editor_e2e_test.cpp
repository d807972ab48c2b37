// piksmith on a real terminal: leaving with and without saving, a save that
// fails, signals in the middle of an edit, and a window that is resized.
#include <gtest/gtest.h>
#include <signal.h>

#include <filesystem>
#include <regex>
#include <string>

#include "e2e_fixture.h"
#include "pty_keys.h"
#include "support/odd_files.h"

namespace {

const std::string kHeading = "Menu Definition File";

// A file with what a save must keep as it is (an unrecognised kind, an
// empty line, a text beyond the 60 characters the list shows) and what it
// writes differently (a last line without its line end).
std::string SampleMdf() {
  return DosLines({"." + std::string(60, '.'), ".a file for the editor's end-to-end tests",
                   "%Title Line", "*First Choice", "?Its description",
                   "+echo " + std::string(64, 'x'), "XUnrecognized line", ""}) +
         "#END OF E.MDF";
}

bool EditorShown(const PtySession& s) {
  return RowText(s, 2).find(kHeading) != std::string::npos &&
         RowText(s, 25).find("E.MDF") != std::string::npos;
}

// Starts piksmith and waits for its first complete frame with the file.
::testing::AssertionResult StartEditor(PtySession& s, PtyOptions options) {
  std::string error;
  if (!StartPty(s, options, &error)) return ::testing::AssertionFailure() << error;
  if (!WaitUntil(s, EditorShown) || !WaitQuiet(s)) {
    return ::testing::AssertionFailure() << "no editor (" << DescribeEnd(s.status) << "):\n"
                                         << ScreenDump(s);
  }
  return ::testing::AssertionSuccess();
}

PtyOptions EditorOptions() {
  return ProgramOptions({PIKSMITH_PATH, "E.MDF"});
}

TEST(EditorEnd, EscNoNoLeavesTheFileAsItWas) {
  ScratchDir dir;
  const std::string original = SampleMdf();
  WriteBytes("E.MDF", original);
  PtySession s;
  ASSERT_TRUE(StartEditor(s, EditorOptions()));
  EXPECT_EQ(TextAt(s, 36, 2, 20), kHeading) << RowText(s, 2);
  EXPECT_EQ(TextAt(s, 4, 25, 9), "  E.MDF  ");
  EXPECT_EQ(CellAt(s, 1, 1).glyph, U'╒');
  EXPECT_EQ(CellAt(s, 80, 24).glyph, U'╛');
  EXPECT_EQ(CellAt(s, 79, 10).glyph, U'»') << "the long echo line goes on";
  EXPECT_FALSE(Modes(s).mouseReporting) << "the editor turns mouse reporting off";

  ASSERT_TRUE(LeaveThroughTheDialog(s, 'n', 'n'));
  ASSERT_TRUE(WaitExit(s)) << ScreenDump(s);
  EXPECT_TRUE(s.status.exited && s.status.code == 0) << DescribeEnd(s.status);
  EXPECT_TRUE(ScreenIsBlank(s)) << ScreenDump(s);
  ExpectTerminalRestored(s);
  EXPECT_EQ(ReadBytes("E.MDF"), original);
  EXPECT_EQ(dir.Names(), std::vector<std::string>{"E.MDF"});
}

TEST(EditorEnd, EscYesNoSavesTheLinesAsShown) {
  ScratchDir dir;
  WriteBytes("E.MDF", SampleMdf());
  PtySession s;
  ASSERT_TRUE(StartEditor(s, EditorOptions()));
  // The title line becomes a selection, and its first two characters are
  // typed over.
  SendBytes(s, KeySequence(TermKey::Down) + KeySequence(TermKey::Down));
  SendBytes(s, "*XY\r");
  ASSERT_TRUE(WaitForText(s, "XYtle Line")) << ScreenDump(s);
  ASSERT_TRUE(WaitQuiet(s));

  ASSERT_TRUE(LeaveThroughTheDialog(s, 'y', 'n'));
  ASSERT_TRUE(WaitExit(s)) << ScreenDump(s);
  EXPECT_TRUE(s.status.exited && s.status.code == 0) << DescribeEnd(s.status);
  EXPECT_NE(s.transcript.find("Saving . . ."), std::string::npos);
  EXPECT_NE(s.transcript.find("DONE."), std::string::npos);
  ExpectTerminalRestored(s);
  EXPECT_EQ(ReadBytes("E.MDF"),
            DosLines({"." + std::string(60, '.'), ".a file for the editor's end-to-end tests",
                      "*XYtle Line", "*First Choice", "?Its description",
                      "+echo " + std::string(64, 'x'), "XUnrecognized line", "", "#END OF E.MDF"}));
  EXPECT_EQ(dir.Names(), std::vector<std::string>{"E.MDF"});
}

// A save the file size limit stops: the editor stays, says why, and the
// file is as it was; leaving without saving is asked once more.
TEST(EditorEnd, FailedSaveKeepsTheFileAndTheEdits) {
  ScratchDir dir;
  // Larger than the 512 bytes that the limit lets the temporary file have.
  std::string original;
  for (int i = 0; i < 20; ++i) original += "+echo " + std::string(50, 'a' + i) + "\r\n";
  original += "#END OF E.MDF\r\n";
  WriteBytes("E.MDF", original);
  PtySession s;
  // The shell's file size limit (in 512-byte blocks) is inherited across exec.
  ASSERT_TRUE(StartEditor(s, ProgramOptions({"/bin/sh", "-c", "ulimit -f 1 && exec \"$0\" \"$@\"",
                                             PIKSMITH_PATH, "E.MDF"})));
  SendBytes(s, KeySequence(TermKey::Esc));
  ASSERT_TRUE(WaitForText(s, "SAVE your changes? [Y/N]")) << ScreenDump(s);
  ASSERT_TRUE(WaitQuiet(s));
  SendBytes(s, "y");
  ASSERT_TRUE(WaitForText(s, "TRY AGAIN? [Y/N]") && WaitQuiet(s)) << ScreenDump(s);
  EXPECT_EQ(TextAt(s, 11, 9, 24), "     Saving . . . FAILED");
  EXPECT_EQ(TextAt(s, 11, 10, 36), " Cannot save E.MDF: File too large  ");
  // Not again, not under another name, leave without saving, no other file.
  const std::pair<char, const char*> answers[] = {{'n', "SAVE under ANOTHER name? [Y/N]"},
                                                  {'n', "LEAVE WITHOUT saving? [Y/N]"},
                                                  {'y', "EDIT ANOTHER file? [Y/N]"}};
  for (const auto& [key, next] : answers) {
    SendBytes(s, std::string(1, key));
    ASSERT_TRUE(WaitForText(s, next) && WaitQuiet(s)) << ScreenDump(s);
  }
  SendBytes(s, "n");
  ASSERT_TRUE(WaitExit(s)) << ScreenDump(s);
  EXPECT_TRUE(s.status.exited && s.status.code == 0) << DescribeEnd(s.status);
  EXPECT_EQ(ReadBytes("E.MDF"), original);
  EXPECT_EQ(dir.Names(), std::vector<std::string>{"E.MDF"}) << "a half-written file was left";
  ExpectTerminalRestored(s);
}

// A UTF-8 file in a UTF-8 terminal: its title shows as written, and what is
// typed over it goes to the disk as UTF-8, the rest of the line unchanged.
TEST(EditorUtf8, TypedCharactersAreSavedAsUtf8) {
  ScratchDir dir;
  WriteBytes("E.MDF", DosLines({"%Caf\xC3\xA9 Men\xC3\xBC", "*First", "#END OF E.MDF"}));
  PtySession s;
  ASSERT_TRUE(StartEditor(s, EditorOptions()));
  EXPECT_EQ(TextAt(s, 18, 5, 9), "Caf\xC3\xA9 Men\xC3\xBC") << ScreenDump(s);

  // Enter opens the field on the title; \u00E9, \u20AC and the wide \u4E2D
  // replace its first three characters.
  SendBytes(s, "\r\xC3\xA9\xE2\x82\xAC\xE4\xB8\xAD");
  ASSERT_TRUE(WaitUntil(s, [](const PtySession& p) { return CellAt(p, 20, 5).glyph == U'\u4E2D'; }))
      << ScreenDump(s);
  ASSERT_TRUE(WaitQuiet(s));
  EXPECT_EQ(CellAt(s, 18, 5).glyph, U'\u00E9');
  EXPECT_EQ(CellAt(s, 19, 5).glyph, U'\u20AC');
  EXPECT_EQ(CellAt(s, 22, 5).glyph, U'\u00E9') << "the wide character takes two cells";
  EXPECT_EQ(Cursor(s).column, 22);
  EXPECT_EQ(s.vt.bells, 0);
  SendBytes(s, "\r");
  ASSERT_TRUE(WaitQuiet(s));

  ASSERT_TRUE(LeaveThroughTheDialog(s, 'y', 'n'));
  ASSERT_TRUE(WaitExit(s)) << ScreenDump(s);
  EXPECT_TRUE(s.status.exited && s.status.code == 0) << DescribeEnd(s.status);
  EXPECT_EQ(ReadBytes("E.MDF"), DosLines({"%\xC3\xA9\xE2\x82\xAC\xE4\xB8\xAD\xC3\xA9 Men\xC3\xBC",
                                          "*First", "#END OF E.MDF"}));
}

class EditorSignal : public ::testing::TestWithParam<SignalCase> {};

// The edit made so far goes into a copy beside the file; the file and the
// terminal are as they were.
TEST_P(EditorSignal, InTheEditFieldKeepsTheEditInACopy) {
  const SignalCase& c = GetParam();
  ScratchDir dir;
  const std::string original = SampleMdf();
  WriteBytes("E.MDF", original);
  PtySession s;
  ASSERT_TRUE(StartEditor(s, EditorOptions()));
  // Enter opens the edit field on the first line; the typed Z is only in
  // the editor's memory.
  SendBytes(s, "\rZ");
  ASSERT_TRUE(WaitUntil(s, [](const PtySession& p) { return CellAt(p, 18, 5).glyph == U'Z'; }))
      << ScreenDump(s);
  ASSERT_TRUE(WaitQuiet(s));
  EXPECT_NE(ReadTermios(s), s.initialTermios) << "the editor did not take the terminal over";

  SendSignal(s, c.signal);
  ASSERT_TRUE(WaitExit(s)) << ScreenDump(s);
  EXPECT_TRUE(EndedBy(s.status, c.signal)) << DescribeEnd(s.status);
  ExpectTerminalRestored(s);
  EXPECT_EQ(ReadBytes("E.MDF"), original);
  const std::vector<std::string> names = dir.Names();
  ASSERT_EQ(names.size(), 2u) << ::testing::PrintToString(names);
  EXPECT_TRUE(names[1].starts_with("E.MDF.unsaved-")) << names[1];
  std::string edited = original + "\r\n";
  edited[1] = 'Z';
  EXPECT_EQ(ReadBytes(names[1]), edited);
  EXPECT_TRUE(ScreenHasText(s, "piksmith: the unsaved edits of E.MDF are kept in " + names[1]))
      << ScreenDump(s);
}

INSTANTIATE_TEST_SUITE_P(Signals, EditorSignal, ::testing::ValuesIn(kEndingSignals),
                         SignalCaseName);

const std::string kFifoRefusal = "PIPE.MDF is a FIFO, not a file";

// piksmith named a FIFO: the prompt with the refusal, once the frame is quiet.
::testing::AssertionResult StartOnFifo(PtySession& s) {
  MakeFifo("PIPE.MDF");
  std::string error;
  if (!StartPty(s, ProgramOptions({PIKSMITH_PATH, "PIPE"}), &error)) {
    return ::testing::AssertionFailure() << error;
  }
  const auto refused = [](const PtySession& p) {
    return TextAt(p, 12, 11, static_cast<int>(kFifoRefusal.size())) == kFifoRefusal;
  };
  if (!WaitUntil(s, refused) || !WaitQuiet(s)) {
    return ::testing::AssertionFailure() << "no refusal (" << DescribeEnd(s.status) << "):\n"
                                         << ScreenDump(s);
  }
  return ::testing::AssertionSuccess();
}

TEST(EditorPrompt, AFifoIsRefusedAtOnceAndTheNameAskedFor) {
  ScratchDir dir;
  PtySession s;
  ASSERT_TRUE(StartOnFifo(s));
  EXPECT_EQ(TextAt(s, 12, 11, 31), kFifoRefusal + " ");
  EXPECT_TRUE(ScreenHasText(s, "Enter the name of a definition file to create or edit:"));
  EXPECT_GE(s.vt.bells, 1) << "no beep";
  // The bar waits for a name.
  EXPECT_EQ(Cursor(s).column, 12);
  EXPECT_EQ(Cursor(s).row, 9);
  EXPECT_FALSE(s.status.ended) << DescribeEnd(s.status);
  EXPECT_EQ(dir.Names(), std::vector<std::string>{"PIPE.MDF"});
}

class EditorPromptSignal : public ::testing::TestWithParam<SignalCase> {};

TEST_P(EditorPromptSignal, EndsTheEditorWithTheTerminalRestored) {
  const SignalCase& c = GetParam();
  ScratchDir dir;
  PtySession s;
  ASSERT_TRUE(StartOnFifo(s));
  SendSignal(s, c.signal);
  ASSERT_TRUE(WaitExit(s)) << ScreenDump(s);
  EXPECT_TRUE(EndedBy(s.status, c.signal)) << DescribeEnd(s.status);
  ExpectTerminalRestored(s);
  EXPECT_EQ(dir.Names(), std::vector<std::string>{"PIPE.MDF"});
}

INSTANTIATE_TEST_SUITE_P(Signals, EditorPromptSignal, ::testing::ValuesIn(kEndingSignals),
                         SignalCaseName);

TEST(EditorPrompt, TheBarTakes56CharactersAndEscClearsThemAll) {
  ScratchDir dir;
  PtySession s;
  std::string error;
  ASSERT_TRUE(StartPty(s, ProgramOptions({PIKSMITH_PATH}), &error)) << error;
  ASSERT_TRUE(WaitForText(s, "Enter the name of a definition file") && WaitQuiet(s))
      << ScreenDump(s);
  const ScreenCell barCell = CellAt(s, 40, 9);
  ASSERT_NE(barCell.bg, CellAt(s, 11, 9).bg) << "no input bar:\n" << ScreenDump(s);

  SendBytes(s, std::string(70, 'x'));
  ASSERT_TRUE(WaitUntil(s, [](const PtySession& p) { return CellAt(p, 67, 9).glyph == U'x'; }))
      << ScreenDump(s);
  ASSERT_TRUE(WaitQuiet(s));
  EXPECT_EQ(TextAt(s, 12, 9, 57), std::string(56, 'x') + " ") << ScreenDump(s);
  EXPECT_EQ(TextAt(s, 11, 10, 59), std::string(59, ' ')) << "the input ran on below the bar";
  EXPECT_EQ(Cursor(s).column, 68);
  EXPECT_EQ(Cursor(s).row, 9);

  SendBytes(s, KeySequence(TermKey::Esc));
  ASSERT_TRUE(WaitUntil(s, [](const PtySession& p) { return CellAt(p, 12, 9).glyph != U'x'; }))
      << ScreenDump(s);
  ASSERT_TRUE(WaitQuiet(s));
  for (int column = 12; column <= 68; ++column) {
    const ScreenCell cell = CellAt(s, column, 9);
    EXPECT_EQ(cell.glyph, U' ') << "column " << column << "\n" << ScreenDump(s);
    EXPECT_EQ(cell.bg, barCell.bg) << "column " << column;
  }
  EXPECT_EQ(Cursor(s).column, 12);
  EXPECT_EQ(Cursor(s).row, 9);
}

using Cells = std::vector<ScreenCell>;

Cells Snapshot(const PtySession& s) {
  Cells cells;
  for (int row = 1; row <= 25; ++row) {
    for (int column = 1; column <= 80; ++column) cells.push_back(CellAt(s, column, row));
  }
  return cells;
}

// Where the two snapshots first differ, or empty.
std::string FirstDifference(const Cells& a, const Cells& b) {
  for (std::size_t i = 0; i < a.size(); ++i) {
    const ScreenCell& x = a[i];
    const ScreenCell& y = b[i];
    if (x.glyph != y.glyph || x.fg != y.fg || x.bg != y.bg || x.bold != y.bold ||
        x.blink != y.blink || x.reverse != y.reverse || x.underline != y.underline) {
      return "(" + std::to_string(i % 80 + 1) + "," + std::to_string(i / 80 + 1) + ")";
    }
  }
  return {};
}

// Too small, nothing acts but Esc: the editor neither edits nor answers its
// dialogue behind the message; Esc opens the dialogue, which then waits.
TEST(EditorResize, TooSmallTakesOnlyEscAndLargeEnoughRepaints) {
  ScratchDir dir;
  const std::string original = SampleMdf();
  WriteBytes("E.MDF", original);
  PtySession s;
  ASSERT_TRUE(StartEditor(s, EditorOptions()));
  // Not the first line, so that the repaint has the current line to keep.
  SendBytes(s, KeySequence(TermKey::Down));
  ASSERT_TRUE(WaitQuiet(s));
  const Cells before = Snapshot(s);

  ResizePty(s, 23, 80);
  EXPECT_TRUE(WaitUntil(s, [](const PtySession& p) {
    return OnlySizeMessageShown(p, {"Menu Definition File", "FUNCTIONS", "ESC = Quit", "E.MDF"});
  })) << ScreenDump(s);
  SendBytes(s, KeySequence(TermKey::Ins) + KeySequence(TermKey::Del) + "%x");
  ASSERT_TRUE(WaitQuiet(s));
  ResizePty(s, 25, 80);
  EXPECT_TRUE(WaitUntil(
      s, [&](const PtySession& p) { return FirstDifference(Snapshot(p), before).empty(); }))
      << "first difference at " << FirstDifference(Snapshot(s), before) << "\n"
      << ScreenDump(s);

  ResizePty(s, 23, 80);
  ASSERT_TRUE(WaitUntil(s, [](const PtySession& p) { return ScreenHasText(p, "80x24"); }));
  SendBytes(s, KeySequence(TermKey::Esc));
  ASSERT_TRUE(WaitQuiet(s));
  SendBytes(s, "y");
  ASSERT_TRUE(WaitQuiet(s));
  ResizePty(s, 25, 80);
  ASSERT_TRUE(WaitForText(s, "SAVE your changes? [Y/N]")) << ScreenDump(s);
  ASSERT_TRUE(WaitQuiet(s));
  EXPECT_FALSE(ScreenHasText(s, "Yes")) << ScreenDump(s);
  SendBytes(s, "n");
  ASSERT_TRUE(WaitForText(s, "EDIT ANOTHER file? [Y/N]")) << ScreenDump(s);
  ASSERT_TRUE(WaitQuiet(s));
  SendBytes(s, "n");
  ASSERT_TRUE(WaitExit(s)) << ScreenDump(s);
  EXPECT_TRUE(s.status.exited && s.status.code == 0) << DescribeEnd(s.status);
  EXPECT_EQ(ReadBytes("E.MDF"), original);
}

// The terminal's line feed (Ctrl-J) arrives as itself, not as Enter (CR):
// in the list it beeps and opens nothing; in the field it beeps, is not
// taken (a line cannot hold a line end) and does not end editing.
TEST(EditorKeys, CtrlJIsNoEnterInTheListOrTheField) {
  ScratchDir dir;
  WriteBytes("E.MDF", DosLines({"%Title Line", "*First", "#END OF E.MDF"}));
  PtySession s;
  ASSERT_TRUE(StartEditor(s, EditorOptions()));
  SendBytes(s, "\n");
  ASSERT_TRUE(WaitUntil(s, [](const PtySession& p) { return p.vt.bells == 1; })) << ScreenDump(s);
  ASSERT_TRUE(WaitQuiet(s));
  EXPECT_FALSE(Cursor(s).visible) << "a field was opened:\n" << ScreenDump(s);

  SendBytes(s, "\r");
  ASSERT_TRUE(WaitUntil(s, [](const PtySession& p) { return Cursor(p).visible; })) << ScreenDump(s);
  SendBytes(s, "\n");
  ASSERT_TRUE(WaitUntil(s, [](const PtySession& p) { return p.vt.bells == 2; })) << ScreenDump(s);
  SendBytes(s, "Z");
  ASSERT_TRUE(WaitUntil(s, [](const PtySession& p) { return CellAt(p, 18, 5).glyph == U'Z'; }))
      << ScreenDump(s);
  ASSERT_TRUE(WaitQuiet(s));
  EXPECT_TRUE(Cursor(s).visible);
  EXPECT_EQ(Cursor(s).column, 19);
  SendBytes(s, "\r");
  ASSERT_TRUE(WaitUntil(s, [](const PtySession& p) { return !Cursor(p).visible; }))
      << ScreenDump(s);
  ASSERT_TRUE(WaitQuiet(s));

  ASSERT_TRUE(LeaveThroughTheDialog(s, 'y', 'n'));
  ASSERT_TRUE(WaitExit(s)) << ScreenDump(s);
  EXPECT_TRUE(s.status.exited && s.status.code == 0) << DescribeEnd(s.status);
  EXPECT_EQ(s.vt.bells, 2);
  EXPECT_EQ(ReadBytes("E.MDF"), DosLines({"%Zitle Line", "*First", "#END OF E.MDF"}));
}

struct WayOutCase {
  const char* name;
  TermKey key;
};

void PrintTo(const WayOutCase& c, std::ostream* os) {
  *os << c.name;
}

class EditorTooSmall : public ::testing::TestWithParam<WayOutCase> {};

// On a terminal too small for the frame the message says that Esc and F10
// wait for it to be large enough; typed there, the key opens the dialogue
// only then, and what was typed meanwhile (a Y sent just before the
// terminal grows, too) answers nothing: the dialogue is shown and waits.
TEST_P(EditorTooSmall, EscAndF10OpenTheDialogueOnceItCanBeSeen) {
  ScratchDir dir;
  const std::string original = SampleMdf();
  WriteBytes("E.MDF", original);
  PtySession s;
  ASSERT_TRUE(StartEditor(s, EditorOptions()));
  ResizePty(s, 20, 60);
  ASSERT_TRUE(WaitUntil(s, [](const PtySession& p) {
    return ScreenHasText(p, "Please make the terminal at least 80x24 (now 60x20)") &&
           ScreenHasText(p, "Esc and F10 take effect once it is large enough.");
  })) << ScreenDump(s);
  ASSERT_TRUE(WaitQuiet(s));
  SendBytes(s, KeySequence(GetParam().key));
  ASSERT_TRUE(WaitQuiet(s));
  SendBytes(s, "y");
  ResizePty(s, 25, 80);
  ASSERT_TRUE(WaitForText(s, "SAVE your changes? [Y/N]")) << ScreenDump(s);
  ASSERT_TRUE(WaitQuiet(s));
  EXPECT_FALSE(ScreenHasText(s, "Yes")) << ScreenDump(s);
  EXPECT_FALSE(s.status.ended) << DescribeEnd(s.status);
  ASSERT_TRUE(WaitQuiet(s, 300));
  EXPECT_FALSE(ScreenHasText(s, "Yes")) << ScreenDump(s);
  SendBytes(s, "n");
  ASSERT_TRUE(WaitForText(s, "EDIT ANOTHER file? [Y/N]")) << ScreenDump(s);
  ASSERT_TRUE(WaitQuiet(s));
  SendBytes(s, "n");
  ASSERT_TRUE(WaitExit(s)) << ScreenDump(s);
  EXPECT_TRUE(s.status.exited && s.status.code == 0) << DescribeEnd(s.status);
  EXPECT_EQ(ReadBytes("E.MDF"), original);
}

INSTANTIATE_TEST_SUITE_P(WaysOut, EditorTooSmall,
                         ::testing::Values(WayOutCase{"Esc", TermKey::Esc},
                                           WayOutCase{"F10", TermKey::F10}),
                         [](const ::testing::TestParamInfo<WayOutCase>& p) {
                           return std::string(p.param.name);
                         });

class EditorPromptWayOut : public ::testing::TestWithParam<WayOutCase> {};

// The name prompt's ways out: F10, and Esc on an empty bar, end piksmith
// with status 0 and the terminal as it was; nothing is created.
TEST_P(EditorPromptWayOut, EndsPiksmithWithStatus0) {
  ScratchDir dir;
  PtySession s;
  std::string error;
  ASSERT_TRUE(StartPty(s, ProgramOptions({PIKSMITH_PATH}), &error)) << error;
  ASSERT_TRUE(WaitForText(s, "F10, or Esc on an empty name, ends PikSmith.") && WaitQuiet(s))
      << ScreenDump(s);
  SendBytes(s, KeySequence(GetParam().key));
  ASSERT_TRUE(WaitExit(s)) << ScreenDump(s);
  EXPECT_TRUE(s.status.exited && s.status.code == 0) << DescribeEnd(s.status);
  ExpectTerminalRestored(s);
  EXPECT_TRUE(dir.Names().empty());
}

INSTANTIATE_TEST_SUITE_P(WaysOut, EditorPromptWayOut,
                         ::testing::Values(WayOutCase{"Esc", TermKey::Esc},
                                           WayOutCase{"F10", TermKey::F10}),
                         [](const ::testing::TestParamInfo<WayOutCase>& p) {
                           return std::string(p.param.name);
                         });

// A missing file named on the command line is offered at once by its name.
TEST(EditorPrompt, AMissingFileGivenIsOfferedByItsName) {
  ScratchDir dir;
  PtySession s;
  std::string error;
  ASSERT_TRUE(StartPty(s, ProgramOptions({PIKSMITH_PATH, "Fresh"}), &error)) << error;
  ASSERT_TRUE(WaitForText(s, "Fresh.MDF does not exist--create it? [Y/N]") && WaitQuiet(s))
      << ScreenDump(s);
  EXPECT_EQ(TextAt(s, 12, 9, 10), "Fresh.MDF ");
  SendBytes(s, "y");
  ASSERT_TRUE(WaitUntil(s, [](const PtySession& p) {
    return RowText(p, 2).find(kHeading) != std::string::npos &&
           RowText(p, 25).find("Fresh.MDF") != std::string::npos;
  })) << ScreenDump(s);
  ASSERT_TRUE(WaitQuiet(s));
  ASSERT_TRUE(LeaveThroughTheDialog(s, 'n', 'n'));
  ASSERT_TRUE(WaitExit(s)) << ScreenDump(s);
  EXPECT_TRUE(s.status.exited && s.status.code == 0) << DescribeEnd(s.status);
  EXPECT_EQ(dir.Names(), std::vector<std::string>{"Fresh.MDF"});
}

}  // namespace
