// qikpik and the menu script on a real terminal: a user's round through the
// menu, what stays on the screen when the runner ends, and the terminal as
// it is left behind.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <filesystem>
#include <regex>
#include <string>
#include <tuple>

#include "e2e_fixture.h"
#include "probe_fixture.h"
#include "pty_keys.h"
#include "runner/main_loop.h"
#include "runner/runner.h"
#include "support/console_fixture.h"
#include "support/odd_files.h"

namespace {

const std::string kTitle = "End To End Menu";

// Two selections: one that only prints, one that waits for a key after
// printing. Their bold letters are H and P.
std::string DemoMdf() {
  return DosLines({".a menu for the end-to-end tests", "%" + kTitle, "*Hello", "?Prints a greeting",
                   "+echo HELLO-FROM-MENU", "*Pause After Printing",
                   "?Prints, then waits for a key", "=echo PAUSED-OUTPUT", "#END OF demo.MDF"});
}

bool MenuShown(const PtySession& s) {
  return RowText(s, 2).find(kTitle) != std::string::npos && ScreenHasText(s, "MENU 1 OF 1");
}

// Starts a program and waits for its first complete menu frame; keys are
// taken only once the terminal is in the program's modes.
::testing::AssertionResult StartOnMenu(PtySession& s, const PtyOptions& options) {
  std::string error;
  if (!StartPty(s, options, &error)) return ::testing::AssertionFailure() << error;
  if (!WaitUntil(s, MenuShown) || !WaitQuiet(s)) {
    return ::testing::AssertionFailure() << "no menu (" << DescribeEnd(s.status) << "):\n"
                                         << ScreenDump(s);
  }
  return ::testing::AssertionSuccess();
}

// The menu again after a selection ran: a fresh frame, with nothing of the
// commands' output left over, and quiet so that the next key is taken.
::testing::AssertionResult WaitForMenuAgain(PtySession& s, std::string_view gone) {
  const bool back =
      WaitUntil(s, [&](const PtySession& p) { return MenuShown(p) && !ScreenHasText(p, gone); });
  if (!back || !WaitQuiet(s)) {
    return ::testing::AssertionFailure()
           << "the menu did not come back (" << DescribeEnd(s.status) << "):\n"
           << ScreenDump(s);
  }
  return ::testing::AssertionSuccess();
}

TEST(MenuLoop, RunsTheChosenCommandsAndComesBackUntilEsc) {
  ScratchDir dir;
  WriteBytes("demo.MDF", DemoMdf());
  PtySession s;
  ASSERT_TRUE(StartOnMenu(s, ProgramOptions({"/bin/sh", MENU_PATH, "demo.MDF"})));
  EXPECT_FALSE(Modes(s).altScreen);

  // Enter on the highlighted first selection: its command prints, on the
  // terminal's normal screen, and the menu is shown again.
  SendBytes(s, "\r");
  ASSERT_TRUE(WaitUntil(s,
                        [](const PtySession& p) {
                          return p.transcript.find("HELLO-FROM-MENU") != std::string::npos;
                        }))
      << "the command's output never came:\n"
      << ScreenDump(s);
  const std::size_t hello = s.transcript.find("HELLO-FROM-MENU");
  EXPECT_FALSE(AltScreenAfter(s.transcript, hello)) << "the output went to the alternate screen";
  ASSERT_TRUE(WaitForMenuAgain(s, "HELLO-FROM-MENU"));
  EXPECT_FALSE(Modes(s).altScreen);

  // The bold letter chooses the second selection; its output stays up while
  // the pause waits.
  SendBytes(s, "p");
  ASSERT_TRUE(WaitForText(s, "Press any key to continue . . .")) << ScreenDump(s);
  ASSERT_TRUE(WaitQuiet(s));
  EXPECT_TRUE(ScreenHasText(s, "PAUSED-OUTPUT")) << ScreenDump(s);
  EXPECT_FALSE(Modes(s).altScreen);
  EXPECT_FALSE(AltScreenAfter(s.transcript, s.transcript.size()));
  // One key, no Enter, ends the pause.
  SendBytes(s, "q");
  ASSERT_TRUE(WaitForMenuAgain(s, "Press any key"));

  SendBytes(s, "\x1b");
  ASSERT_TRUE(WaitExit(s)) << ScreenDump(s);
  EXPECT_TRUE(s.status.exited && s.status.code == 0) << DescribeEnd(s.status);
  // The batch file was the loop's own, kept outside this directory.
  EXPECT_EQ(dir.Names(), std::vector<std::string>{"demo.MDF"});
  EXPECT_FALSE(Modes(s).altScreen);
  ExpectTerminalRestored(s);
}

TEST(MenuLoop, AFunctionKeyEndsThePauseWholly) {
  ScratchDir dir;
  WriteBytes("demo.MDF", DemoMdf());
  PtySession s;
  ASSERT_TRUE(StartOnMenu(s, ProgramOptions({"/bin/sh", MENU_PATH, "demo.MDF"})));
  // F1 and Home as the terminal sends them: what follows the Esc must not
  // reach the menu as keys (O then P would act as Down, O then H as Up).
  for (const char* key : {"\x1bOP", "\x1bOH", "\x1b[H"}) {
    SCOPED_TRACE(::testing::PrintToString(std::string(key)));
    SendBytes(s, "p");
    ASSERT_TRUE(WaitForText(s, "Press any key to continue . . .")) << ScreenDump(s);
    ASSERT_TRUE(WaitQuiet(s));
    SendBytes(s, key);
    ASSERT_TRUE(WaitForMenuAgain(s, "Press any key"));
    // The first selection is still the highlighted one.
    EXPECT_EQ(TextAt(s, 30, 21, 19), " Prints a greeting ") << ScreenDump(s);
  }
  SendBytes(s, "\x1b");
  ASSERT_TRUE(WaitExit(s)) << ScreenDump(s);
  EXPECT_TRUE(s.status.exited && s.status.code == 0) << DescribeEnd(s.status);
}

// A key typed while a selection's command runs is the command's, or no
// one's: the next round's menu drops it once it is shown, and acts only on
// the keys typed at it.
TEST(MenuLoop, AnEnterTypedWhileACommandRunsDoesNotActOnTheNextMenu) {
  ScratchDir dir;
  WriteBytes("demo.MDF", DosLines({"%" + kTitle, "*Wait For Go", "?Waits for the go file",
                                   "+echo ran >> ran.log; echo WAITING-FOR-GO; "
                                   "while [ ! -e go ]; do sleep 0.01; done",
                                   "*Second", "?The second selection", "+echo SECOND", "#"}));
  PtySession s;
  ASSERT_TRUE(StartOnMenu(s, ProgramOptions({"/bin/sh", MENU_PATH, "demo.MDF"})));
  SendBytes(s, "\r");
  ASSERT_TRUE(WaitForText(s, "WAITING-FOR-GO")) << ScreenDump(s);
  // Typed while the command runs, and only then is it let finish.
  SendBytes(s, "\r");
  WriteBytes("go", "");
  ASSERT_TRUE(WaitForMenuAgain(s, "WAITING-FOR-GO"));
  EXPECT_NE(RowText(s, 21).find("Waits for the go file"), std::string::npos) << ScreenDump(s);
  // A key typed at the menu acts.
  SendBytes(s, KeySequence(TermKey::Down));
  ASSERT_TRUE(WaitUntil(s, [](const PtySession& p) {
    return RowText(p, 21).find("The second selection") != std::string::npos;
  })) << ScreenDump(s);
  EXPECT_EQ(ReadBytes("ran.log"), "ran\n");
  SendBytes(s, "\x1b");
  ASSERT_TRUE(WaitExit(s)) << ScreenDump(s);
  EXPECT_EQ(ReadBytes("ran.log"), "ran\n");
  EXPECT_EQ(s.transcript.find("SECOND"), std::string::npos);
}

TEST(RunnerEnd, NotFoundMessageStaysOnTheScreen) {
  ScratchDir dir;
  PtySession s;
  std::string error;
  ASSERT_TRUE(StartPty(s, ProgramOptions({QIKPIK_PATH, "X"}), &error)) << error;
  ASSERT_TRUE(WaitExit(s)) << ScreenDump(s);
  EXPECT_TRUE(s.status.exited && s.status.code == 0) << DescribeEnd(s.status);
  EXPECT_TRUE(RowText(s, 1).starts_with("   DEFINITION FILE: X.MDF    NOT FOUND!"))
      << ScreenDump(s);
  EXPECT_GE(s.vt.bells, 1) << "no beep";
  // The batch file of an earlier round is not touched, and none is made.
  EXPECT_EQ(ReadBytes("{TEMP}.BAT"), std::nullopt);
  ExpectTerminalRestored(s);
}

TEST(RunnerEnd, AFifoNamedAsTheFileIsReportedAtOnce) {
  ScratchDir dir;
  MakeFifo("PIPE.MDF");
  PtySession s;
  std::string error;
  ASSERT_TRUE(StartPty(s, ProgramOptions({QIKPIK_PATH, "PIPE"}), &error)) << error;
  // Nobody writes the FIFO: a program that opened it would wait for ever.
  ASSERT_TRUE(WaitExit(s)) << ScreenDump(s);
  EXPECT_TRUE(s.status.exited && s.status.code == 0) << DescribeEnd(s.status);
  EXPECT_EQ(RowText(s, 1), "   DEFINITION FILE: PIPE.MDF    IS A FIFO, NOT A FILE!")
      << ScreenDump(s);
  EXPECT_GE(s.vt.bells, 1) << "no beep";
  EXPECT_EQ(ReadBytes("{TEMP}.BAT"), std::nullopt);
  ExpectTerminalRestored(s);
}

struct BatchFailure {
  const char* name;
  bool directoryInTheWay;         // a directory named "{TEMP}.BAT"
  int sizeLimitBlocks;            // the shell's file size limit; -1 none
  int code;                       // expected run-time error; 0: any
  std::vector<std::string> left;  // the directory afterwards
};

void PrintTo(const BatchFailure& c, std::ostream* os) {
  *os << c.name;
}

class RunnerRuntimeError : public ::testing::TestWithParam<BatchFailure> {};

TEST_P(RunnerRuntimeError, IsShownAfterTheTerminalIsRestored) {
  const BatchFailure& c = GetParam();
  ScratchDir dir;
  WriteBytes("demo.MDF", DemoMdf());
  if (c.directoryInTheWay) {
    ASSERT_TRUE(std::filesystem::create_directory("{TEMP}.BAT"));
  }
  std::vector<std::string> argv = {QIKPIK_PATH, "demo.MDF"};
  if (c.sizeLimitBlocks >= 0) {
    // The limit is inherited across exec.
    argv.insert(argv.begin(),
                {"/bin/sh", "-c",
                 "ulimit -f " + std::to_string(c.sizeLimitBlocks) + " && exec \"$0\" \"$@\""});
  }
  PtySession s;
  ASSERT_TRUE(StartOnMenu(s, ProgramOptions(argv)));
  SendBytes(s, "\r");
  ASSERT_TRUE(WaitExit(s)) << ScreenDump(s);

  if (c.code != 0) {
    EXPECT_TRUE(s.status.exited && s.status.code == c.code) << DescribeEnd(s.status);
  }
  ExpectTerminalRestored(s);
  EXPECT_EQ(dir.Names(), c.left) << "what is left in the directory";
  const std::regex message("Runtime error ([0-9]+) at [^\r\n]*\\{TEMP\\}\\.BAT[^\r\n]*\\.");
  std::smatch m;
  ASSERT_TRUE(std::regex_search(s.transcript, m, message)) << DescribeEnd(s.status) << "\n"
                                                           << TranscriptTail(s);
  const int code = std::stoi(m[1]);
  EXPECT_NE(code, 0);
  EXPECT_TRUE(s.status.exited && s.status.code == code)
      << DescribeEnd(s.status) << ", message " << m[0];
  // Nothing that changes the terminal's modes comes after the message, and
  // the message is still to be read.
  const std::size_t at = static_cast<std::size_t>(m.position(0));
  EXPECT_EQ(s.transcript.find("\x1b[?", at), std::string::npos)
      << "after the message: " << ::testing::PrintToString(s.transcript.substr(at));
  EXPECT_TRUE(ScreenHasText(s, m[0].str())) << ScreenDump(s);
}

INSTANTIATE_TEST_SUITE_P(
    BatchFile, RunnerRuntimeError,
    ::testing::Values(BatchFailure{"DirectoryInTheWay", true, -1, 0, {"demo.MDF", "{TEMP}.BAT"}},
                      // Not even the first line fits: a disk write error, not a signal.
                      BatchFailure{"FileSizeLimit", false, 0, 101, {"demo.MDF"}}),
    [](const ::testing::TestParamInfo<BatchFailure>& p) { return std::string(p.param.name); });

// The place of a run-time error names the batch file's directory as text:
// its control codes reach the terminal as glyphs, not as a screen cleared
// and a bell.
TEST(RunnerEnd, ARuntimeErrorNamesADirectoryOfControlCodesAsText) {
  ScratchDir dir;
  WriteBytes("demo.MDF", DemoMdf());
  const std::string odd = "d\x1b[2J\x07";
  ASSERT_TRUE(std::filesystem::create_directory(odd));
  ASSERT_TRUE(std::filesystem::create_directory(odd + "/{TEMP}.BAT"));
  PtySession s;
  ASSERT_TRUE(StartOnMenu(s, ProgramOptions({QIKPIK_PATH, "--batch-dir=" + odd, "demo.MDF"})));
  const int bellsBefore = s.vt.bells;
  SendBytes(s, "\r");
  ASSERT_TRUE(WaitExit(s)) << ScreenDump(s);
  const std::string shown = "d\u2190[2J\u2022/{TEMP}.BAT";
  const std::size_t at = s.transcript.find("Runtime error ");
  ASSERT_NE(at, std::string::npos) << TranscriptTail(s);
  const std::string message = s.transcript.substr(at);
  EXPECT_NE(message.find(shown), std::string::npos) << ::testing::PrintToString(message);
  EXPECT_EQ(message.find('\x1b'), std::string::npos) << ::testing::PrintToString(message);
  EXPECT_EQ(message.find('\x07'), std::string::npos) << ::testing::PrintToString(message);
  EXPECT_TRUE(ScreenHasText(s, shown)) << ScreenDump(s);
  EXPECT_EQ(s.vt.bells, bellsBefore);
}

// The first screen as the runner draws it on the headless console, for the
// same file in the current directory.
ScreenBuffer ExpectedMenu(bool color, bool mouse) {
  HeadlessConsole h(color, mouse);
  Runner runner{h.con};
  const std::string name = "demo.MDF";
  StartRunner(runner, &name);
  return h.Screen();
}

struct KeyCell {
  int column, row;
  char32_t glyph;
  int fg, bg;  // palette indexes as the terminal holds them
};

struct FrameCase {
  const char* name;
  bool noColor;
  ColourRule rule;
  std::vector<KeyCell> cells;  // checked by themselves, for a readable failure
};

void PrintTo(const FrameCase& c, std::ostream* os) {
  *os << c.name;
}

class MenuFrame : public ::testing::TestWithParam<FrameCase> {};

TEST_P(MenuFrame, ArrivesAsDrawn) {
  const FrameCase& c = GetParam();
  ScratchDir dir;
  WriteBytes("demo.MDF", DemoMdf());
  PtySession s;
  ASSERT_TRUE(StartOnMenu(s, ProgramOptions({QIKPIK_PATH, "demo.MDF"}, c.noColor)));

  for (const KeyCell& k : c.cells) {
    const ScreenCell got = CellAt(s, k.column, k.row);
    EXPECT_EQ(got.glyph, k.glyph) << "(" << k.column << "," << k.row << ")";
    EXPECT_EQ(got.fg, k.fg) << "(" << k.column << "," << k.row << ")";
    EXPECT_EQ(got.bg, k.bg) << "(" << k.column << "," << k.row << ")";
  }
  EXPECT_EQ(TextAt(s, 66, 4, 11), "MENU 1 OF 1");
  EXPECT_EQ(TextAt(s, 67, 23, 10), "F1 = HELP!");

  // Every other cell as the headless console holds it; the clock row alone
  // shows the real time.
  const ScreenBuffer expected = ExpectedMenu(!c.noColor, Modes(s).mouseReporting);
  std::vector<std::string> diff = CompareScreen(s, expected, c.rule, 1, 22);
  const std::vector<std::string> bottom = CompareScreen(s, expected, c.rule, 24, 25);
  diff.insert(diff.end(), bottom.begin(), bottom.end());
  EXPECT_TRUE(diff.empty()) << Join(diff) << ScreenDump(s);
  SendBytes(s, "\x1b");
  ASSERT_TRUE(WaitExit(s));
}

// Palette indexes: light cyan 14, red 1, white 15, blue 4, light blue 12.
INSTANTIATE_TEST_SUITE_P(
    Colours, MenuFrame,
    ::testing::Values(FrameCase{"Colour",
                                false,
                                ColourRule::Sixteen,
                                {{1, 1, U'╒', 14, 0},
                                 {79, 24, U'╛', 14, 0},
                                 {1, 3, U'├', 14, 0},
                                 {5, 2, U' ', 15, 1},
                                 {75, 2, U' ', 15, 1},
                                 {66, 4, U'M', 4, 0},
                                 {71, 4, U'1', 12, 0}}},
                      FrameCase{"NoColor",
                                true,
                                ColourRule::Monochrome,
                                {{1, 1, U'╒', kDefaultColor, kDefaultColor},
                                 {66, 4, U'M', kDefaultColor, kDefaultColor}}}),
    [](const ::testing::TestParamInfo<FrameCase>& p) { return std::string(p.param.name); });

class RunnerSignal : public ::testing::TestWithParam<SignalCase> {};

TEST_P(RunnerSignal, WhileWaitingRestoresTheTerminal) {
  const SignalCase& c = GetParam();
  ScratchDir dir;
  WriteBytes("demo.MDF", DemoMdf());
  PtySession s;
  ASSERT_TRUE(StartOnMenu(s, ProgramOptions({QIKPIK_PATH, "demo.MDF"})));
  EXPECT_TRUE(Modes(s).mouseReporting) << "the runner asks for mouse reports";
  EXPECT_NE(ReadTermios(s), s.initialTermios) << "the runner did not take the terminal over";

  SendSignal(s, c.signal);
  ASSERT_TRUE(WaitExit(s)) << ScreenDump(s);
  EXPECT_TRUE(EndedBy(s.status, c.signal)) << DescribeEnd(s.status);
  ExpectTerminalRestored(s);
  EXPECT_EQ(dir.Names(), std::vector<std::string>{"demo.MDF"});
}

INSTANTIATE_TEST_SUITE_P(Signals, RunnerSignal, ::testing::ValuesIn(kEndingSignals),
                         SignalCaseName);

// --batch-dir, in either form, puts every batch file there and none in the
// current directory.
struct BatchDirCase {
  const char* name;
  std::vector<std::string> options;
  const char* keys;
  std::string batch;
};

void PrintTo(const BatchDirCase& c, std::ostream* os) {
  *os << c.name;
}

class QikpikBatchDir : public ::testing::TestWithParam<BatchDirCase> {};

TEST_P(QikpikBatchDir, WritesTheBatchThere) {
  const BatchDirCase& c = GetParam();
  ScratchDir dir;
  WriteBytes("demo.MDF", DemoMdf());
  std::filesystem::create_directory("out");
  std::vector<std::string> argv = {QIKPIK_PATH};
  argv.insert(argv.end(), c.options.begin(), c.options.end());
  argv.push_back("demo.MDF");
  PtySession s;
  ASSERT_TRUE(StartOnMenu(s, ProgramOptions(argv)));
  SendBytes(s, c.keys);
  ASSERT_TRUE(WaitExit(s)) << ScreenDump(s);
  EXPECT_TRUE(s.status.exited && s.status.code == 0) << DescribeEnd(s.status);
  EXPECT_EQ(ReadBytes("out/{TEMP}.BAT"), std::optional<std::string>(c.batch));
  EXPECT_EQ(dir.Names(), (std::vector<std::string>{"demo.MDF", "out"}));
}

INSTANTIATE_TEST_SUITE_P(
    Forms, QikpikBatchDir,
    ::testing::Values(BatchDirCase{"Joined",
                                   {"--batch-dir=out"},
                                   "\r",
                                   DosLines({"echo HELLO-FROM-MENU", "MENU demo.MDF"})},
                      BatchDirCase{"Separate", {"--batch-dir", "out", "--"}, "\x1b", ""}),
    [](const ::testing::TestParamInfo<BatchDirCase>& p) { return std::string(p.param.name); });

// A directory that cannot take the batch: one line on stderr, status 2, and
// nothing sent to the terminal or changed in it.
struct BadBatchDirCase {
  const char* name;
  std::vector<std::string> args;
  bool asOtherUser;
  std::string message;
};

void PrintTo(const BadBatchDirCase& c, std::ostream* os) {
  *os << c.name;
}

class QikpikBadBatchDir : public ::testing::TestWithParam<BadBatchDirCase> {};

TEST_P(QikpikBadBatchDir, IsRefusedBeforeTheTerminalIsTouched) {
  const BadBatchDirCase& c = GetParam();
  ScratchDir dir;
  WriteBytes("demo.MDF", DemoMdf());
  std::filesystem::create_directory("locked");
  ::chmod("locked", 0555);
  std::vector<std::string> argv;
  const OpenPrograms programs({QIKPIK_PATH});
  if (c.asOtherUser) {
    const std::optional<std::vector<std::string>> other = AsOtherUser();
    if (!other) GTEST_SKIP() << "no way to run as a user the directory refuses";
    argv = *other;
    ::chmod(dir.path.c_str(), 0755);
  }
  argv.push_back(programs.Path(QIKPIK_PATH));
  argv.insert(argv.end(), c.args.begin(), c.args.end());
  PtySession s;
  std::string error;
  ASSERT_TRUE(StartPty(s, ProgramOptions(argv), &error)) << error;
  ASSERT_TRUE(WaitExit(s)) << ScreenDump(s);
  EXPECT_TRUE(s.status.exited && s.status.code == 2) << DescribeEnd(s.status);
  EXPECT_EQ(s.transcript, c.message + "\r\n");
  EXPECT_EQ(dir.Names(), (std::vector<std::string>{"demo.MDF", "locked"}));
}

INSTANTIATE_TEST_SUITE_P(
    Refusals, QikpikBadBatchDir,
    ::testing::Values(
        BadBatchDirCase{"Missing",
                        {"--batch-dir=missing", "demo.MDF"},
                        false,
                        "qikpik: cannot write {TEMP}.BAT in 'missing': No such file or directory"},
        BadBatchDirCase{"AFile",
                        {"--batch-dir", "demo.MDF", "X"},
                        false,
                        "qikpik: cannot write {TEMP}.BAT in 'demo.MDF': Not a directory"},
        BadBatchDirCase{"ReadOnly",
                        {"--batch-dir=locked", "demo.MDF"},
                        true,
                        "qikpik: cannot write {TEMP}.BAT in 'locked': Permission denied"},
        // ESC [ 2 J would clear the user's screen, and BEL ring.
        BadBatchDirCase{"ControlCodesInTheName",
                        {"--batch-dir=d\x1b[2J\x07", "demo.MDF"},
                        false,
                        "qikpik: cannot write {TEMP}.BAT in 'd\u2190[2J\u2022': No such file or "
                        "directory"},
        BadBatchDirCase{"NoDirectoryGiven",
                        {"--batch-dir"},
                        false,
                        "qikpik: option '--batch-dir' requires an argument\r\n"
                        "Try 'qikpik --help' for more information."}),
    [](const ::testing::TestParamInfo<BadBatchDirCase>& p) { return std::string(p.param.name); });

// The loop in `shell`, whose batches run in it too (the "sh" the loop
// starts is the one found first on PATH).
PtyOptions LoopOptions(const ShellCase& shell, const std::string& file) {
  const std::filesystem::path shim = std::filesystem::current_path() / "shell";
  std::filesystem::create_directory(shim);
  std::filesystem::create_symlink(shell.path, shim / "sh");
  PtyOptions o = ProgramOptions({shell.path, MENU_PATH, file});
  const char* path = std::getenv("PATH");
  o.env.emplace_back("PATH", shim.string() + ":" + (path ? path : "/usr/bin:/bin"));
  return o;
}

const std::string kOtherTitle = "Other Menu";

bool TitleShown(const PtySession& s, std::string_view title) {
  return RowText(s, 2).find(title) != std::string::npos && ScreenHasText(s, "MENU 1 OF 1");
}

::testing::AssertionResult WaitForTitle(PtySession& s, std::string_view title,
                                        std::string_view gone = "\x01") {
  const bool shown = WaitUntil(
      s, [&](const PtySession& p) { return TitleShown(p, title) && !ScreenHasText(p, gone); });
  if (!shown || !WaitQuiet(s)) {
    return ::testing::AssertionFailure()
           << "no menu \"" << title << "\" (" << DescribeEnd(s.status) << "):\n"
           << ScreenDump(s);
  }
  return ::testing::AssertionSuccess();
}

// The selections that run long are in a file reached by a Load a MDF line
// and named with a blank, so that the menu that comes back after an
// interrupt shows that the MENU line's quoted name was taken.
void WriteLoopFiles() {
  WriteBytes("start.MDF", DosLines({"%Start Menu", "*Go Elsewhere", "@other menu", "#"}));
  WriteBytes(
      "other menu.MDF",
      DosLines(
          {"%" + kOtherTitle, "*Sleep Long", "+echo SLEEPING", "+sleep 600", "+echo AFTER-SLEEP",
           "*Pause", "=echo PAUSED-OUTPUT", "+echo AFTER-PAUSE", "*Catching Command",
           "+sh -c 'trap \"echo CAUGHT\" INT; echo CATCHING; sleep 600 & p=$!; wait $p; kill $p; "
           "echo GOING-ON; read x; echo DONE'",
           "+echo AFTER-CATCH", "#"}));
}

// Starts the loop on start.MDF and goes on to the other file.
::testing::AssertionResult StartOnOtherMenu(PtySession& s, const ShellCase& shell) {
  WriteLoopFiles();
  std::string error;
  if (!StartPty(s, LoopOptions(shell, "start.MDF"), &error)) {
    return ::testing::AssertionFailure() << error;
  }
  if (auto r = WaitForTitle(s, "Start Menu"); !r) return r;
  SendBytes(s, "\r");
  return WaitForTitle(s, kOtherTitle);
}

void ExpectEscEndsTheLoop(PtySession& s) {
  SendBytes(s, "\x1b");
  ASSERT_TRUE(WaitExit(s)) << ScreenDump(s);
  EXPECT_TRUE(s.status.exited && s.status.code == 0) << DescribeEnd(s.status);
  ExpectTerminalRestored(s);
}

struct InterruptCase {
  const char* name;
  const char* key;        // chooses the selection
  const char* running;    // shown while it runs
  const char* interrupt;  // as the terminal sends it
  const char* rest;       // printed only if the rest of the batch ran
};

void PrintTo(const InterruptCase& c, std::ostream* os) {
  *os << c.name;
}

class MenuLoopInterrupt : public ::testing::TestWithParam<std::tuple<ShellCase, InterruptCase>> {};

TEST_P(MenuLoopInterrupt, StopsTheBatchAndBringsTheMenuBack) {
  const auto& [shell, c] = GetParam();
  ScratchDir dir;
  PtySession s;
  ASSERT_TRUE(StartOnOtherMenu(s, shell));
  SendBytes(s, c.key);
  ASSERT_TRUE(WaitForText(s, c.running) && WaitQuiet(s)) << ScreenDump(s);
  SendBytes(s, c.interrupt);
  ASSERT_TRUE(WaitForTitle(s, kOtherTitle, c.running));
  EXPECT_EQ(s.transcript.find(c.rest), std::string::npos) << "the rest of the batch ran";
  ExpectEscEndsTheLoop(s);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, MenuLoopInterrupt,
    ::testing::Combine(
        ::testing::ValuesIn(kShells),
        ::testing::Values(
            InterruptCase{"CtrlCInACommand", "s", "SLEEPING", "\x03", "AFTER-SLEEP"},
            InterruptCase{"CtrlBackslashInACommand", "s", "SLEEPING", "\x1c", "AFTER-SLEEP"},
            InterruptCase{"CtrlCInPause", "p", "Press any key to continue", "\x03", "AFTER-PAUSE"},
            InterruptCase{"CtrlBackslashInPause", "p", "Press any key to continue", "\x1c",
                          "AFTER-PAUSE"})),
    [](const ::testing::TestParamInfo<std::tuple<ShellCase, InterruptCase>>& p) {
      return std::string(std::get<0>(p.param).name) + std::get<1>(p.param).name;
    });

class MenuLoopShell : public ::testing::TestWithParam<ShellCase> {};

// A command that catches Ctrl-C and goes on keeps the terminal until it
// ends; only then does the batch stop and the menu come back.
TEST_P(MenuLoopShell, ACommandThatCatchesCtrlCEndsBeforeTheMenuComesBack) {
  ScratchDir dir;
  PtySession s;
  ASSERT_TRUE(StartOnOtherMenu(s, GetParam()));
  SendBytes(s, "c");
  ASSERT_TRUE(WaitForText(s, "CATCHING") && WaitQuiet(s)) << ScreenDump(s);
  SendBytes(s, "\x03");
  ASSERT_TRUE(WaitForText(s, "GOING-ON") && WaitQuiet(s)) << ScreenDump(s);
  EXPECT_TRUE(ScreenHasText(s, "CAUGHT")) << ScreenDump(s);
  EXPECT_FALSE(TitleShown(s, kOtherTitle)) << "the menu is back while the command runs";
  SendBytes(s, "\r");
  ASSERT_TRUE(WaitForTitle(s, kOtherTitle, "GOING-ON"));
  EXPECT_NE(s.transcript.find("DONE"), std::string::npos);
  EXPECT_EQ(s.transcript.find("AFTER-CATCH"), std::string::npos) << "the rest of the batch ran";
  ExpectEscEndsTheLoop(s);
}

// qikpik runs in the background of the loop; the editor it starts on F2
// still ends on an interrupt to the terminal's process group, and the menu
// comes back.
TEST_P(MenuLoopShell, TheEditorStartedFromTheMenuStillEndsOnAnInterrupt) {
  ScratchDir dir;
  WriteBytes("demo.MDF", DemoMdf());
  PtySession s;
  std::string error;
  ASSERT_TRUE(StartPty(s, LoopOptions(GetParam(), "demo.MDF"), &error)) << error;
  ASSERT_TRUE(WaitForTitle(s, kTitle));
  SendBytes(s, KeySequence(TermKey::F2));
  ASSERT_TRUE(WaitForText(s, "Menu Definition File") && WaitQuiet(s)) << ScreenDump(s);
  ::kill(-s.pid, SIGINT);
  ASSERT_TRUE(WaitForTitle(s, kTitle, "Menu Definition File"));
  ExpectEscEndsTheLoop(s);
}

INSTANTIATE_TEST_SUITE_P(Shells, MenuLoopShell, ::testing::ValuesIn(kShells),
                         [](const ::testing::TestParamInfo<ShellCase>& p) {
                           return std::string(p.param.name);
                         });

// SIGHUP or SIGTERM to the loop while the menu is shown ends it at once,
// with 128 + the signal, once qikpik has put the terminal back.
class MenuLoopSignal : public ::testing::TestWithParam<std::tuple<ShellCase, SignalCase>> {};

TEST_P(MenuLoopSignal, WhileTheMenuIsShownEndsTheLoop) {
  const auto& [shell, c] = GetParam();
  ScratchDir dir;
  WriteBytes("demo.MDF", DemoMdf());
  PtySession s;
  std::string error;
  ASSERT_TRUE(StartPty(s, LoopOptions(shell, "demo.MDF"), &error)) << error;
  ASSERT_TRUE(WaitForTitle(s, kTitle));
  SendSignal(s, c.signal);
  ASSERT_TRUE(WaitExit(s)) << ScreenDump(s);
  EXPECT_TRUE(s.status.exited && s.status.code == 128 + c.signal) << DescribeEnd(s.status);
  ExpectTerminalRestored(s);
  EXPECT_EQ(dir.Names(), (std::vector<std::string>{"demo.MDF", "shell"}));
}

INSTANTIATE_TEST_SUITE_P(Signals, MenuLoopSignal,
                         ::testing::Combine(::testing::ValuesIn(kShells),
                                            ::testing::Values(SignalCase{"Sigterm", SIGTERM},
                                                              SignalCase{"Sighup", SIGHUP})),
                         [](const ::testing::TestParamInfo<std::tuple<ShellCase, SignalCase>>& p) {
                           return std::string(std::get<0>(p.param).name) +
                                  std::get<1>(p.param).name;
                         });

TEST(MenuLoop, WorksInAReadOnlyDirectory) {
  const std::optional<std::vector<std::string>> other = AsOtherUser();
  if (!other) GTEST_SKIP() << "no way to run as a user the directory refuses";
  ScratchDir dir;
  const OpenPrograms programs({MENU_PATH, QIKPIK_PATH});
  WriteBytes("demo.MDF", DemoMdf());
  ::chmod(dir.path.c_str(), 0555);
  std::vector<std::string> argv = *other;
  argv.insert(argv.end(), {"/bin/sh", programs.Path(MENU_PATH), "demo.MDF"});
  PtySession s;
  ASSERT_TRUE(StartOnMenu(s, ProgramOptions(argv)));
  SendBytes(s, "\r");
  // The transcript, not the screen: on a loaded machine the next round's
  // menu can replace the command's output before the screen is read.
  ASSERT_TRUE(WaitUntil(s,
                        [](const PtySession& p) {
                          return p.transcript.find("HELLO-FROM-MENU") != std::string::npos;
                        }))
      << ScreenDump(s);
  ASSERT_TRUE(WaitForMenuAgain(s, "HELLO-FROM-MENU"));
  ExpectEscEndsTheLoop(s);
  EXPECT_EQ(dir.Names(), std::vector<std::string>{"demo.MDF"}) << "nothing written there";
}

}  // namespace
