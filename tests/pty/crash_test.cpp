// Both programs crashing in the middle of a screen (SIGSEGV, SIGABRT, made by
// the crash probe loaded into them): the terminal is left as it was found,
// the program dies of the signal itself, and no file of its own that was
// unfinished is left behind.
#include <gtest/gtest.h>
#include <signal.h>

#include <functional>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "crash_markers.h"
#include "e2e_fixture.h"
#include "pty_keys.h"

namespace {

using Reach = std::function<::testing::AssertionResult(PtySession&, const ScratchDir&)>;

struct CrashState {
  const char* name;
  const char* program;
  std::string file;   // the definition file it is started on
  std::string bytes;  // what that file holds, before and after
  Reach reach;        // from the first frame to the state
  // A crash at the save comes with the key that starts it; elsewhere the
  // marker is sent once the state is reached.
  std::string saveKey;
  std::string stillShown;  // the screen stays: this text is on it after the crash
};

struct CrashSignal {
  const char* name;
  int signal;
  std::string_view marker;
  const char* probeName;  // as CRASH_PROBE_SAVE takes it
};

void PrintTo(const CrashState& c, std::ostream* os) {
  *os << c.name;
}
void PrintTo(const CrashSignal& c, std::ostream* os) {
  *os << c.name;
}

::testing::AssertionResult Fail(const PtySession& s, std::string_view what) {
  return ::testing::AssertionFailure() << what << " (" << DescribeEnd(s.status) << "):\n"
                                       << ScreenDump(s);
}

bool NamePresent(const ScratchDir& dir, std::string_view prefix) {
  for (const std::string& name : dir.Names()) {
    if (name.starts_with(prefix)) return true;
  }
  return false;
}

const std::string kMenuFile = "C.MDF";
const std::string kMenuBytes = DosLines({"%Crash Menu", "*Ask A Name", "!Whose name goes here?",
                                         "<", "+echo %1", "*Second", "+echo two", "#END OF C.MDF"});
const std::string kDots(60, '.');

::testing::AssertionResult OnMenu(PtySession& s, const ScratchDir&) {
  if (!WaitForText(s, "Crash Menu") || !WaitQuiet(s)) return Fail(s, "no menu");
  if (!Modes(s).mouseReporting) return Fail(s, "the menu asks for no mouse reports");
  if (Modes(s).cursorVisible) return Fail(s, "the menu shows the cursor");
  return ::testing::AssertionSuccess();
}

::testing::AssertionResult OnGetInput(PtySession& s, const ScratchDir& dir) {
  if (auto menu = OnMenu(s, dir); !menu) return menu;
  SendBytes(s, "\r");
  if (!WaitForText(s, kDots) || !WaitQuiet(s)) return Fail(s, "no Get Input prompt");
  // The batch is gathered whole before it is written: nothing is on the
  // disk while a prompt waits.
  if (NamePresent(dir, "{TEMP}.")) return Fail(s, "a batch file is written during the prompt");
  return ::testing::AssertionSuccess();
}

const std::string kEditorFile = "E.MDF";
const std::string kEditorBytes =
    DosLines({"%Title Line", "*First Choice", "+echo one", "#END OF E.MDF"});

::testing::AssertionResult OnList(PtySession& s, const ScratchDir&) {
  const auto shown = [](const PtySession& p) {
    return ScreenHasText(p, "Menu Definition File") &&
           RowText(p, 25).find("E.MDF") != std::string::npos;
  };
  if (!WaitUntil(s, shown) || !WaitQuiet(s)) return Fail(s, "no editor");
  return ::testing::AssertionSuccess();
}

// Enter opens the edit field on the first line; the Z is in memory only.
::testing::AssertionResult InEditField(PtySession& s, const ScratchDir& dir) {
  if (auto list = OnList(s, dir); !list) return list;
  SendBytes(s, "\rZ");
  if (!WaitUntil(s, [](const PtySession& p) { return CellAt(p, 18, 5).glyph == U'Z'; }) ||
      !WaitQuiet(s)) {
    return Fail(s, "nothing typed into the edit field");
  }
  if (!Modes(s).cursorVisible) return Fail(s, "the edit field hides the cursor");
  return ::testing::AssertionSuccess();
}

// A changed line, and Esc: the save question waits for its Y.
::testing::AssertionResult AtSaveQuestion(PtySession& s, const ScratchDir& dir) {
  if (auto field = InEditField(s, dir); !field) return field;
  SendBytes(s, "\r");
  if (!WaitQuiet(s)) return Fail(s, "the edit field did not close");
  SendBytes(s, KeySequence(TermKey::Esc));
  if (!WaitForText(s, "SAVE your changes? [Y/N]") || !WaitQuiet(s)) {
    return Fail(s, "no save question");
  }
  return ::testing::AssertionSuccess();
}

const CrashState kStates[] = {
    {"Menu", QIKPIK_PATH, kMenuFile, kMenuBytes, OnMenu, "", "Crash Menu"},
    {"GetInput", QIKPIK_PATH, kMenuFile, kMenuBytes, OnGetInput, "", kDots},
    {"EditorList", PIKSMITH_PATH, kEditorFile, kEditorBytes, OnList, "", "First Choice"},
    {"EditField", PIKSMITH_PATH, kEditorFile, kEditorBytes, InEditField, "", "Zitle Line"},
    {"Saving", PIKSMITH_PATH, kEditorFile, kEditorBytes, AtSaveQuestion, "y", "Saving . . ."},
};

const CrashSignal kSignals[] = {
    {"Segv", SIGSEGV, kSegvMarker, "segv"},
    {"Abrt", SIGABRT, kAbrtMarker, "abrt"},
};

class Crash : public ::testing::TestWithParam<std::tuple<CrashState, CrashSignal>> {};

TEST_P(Crash, LeavesTheTerminalAndTheFilesAsFound) {
  const auto& [state, crash] = GetParam();
  ScratchDir dir;
  WriteBytes(state.file, state.bytes);
  PtyOptions options = ProgramOptions({state.program, state.file});
  options.env.push_back({"LD_PRELOAD", CRASH_PROBE_PATH});
  if (!state.saveKey.empty()) options.env.push_back({"CRASH_PROBE_SAVE", crash.probeName});
  PtySession s;
  std::string error;
  ASSERT_TRUE(StartPty(s, options, &error)) << error;
  ASSERT_TRUE(state.reach(s, dir));
  ASSERT_NE(ReadTermios(s), s.initialTermios) << "the program did not take the terminal over";

  SendBytes(s, state.saveKey.empty() ? std::string(crash.marker) : state.saveKey);
  ASSERT_TRUE(WaitExit(s)) << ScreenDump(s);
  EXPECT_TRUE(s.status.signaled && s.status.signal == crash.signal) << DescribeEnd(s.status);
  ExpectTerminalRestored(s);
  EXPECT_TRUE(ScreenHasText(s, state.stillShown)) << ScreenDump(s);
  EXPECT_EQ(dir.Names(), std::vector<std::string>{state.file});
  EXPECT_EQ(ReadBytes(state.file), state.bytes);
}

INSTANTIATE_TEST_SUITE_P(
    States, Crash, ::testing::Combine(::testing::ValuesIn(kStates), ::testing::ValuesIn(kSignals)),
    [](const ::testing::TestParamInfo<std::tuple<CrashState, CrashSignal>>& p) {
      return std::string(std::get<0>(p.param).name) + std::get<1>(p.param).name;
    });

}  // namespace
