// piksmith's saves on a real terminal, where they meet other programs and
// the end of the program: two editors saving in one directory at once, a
// save killed while it writes the file in place and the next session's
// offer of its copy, and the copy of unsaved edits an ending signal or a
// lost terminal leaves.
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "e2e_fixture.h"
#include "pty_keys.h"

namespace {

using Names = std::vector<std::string>;

std::string Menu(const std::string& title) {
  return DosLines({"%" + title, "*One Choice", "?Its description", "+echo one", "#END"});
}
// The first line given the kind '!' (typed, then Enter closes its field).
std::string Edited(const std::string& title) {
  return DosLines({"!" + title, "*One Choice", "?Its description", "+echo one", "#END"});
}

::testing::AssertionResult StartEditorOn(PtySession& s, PtyOptions options,
                                         const std::string& file) {
  std::string error;
  if (!StartPty(s, options, &error)) return ::testing::AssertionFailure() << error;
  const auto shown = [&](const PtySession& p) {
    return RowText(p, 2).find("Menu Definition File") != std::string::npos &&
           RowText(p, 25).find(file) != std::string::npos;
  };
  if (!WaitUntil(s, shown) || !WaitQuiet(s)) {
    return ::testing::AssertionFailure() << "no editor (" << DescribeEnd(s.status) << "):\n"
                                         << ScreenDump(s);
  }
  return ::testing::AssertionSuccess();
}

// The save_hold module loaded: an instrumented program would refuse it
// before its own runtime unless told.
PtyOptions WithSaveHold(std::vector<std::string> argv,
                        std::vector<std::pair<std::string, std::string>> settings) {
  PtyOptions o = ProgramOptions(std::move(argv));
  o.env.push_back({"LD_PRELOAD", SAVE_HOLD_PATH});
  for (auto& [name, value] : settings) o.env.push_back({name, value});
  const char* given = std::getenv("ASAN_OPTIONS");
  std::string asan = given ? given : "";
  if (!asan.empty()) asan += ':';
  o.env.push_back({"ASAN_OPTIONS", asan + "verify_asan_link_order=0"});
  return o;
}

::testing::AssertionResult EditFirstLine(PtySession& s) {
  SendBytes(s, "!\r");
  if (!WaitForText(s, "Execute") || !WaitQuiet(s)) {
    return ::testing::AssertionFailure() << "no edit:\n" << ScreenDump(s);
  }
  return ::testing::AssertionSuccess();
}

::testing::AssertionResult AskToSave(PtySession& s) {
  SendBytes(s, KeySequence(TermKey::Esc));
  if (!WaitForText(s, "SAVE your changes? [Y/N]") || !WaitQuiet(s)) {
    return ::testing::AssertionFailure() << "no save question:\n" << ScreenDump(s);
  }
  SendBytes(s, "y");
  return ::testing::AssertionSuccess();
}

// The first editor's save is held in its first write until the second's
// save has made its own temporary file beside it: the two overlap for
// certain, and each file still gets its own lines.
TEST(SaveTogether, TwoEditorsInOneDirectoryKeepTheirFilesApart) {
  ScratchDir dir;
  WriteBytes("A.MDF", Menu("Menu A"));
  WriteBytes("B.MDF", Menu("Menu B"));
  const std::string mark = dir.path.string() + ".held";
  PtySession a, b;
  ASSERT_TRUE(
      StartEditorOn(a,
                    WithSaveHold({PIKSMITH_PATH, "A.MDF"},
                                 {{"SAVE_HOLD_DIR", std::filesystem::canonical(dir.path).string()},
                                  {"SAVE_HOLD_MARK", mark}}),
                    "A.MDF"));
  ASSERT_TRUE(StartEditorOn(b, ProgramOptions({PIKSMITH_PATH, "B.MDF"}), "B.MDF"));
  ASSERT_TRUE(EditFirstLine(a));
  ASSERT_TRUE(EditFirstLine(b));

  ASSERT_TRUE(AskToSave(a));
  ASSERT_TRUE(WaitUntil(a, [&](const PtySession&) { return std::filesystem::exists(mark); }))
      << "the first save never wrote:\n"
      << ScreenDump(a);
  std::filesystem::remove(mark);
  EXPECT_FALSE(ScreenHasText(a, "DONE.")) << "not held";
  ASSERT_TRUE(AskToSave(b));
  ASSERT_TRUE(WaitForText(b, "Saving . . . DONE.")) << ScreenDump(b);
  ASSERT_TRUE(WaitForText(a, "Saving . . . DONE.")) << ScreenDump(a);
  for (PtySession* s : {&a, &b}) {
    ASSERT_TRUE(WaitForText(*s, "EDIT ANOTHER file? [Y/N]") && WaitQuiet(*s)) << ScreenDump(*s);
    SendBytes(*s, "n");
    ASSERT_TRUE(WaitExit(*s)) << ScreenDump(*s);
    EXPECT_TRUE(s->status.exited && s->status.code == 0) << DescribeEnd(s->status);
  }
  EXPECT_EQ(ReadBytes("A.MDF"), Edited("Menu A"));
  EXPECT_EQ(ReadBytes("B.MDF"), Edited("Menu B"));
  EXPECT_EQ(dir.Names(), (Names{"A.MDF", "B.MDF"}));
}

// ------------------------------------------------------------------ recovery

struct RecoveryCase {
  const char* name;
  char answer;
  bool taken;
  bool copyAfterAnswer;  // the copy is there once the answer is taken
  char save;             // the answer to the save question on leaving
  bool copyAtEnd;        // and once the editor has ended
};
void PrintTo(const RecoveryCase& c, std::ostream* os) {
  *os << c.name;
}

class Recovery : public ::testing::TestWithParam<RecoveryCase> {};

// E.MDF has a second name, so the save writes it in place; killed in the
// middle of that write, the file is neither old nor new, and the copy named
// after it is the only whole new version. The next session says so first.
TEST_P(Recovery, AfterASaveKilledWhileWritingInPlace) {
  const RecoveryCase& c = GetParam();
  ScratchDir dir;
  const std::string old = Menu("Old title of the menu");
  WriteBytes("E.MDF", old);
  ASSERT_EQ(::link("E.MDF", "LINK.MDF"), 0);
  {
    PtySession s;
    ASSERT_TRUE(StartEditorOn(
        s, WithSaveHold({PIKSMITH_PATH, "E.MDF"}, {{"SAVE_CUT_NAME", "E.MDF"}}), "E.MDF"));
    // A comment line before the first: the new text is longer, so that
    // half of it over the old one is neither.
    SendBytes(s, KeySequence(TermKey::Ins));
    ASSERT_TRUE(WaitForText(s, "Comment") && WaitQuiet(s)) << ScreenDump(s);
    ASSERT_TRUE(AskToSave(s));
    ASSERT_TRUE(WaitExit(s)) << ScreenDump(s);
    ASSERT_TRUE(s.status.signaled && s.status.signal == SIGKILL) << DescribeEnd(s.status);
  }
  const std::string edited = ".\r\n" + old;
  const std::optional<std::string> cut = ReadBytes("E.MDF");
  ASSERT_TRUE(cut && cut->size() == old.size()) << "the kill did not land in the write";
  // Half the new text over the old one: one line lost its end.
  ASSERT_EQ(*cut, edited.substr(0, edited.size() / 2) + old.substr(edited.size() / 2));
  const Names left = dir.Names();
  ASSERT_EQ(left.size(), 3u) << ::testing::PrintToString(left);
  const std::string copy = left[1];
  ASSERT_TRUE(std::regex_match(copy, std::regex("E\\.MDF\\.recover-[A-Za-z0-9]{6}"))) << copy;
  EXPECT_EQ(ReadBytes(copy), edited);

  PtySession s;
  std::string error;
  ASSERT_TRUE(StartPty(s, ProgramOptions({PIKSMITH_PATH, "E.MDF"}), &error)) << error;
  ASSERT_TRUE(WaitForText(s, "TAKE it, KEEP both, or DISCARD it? [T/K/D]") && WaitQuiet(s))
      << ScreenDump(s);
  EXPECT_TRUE(ScreenHasText(s, "A save of E.MDF was cut short; its new text is in"));
  EXPECT_TRUE(ScreenHasText(s, "   " + copy));
  EXPECT_FALSE(ScreenHasText(s, "Title")) << "the file's lines are shown before the question";
  SendBytes(s, std::string(1, c.answer));
  ASSERT_TRUE(WaitUntil(s, [](const PtySession& p) { return ScreenHasText(p, "ESC = Quit"); }) &&
              WaitQuiet(s))
      << ScreenDump(s);
  // The third line: whole in the copy, run into the next in the cut file.
  EXPECT_EQ(TextAt(s, 18, 7, 11), c.taken ? "One Choice " : "One Choic?I") << ScreenDump(s);
  EXPECT_EQ(std::filesystem::exists(copy), c.copyAfterAnswer);
  // Saved now, the file is whole again, and both its names show it; a copy
  // taken has done its part then, and is gone. Left unsaved, it stays.
  ASSERT_TRUE(LeaveThroughTheDialog(s, c.save, 'n'));
  ASSERT_TRUE(WaitExit(s)) << ScreenDump(s);
  EXPECT_TRUE(s.status.exited && s.status.code == 0) << DescribeEnd(s.status);
  EXPECT_EQ(ReadBytes("E.MDF"), c.taken && c.save == 'y' ? edited : *cut);
  EXPECT_EQ(ReadBytes("LINK.MDF"), ReadBytes("E.MDF"));
  EXPECT_EQ(std::filesystem::exists(copy), c.copyAtEnd);
  EXPECT_EQ(dir.Names().size(), c.copyAtEnd ? 3u : 2u) << ::testing::PrintToString(dir.Names());
}

INSTANTIATE_TEST_SUITE_P(
    Answers, Recovery,
    ::testing::Values(RecoveryCase{"TakeAndSave", 't', true, true, 'y', false},
                      RecoveryCase{"TakeAndLeaveUnsaved", 't', true, true, 'n', true},
                      RecoveryCase{"Keep", 'k', false, true, 'y', true},
                      RecoveryCase{"Discard", 'd', false, false, 'y', false}),
    [](const ::testing::TestParamInfo<RecoveryCase>& p) { return std::string(p.param.name); });

// ------------------------------------------------------------- ending copies

struct EndingCase {
  const char* name;
  int signal;  // 0: the terminal goes away
  bool edited;
};
void PrintTo(const EndingCase& c, std::ostream* os) {
  *os << c.name;
}

class EditorEnding : public ::testing::TestWithParam<EndingCase> {};

// An ending signal with edits not saved: they are in a copy beside the
// file, and the message says where, once the terminal is the user's again.
// Without edits nothing is written.
TEST_P(EditorEnding, KeepsUnsavedEditsInACopy) {
  const EndingCase& c = GetParam();
  ScratchDir dir;
  WriteBytes("E.MDF", Menu("Title"));
  PtySession s;
  ASSERT_TRUE(StartEditorOn(s, ProgramOptions({PIKSMITH_PATH, "E.MDF"}), "E.MDF"));
  if (c.edited) {
    ASSERT_TRUE(EditFirstLine(s));
  }
  if (c.signal != 0) {
    SendSignal(s, c.signal);
  } else {
    HangUp(s);
  }
  ASSERT_TRUE(WaitExit(s)) << ScreenDump(s);
  const int signal = c.signal ? c.signal : SIGHUP;
  EXPECT_TRUE(EndedBy(s.status, signal) || (c.signal == 0 && s.status.exited))
      << DescribeEnd(s.status);
  EXPECT_EQ(ReadBytes("E.MDF"), Menu("Title"));
  const Names names = dir.Names();
  if (!c.edited) {
    EXPECT_EQ(names, Names{"E.MDF"});
    if (c.signal != 0) {
      ExpectTerminalRestored(s);
    }
    return;
  }
  ASSERT_EQ(names.size(), 2u) << ::testing::PrintToString(names);
  const std::string copy = names[1];
  EXPECT_TRUE(std::regex_match(copy, std::regex("E\\.MDF\\.unsaved-[A-Za-z0-9]{6}"))) << copy;
  EXPECT_EQ(ReadBytes(copy), Edited("Title"));
  if (c.signal == 0) return;  // nobody is there to read the message
  ExpectTerminalRestored(s);
  const std::string message = "piksmith: the unsaved edits of E.MDF are kept in " + copy;
  EXPECT_EQ(MessageAloneOnTheScreen(s, {message}), "") << ScreenDump(s);
}

INSTANTIATE_TEST_SUITE_P(Ways, EditorEnding,
                         ::testing::Values(EndingCase{"SighupWithEdits", SIGHUP, true},
                                           EndingCase{"SigtermWithEdits", SIGTERM, true},
                                           EndingCase{"SighupWithoutEdits", SIGHUP, false},
                                           EndingCase{"LostTerminalWithEdits", 0, true},
                                           EndingCase{"LostTerminalWithoutEdits", 0, false}),
                         [](const ::testing::TestParamInfo<EndingCase>& p) {
                           return std::string(p.param.name);
                         });

}  // namespace
