// F2: the editor beside the runner gets the definition file and the
// terminal, and the menu is rebuilt from the file it leaves. The editor here
// is a small shell script standing in for piksmith.
#include "runner/editor_handoff.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "console/mouse.h"
#include "console/runtime_error.h"
#include "console/video.h"
#include "run_fixture.h"
#include "runner/menu_draw.h"
#include "runner/menu_key.h"
#include "runner/runner.h"
#include "support/odd_files.h"

namespace {

namespace fs = std::filesystem;

const std::string kThreeScreens = DosLines({
    "%Main Menu",
    "*Word Processor",
    "+echo S1-1",
    "*Spreadsheet",
    "+echo S1-2",
    "%Second",
    "*Alpha",
    "+echo S2-1",
    "%Third",
    "*Games",
    "+echo S3-1",
    "#END OF T.MDF",
});

// The same menu with a selection added at the top of screen 1: every line
// number after it moves.
const std::string kWithAddedSelection = DosLines({
    "%Edited Menu",
    "*Added Thing",
    "+echo added",
    "*Word Processor",
    "+echo S1-1",
    "*Spreadsheet",
    "+echo S1-2",
    "%Second",
    "*Alpha",
    "+echo S2-1",
    "#END OF T.MDF",
});

std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return "<none>";
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Between the runner and its backend: notes each hand-off of the terminal
// and whether the editor had run yet at that moment.
class HandoffBackend : public Backend {
 public:
  HandoffBackend(Backend& inner, HeadlessBackend& headless, fs::path editorTrace)
      : inner_(inner), headless_(headless), trace_(std::move(editorTrace)) {}

  void Present(const ScreenBuffer& s, const CursorView& c) override { inner_.Present(s, c); }
  void Bell() override { inner_.Bell(); }
  bool ColorDisplay() override { return inner_.ColorDisplay(); }
  bool MousePresent() override { return inner_.MousePresent(); }
  void SetMouseReporting(bool on) override { inner_.SetMouseReporting(on); }
  bool WaitEvent(int t, InputEvent& e) override { return inner_.WaitEvent(t, e); }
  void DiscardTypedAhead() override { inner_.DiscardTypedAhead(); }
  LocalTime Now() override { return inner_.Now(); }
  std::int64_t MonotonicMs() override { return inner_.MonotonicMs(); }
  void Suspend() override {
    events.push_back(std::string("suspend") + (fs::exists(trace_) ? " after" : " before"));
    inner_.Suspend();
    // As on a terminal: whoever has it now may switch the mouse reports off.
    headless_.SetMouseReporting(false);
  }
  void Resume() override {
    events.push_back(std::string("resume") + (fs::exists(trace_) ? " after" : " before"));
    inner_.Resume();
  }
  int StartChild(const std::string& path, const std::vector<std::string>& args) override {
    return inner_.StartChild(path, args);
  }
  int WaitForChild(int pid) override {
    const int ending = inner_.WaitForChild(pid);
    // The editor's run takes this long on the virtual clock: keys scripted
    // for meanwhile were typed at the editor.
    headless_.Advance(editorMs);
    return ending;
  }
  void Shutdown() override { inner_.Shutdown(); }

  std::vector<std::string> events;
  std::int64_t editorMs = 0;

 private:
  Backend& inner_;
  HeadlessBackend& headless_;
  fs::path trace_;
};

// A runner whose program directory is bin/ inside its scratch directory
// (the current directory is the scratch directory itself).
struct HandoffRun {
  explicit HandoffRun(const std::string& mdf, bool mouse = false)
      : r(mdf, true, mouse), bin(r.dir / "bin"), backend(r.recorder, r.h.backend, bin / "ARGS") {
    fs::create_directory(bin);
    r.runner.programDirectory = bin.string();
    r.h.con.backend = &backend;
  }

  // A stand-in editor: writes its argument count and arguments, one a line,
  // into bin/ARGS, then runs `action` with the file name as $1.
  static void WriteEditor(const fs::path& where, const std::string& action,
                          fs::perms perms = fs::perms::owner_all) {
    const fs::path dir = where.parent_path();
    MenuRun::WriteFile(
        where.string(),
        "#!/bin/sh\n"
        "d='" +
            dir.string() +
            "'\n"
            "{ echo \"$#\"; for a in \"$@\"; do printf '%s\\n' \"$a\"; done; } > \"$d/ARGS\"\n" +
            action + "\n");
    fs::permissions(where, perms);
  }
  void InstallEditor(const std::string& action) { WriteEditor(bin / "piksmith", action); }
  // The editor saves `contents` over the file it was given.
  void InstallSavingEditor(const std::string& contents) {
    MenuRun::WriteFile((bin / "NEXT").string(), contents);
    InstallEditor("cp \"$d/NEXT\" \"$1\"");
  }
  std::string EditorArgs() { return ReadAll(bin / "ARGS"); }

  MenuRun r;
  fs::path bin;
  HandoffBackend backend;
};

std::string Executed(const char* command) {
  return std::string(command) + "\r\nMENU T.MDF\r\n";
}

// What a fresh start on `mdf` shows: the screen F2 must leave.
ScreenBuffer StartScreen(const std::string& mdf) {
  MenuRun fresh(mdf);
  fresh.Start();
  return fresh.h.Screen();
}

std::string g_runtimeMessage;
void CaptureRuntimeError(std::string_view message) {
  g_runtimeMessage = message;
}

TEST(EditorHandoff, ReloadsTheSavedFileAndShowsScreenOneAsAFreshStartWould) {
  const ScreenBuffer expected = StartScreen(kWithAddedSelection);
  HandoffRun run(kThreeScreens);
  run.InstallSavingEditor(kWithAddedSelection);
  run.r.Start();
  DrawMenuScreen(run.r.runner, 3);
  HighlightSelection(run.r.runner, 1);

  EditDefinitionFile(run.r.runner);

  EXPECT_EQ(run.EditorArgs(), "1\nT.MDF\n");
  EXPECT_EQ(run.backend.events, (std::vector<std::string>{"suspend before", "resume after"}))
      << "the terminal is handed over before the editor runs and taken back after it";
  MenuModel& m = run.r.runner.model;
  EXPECT_EQ(m.currentScreen, 1);
  EXPECT_EQ(m.currentSelection, 1);
  EXPECT_EQ(m.screenCount, 2);
  EXPECT_EQ(m.Screen(1).selectionCount, 3);
  EXPECT_TRUE(run.r.h.Screen() == expected) << run.r.h.Dump() << "\nexpected:\n"
                                            << DumpScreen(expected, 1, kScreenRows, nullptr);
  // The loop's state between two keys.
  const Console& con = run.r.h.con;
  EXPECT_TRUE(IsSelectionArea(con));
  EXPECT_TRUE(con.cursorHidden);
}

struct LoopCase {
  const char* what;
  std::vector<std::uint8_t> extendedKeys;  // before Enter; F2 among them
  const char* expectedCommand;
};

TEST(EditorHandoff, WhatTheEditorSavedRunsAtOnce) {
  using namespace scan;
  const std::vector<LoopCase> cases = {
      {"the added selection, F2 pressed on screen 3", {kRight, kRight, kF2}, "echo added"},
      {"an old selection after the added one: its lines are found anew", {kF2, kDown}, "echo S1-1"},
      {"screen 2 of the new file", {kF2, kRight}, "echo S2-1"},
  };
  for (const LoopCase& c : cases) {
    SCOPED_TRACE(c.what);
    HandoffRun run(kThreeScreens);
    run.InstallSavingEditor(kWithAddedSelection);
    for (std::uint8_t key : c.extendedKeys) run.r.h.backend.PushExtended(key);
    run.r.h.backend.PushKey(ascii::kEnter);
    EXPECT_EQ(run.r.Run(), 0);
    EXPECT_EQ(MenuRun::Batch(), Executed(c.expectedCommand));
  }
}

struct NameCase {
  const char* argument;  // as qikpik was started
  const char* received;  // the file, the editor's one argument
  const char* args;      // what the editor gets: the count, one a line
};

// A name that begins with '-' follows "--", which ends the editor's options.
TEST(EditorHandoff, TheEditorReceivesTheFileNameAsOneArgumentExactly) {
  const std::vector<NameCase> cases = {
      {"WORK", "WORK.MDF", "1\nWORK.MDF\n"},
      {"menus.mdf", "menus.mdf", "1\nmenus.mdf\n"},
      {"two words", "two words.MDF", "1\ntwo words.MDF\n"},
      {"$(touch PWNED) *", "$(touch PWNED) *.MDF", "1\n$(touch PWNED) *.MDF\n"},
      {"--help", "--help.MDF", "2\n--\n--help.MDF\n"},
      {"-x", "-x.MDF", "2\n--\n-x.MDF\n"},
  };
  for (const NameCase& c : cases) {
    SCOPED_TRACE(c.argument);
    HandoffRun run("");
    MenuRun::WriteFile(c.received, kThreeScreens);
    run.r.name = c.argument;
    run.InstallEditor(":");
    run.r.Start();
    EditDefinitionFile(run.r.runner);
    EXPECT_EQ(run.EditorArgs(), c.args);
    EXPECT_FALSE(fs::exists("PWNED")) << "the name went through a shell";
  }
}

TEST(EditorHandoff, AfterALoadMdfSwitchTheOtherFileIsEdited) {
  HandoffRun run(DosLines({"%First File", "*Go Elsewhere", "@OTHER", "#"}));
  MenuRun::WriteFile("OTHER.MDF", DosLines({"%Other File", "*Stay", "+echo stay", "#"}));
  run.InstallEditor("printf '%%Other Edited\\r\\n*Edited\\r\\n+echo edited\\r\\n' > \"$1\"");
  run.r.h.backend.PushKey(ascii::kEnter);  // the switch
  run.r.h.backend.PushExtended(scan::kF2);
  run.r.h.backend.PushKey(ascii::kEnter);
  EXPECT_EQ(run.r.Run(), 0);
  EXPECT_EQ(run.EditorArgs(), "1\nOTHER.MDF\n");
  EXPECT_EQ(MenuRun::Batch(), "echo edited\r\nMENU OTHER.MDF\r\n");
  EXPECT_EQ(ReadAll("T.MDF"), DosLines({"%First File", "*Go Elsewhere", "@OTHER", "#"}));
}

struct NoEditorCase {
  const char* what;
  // Sets up bin/ (and the current directory) so that no editor runs.
  void (*setUp)(HandoffRun& run);
};

TEST(EditorHandoff, WithoutAnEditorBesideTheRunnerOnlyScreenOneIsRedrawn) {
  const std::vector<NoEditorCase> cases = {
      {"nothing in the program directory", [](HandoffRun&) {}},
      {"one in the current directory does not count",
       [](HandoffRun& run) { HandoffRun::WriteEditor(run.r.dir / "piksmith", ": > RAN"); }},
      {"not executable",
       [](HandoffRun& run) {
         HandoffRun::WriteEditor(run.bin / "piksmith", ": > RAN",
                                 fs::perms::owner_read | fs::perms::owner_write);
       }},
      {"a directory of that name",
       [](HandoffRun& run) { fs::create_directory(run.bin / "piksmith"); }},
      {"no program directory known",
       [](HandoffRun& run) {
         run.r.runner.programDirectory.clear();
         HandoffRun::WriteEditor(run.r.dir / "piksmith", ": > RAN");
       }},
  };
  const ScreenBuffer expected = StartScreen(kThreeScreens);
  for (const NoEditorCase& c : cases) {
    SCOPED_TRACE(c.what);
    HandoffRun run(kThreeScreens);
    c.setUp(run);
    run.r.Start();
    DrawMenuScreen(run.r.runner, 2);
    EditDefinitionFile(run.r.runner);
    EXPECT_TRUE(run.backend.events.empty()) << "the terminal was handed to nobody";
    EXPECT_FALSE(fs::exists("RAN"));
    EXPECT_FALSE(fs::exists(run.bin / "RAN"));
    EXPECT_EQ(run.r.runner.model.currentScreen, 1);
    EXPECT_TRUE(run.r.h.Screen() == expected) << run.r.h.Dump();
  }
}

TEST(EditorHandoff, TheEditorsExitStatusDoesNotMatter) {
  const std::vector<std::string> endings = {"exit 1", "exit 127", "kill -9 $$"};
  for (const std::string& ending : endings) {
    SCOPED_TRACE(ending);
    HandoffRun run(kThreeScreens);
    MenuRun::WriteFile((run.bin / "NEXT").string(), kWithAddedSelection);
    run.InstallEditor("cp \"$d/NEXT\" \"$1\"; " + ending);
    run.r.Start();
    EditDefinitionFile(run.r.runner);
    EXPECT_EQ(run.r.runner.model.Selection(1, 1).name, U"Added Thing");
    EXPECT_EQ(run.backend.events.size(), 2u);
  }
}

volatile std::sig_atomic_t g_caught = 0;
void CountSignal(int) {
  g_caught = g_caught + 1;
}

TEST(EditorHandoff, CtrlCAndQuitWhileTheEditorRunsAreForTheEditorAlone) {
  HandoffRun run(kThreeScreens);
  // The signals the terminal sends to the whole foreground group, and the
  // editor's own view of which signals it ignores.
  run.InstallEditor(
      "kill -INT $PPID; kill -QUIT $PPID\n"
      "sed -n 's/^SigIgn:[[:space:]]*//p' /proc/$$/status > \"$d/SIGIGN\"");
  struct sigaction counting {
  }, oldInt{}, oldQuit{};
  counting.sa_handler = CountSignal;
  sigemptyset(&counting.sa_mask);
  sigaction(SIGINT, &counting, &oldInt);
  sigaction(SIGQUIT, &counting, &oldQuit);
  g_caught = 0;
  run.r.Start();
  EditDefinitionFile(run.r.runner);
  struct sigaction afterInt {
  }, afterQuit{};
  sigaction(SIGINT, &oldInt, &afterInt);
  sigaction(SIGQUIT, &oldQuit, &afterQuit);

  EXPECT_EQ(g_caught, 0) << "the runner saw the editor's Ctrl+C";
  EXPECT_EQ(afterInt.sa_handler, &CountSignal) << "the runner's own action is back";
  EXPECT_EQ(afterQuit.sa_handler, &CountSignal);
  const std::string ignored = ReadAll(run.bin / "SIGIGN");
  ASSERT_NE(ignored, "<none>");
  const unsigned long long mask = std::strtoull(ignored.c_str(), nullptr, 16);
  EXPECT_EQ(mask & (1ULL << (SIGINT - 1)), 0u) << "the editor must be able to get Ctrl+C";
  EXPECT_EQ(mask & (1ULL << (SIGQUIT - 1)), 0u);
}

TEST(EditorHandoff, AFileGoneOrNoFileAfterTheEditorIsARunTimeError) {
  struct Case {
    const char* editor;
    int code;
    const char* message;
  };
  // A FIFO in the file's place must not hold the runner up: nobody writes it.
  for (const Case c :
       {Case{"rm -f \"$1\"", 2, "Runtime error 2 at opening T.MDF.\n"},
        Case{"rm -f \"$1\" && mkfifo \"$1\"", 5, "Runtime error 5 at opening T.MDF.\n"}}) {
    SCOPED_TRACE(c.editor);
    HandoffRun run(kThreeScreens);
    run.InstallEditor(c.editor);
    run.r.Start();
    g_runtimeMessage.clear();
    SetRuntimeErrorSink(CaptureRuntimeError);
    HangWatchdog watchdog;
    const int code = ExpectProgramExit([&] { EditDefinitionFile(run.r.runner); });
    SetRuntimeErrorSink(nullptr);
    EXPECT_EQ(g_runtimeMessage, c.message);
    EXPECT_EQ(code, c.code);
    EXPECT_EQ(run.r.Text(1, 1, 30).find("NOT FOUND"), std::string::npos)
        << "not the start-up's message: " << run.r.h.Dump();
    EXPECT_TRUE(run.r.h.backend.shutDown()) << "the terminal is put back first";
  }
}

TEST(EditorHandoff, AFileLeftWithoutScreensEndsTheRunner) {
  HandoffRun run(kThreeScreens);
  MenuRun::WriteFile("{TEMP}.BAT", "stale\r\n");
  run.InstallEditor("printf '.nothing left\\r\\n' > \"$1\"");
  run.r.h.backend.PushExtended(scan::kF2);
  EXPECT_EQ(run.r.Run(), 0);
  EXPECT_EQ(MenuRun::Batch(), "");
  EXPECT_NE(run.r.h.Dump().find("DEFINITION FILE: T.MDF    HAS NO MENU SCREENS"), std::string::npos)
      << run.r.h.Dump();
}

TEST(EditorHandoff, TheMouseIsBackAndForgetsWhatCameBeforeTheEditor) {
  HandoffRun run(kThreeScreens, /*mouse=*/true);
  run.InstallEditor(":");
  run.r.Start();
  // A click counted before F2 was acted on.
  run.r.h.con.pointer.releases[0] = 1;
  EditDefinitionFile(run.r.runner);
  EXPECT_TRUE(run.r.h.backend.mouseReporting()) << "reports switched on again";
  MouseReleaseInfo info;
  MouseReleases(run.r.h.con, 0, info);
  EXPECT_EQ(info.count, 0);
}

TEST(EditorHandoff, KeysLeftFromTheEditorsTimeDoNotReachTheMenu) {
  HandoffRun run(kThreeScreens);
  MenuRun::WriteFile("{TEMP}.BAT", "stale\r\n");
  run.InstallEditor(":");
  // S would pick Spreadsheet if it reached the menu; it comes while the
  // editor runs and is still unread when it ends.
  run.backend.editorMs = 500;
  run.r.h.backend.PushExtended(scan::kF2);
  run.r.h.backend.PushKey('S', 100);
  run.r.h.backend.PushKey(ascii::kEsc, 1000);
  EXPECT_EQ(run.r.Run(), 0);
  EXPECT_EQ(MenuRun::Batch(), "");
}

}  // namespace
