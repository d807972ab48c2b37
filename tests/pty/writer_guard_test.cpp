// What guards the frame writer: each frame is one write(2), a highlight move
// costs few bytes, and after long runs of keys in both programs the
// terminal shows exactly what the program's cells hold, on every terminal
// type and colour mode it may meet.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdio>
#include <ctime>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "e2e_fixture.h"
#include "editor/editor.h"
#include "editor/run_editor.h"
#include "probe_fixture.h"
#include "pty_keys.h"
#include "runner/main_loop.h"
#include "runner/runner.h"
#include "support/console_fixture.h"

namespace {

std::string CrLfLines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

// Three screens, the first of eight selections, a description each, long
// names that fill the area, a wide character.
std::string GuardMenu() {
  std::vector<std::string> lines = {"%Guard Menu"};
  for (int i = 1; i <= 8; ++i) {
    lines.push_back("*Selection " + std::to_string(i));
    lines.push_back("?What selection " + std::to_string(i) + " does");
    lines.push_back("+echo " + std::to_string(i));
  }
  lines.insert(lines.end(),
               {"%Second Screen \xE4\xB8\xAD", "*Only One Here",
                "?A description that is rather long for its row, to be cut", "+echo two", "%Third",
                "*A name long enough to reach the very end of the selection area", "*Short",
                "#END OF G.MDF"});
  return CrLfLines(lines);
}

// The sizes, in bytes, of the writes the program made to the terminal, as
// the counter loaded into it notes them.
std::vector<long long> Writes(const std::string& log) {
  std::vector<long long> sizes;
  std::ifstream in(log);
  long long n = 0;
  while (in >> n) sizes.push_back(n);
  return sizes;
}

PtyOptions Counted(std::vector<std::string> argv, const std::string& log) {
  PtyOptions o = ProgramOptions(std::move(argv));
  o.env.push_back({"LD_PRELOAD", WRITE_COUNTER_PATH});
  o.env.push_back({"WRITE_COUNTER_LOG", log});
  // The counter comes before AddressSanitizer's runtime in the library list,
  // which an instrumented program refuses unless told; others ignore this.
  const char* given = std::getenv("ASAN_OPTIONS");
  std::string asan = given ? given : "";
  if (!asan.empty()) asan += ':';
  o.env.push_back({"ASAN_OPTIONS", asan + "verify_asan_link_order=0"});
  return o;
}

// What a shell command prints.
std::string CommandOutput(const std::string& command) {
  std::string out;
  if (FILE* p = popen(command.c_str(), "r")) {
    char buffer[4096];
    std::size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, p)) > 0) out.append(buffer, n);
    pclose(p);
  }
  return out;
}

struct Step {
  const char* what;
  std::string keys;
};

// Each step changes the screen, and each change goes out as one write.
void ExpectOneWriteEach(PtySession& s, const std::string& log, const std::vector<Step>& steps) {
  std::size_t before = Writes(log).size();
  ASSERT_EQ(before, 1u) << "the first frame";
  for (const Step& step : steps) {
    const std::time_t minute = std::time(nullptr) / 60;
    SendBytes(s, step.keys);
    ASSERT_TRUE(WaitQuiet(s, 150));
    const std::vector<long long> writes = Writes(log);
    // The clock's minute tick may fall into a step: its frame is a write
    // of its own.
    const std::size_t allowed = std::time(nullptr) / 60 == minute ? 1 : 2;
    EXPECT_GE(writes.size() - before, 1u) << step.what << "\n" << ScreenDump(s);
    EXPECT_LE(writes.size() - before, allowed) << step.what << "\n" << ScreenDump(s);
    before = writes.size();
  }
}

TEST(WriterGuard, EveryFrameIsOneWrite) {
  ScratchDir dir;
  WriteBytes("G.MDF", GuardMenu());
  const std::string log = (dir.path / "writes").string();
  {
    PtySession s;
    std::string error;
    ASSERT_TRUE(StartPty(s, Counted({QIKPIK_PATH, "G.MDF"}, log), &error)) << error;
    ASSERT_TRUE(WaitForText(s, "Guard Menu") && WaitQuiet(s, 150)) << ScreenDump(s);
    ExpectOneWriteEach(s, log,
                       {{"Down", KeySequence(TermKey::Down)},
                        {"Right: the next screen", KeySequence(TermKey::Right)},
                        {"Home", KeySequence(TermKey::Home)},
                        {"F1: the help screen", KeySequence(TermKey::F1)},
                        {"a key: the menu again", "x"}});
  }
  std::remove(log.c_str());
  PtySession e;
  std::string error;
  ASSERT_TRUE(StartPty(e, Counted({PIKSMITH_PATH, "G.MDF"}, log), &error)) << error;
  ASSERT_TRUE(WaitForText(e, "Menu Definition File") && WaitQuiet(e, 150)) << ScreenDump(e);
  ExpectOneWriteEach(e, log,
                     {{"Down", KeySequence(TermKey::Down)},
                      {"PgDn", KeySequence(TermKey::PgDn)},
                      {"Enter: the edit field", "\r"},
                      {"a letter in it", "q"},
                      {"Esc: the exit dialog", KeySequence(TermKey::Esc)}});
}

TEST(WriterGuard, AHighlightMoveCostsLittle) {
  ScratchDir dir;
  std::vector<std::string> lines = {"%Main Menu"};
  for (int i = 1; i <= 8; ++i) {
    lines.push_back("*Selection " + std::to_string(i));
    lines.push_back("+echo " + std::to_string(i));
  }
  WriteBytes("M.MDF", CrLfLines(lines));
  PtySession s;
  std::string error;
  ASSERT_TRUE(StartPty(s, ProgramOptions({QIKPIK_PATH, "M.MDF"}), &error)) << error;
  ASSERT_TRUE(WaitForText(s, "Main Menu") && WaitQuiet(s, 150)) << ScreenDump(s);
  // A move that the clock's minute tick fell into is measured again.
  int measured = 0;
  for (int tries = 0; measured < 3 && tries < 6; ++tries) {
    const std::size_t before = s.transcript.size();
    const std::time_t minute = std::time(nullptr) / 60;
    SendBytes(s, KeySequence(TermKey::Down));
    ASSERT_TRUE(WaitQuiet(s, 150));
    if (std::time(nullptr) / 60 != minute) continue;
    ++measured;
    EXPECT_LE(s.transcript.size() - before, 65u) << TranscriptTail(s, 200);
  }
  EXPECT_EQ(measured, 3);
}

// --- the terminal shows the cells ------------------------------------------

struct GuardCase {
  const char* term;
  const char* name;
  bool noColor;
  ColourRule rule;
};

void PrintTo(const GuardCase& c, std::ostream* os) {
  *os << c.name;
}

// The keys a user may press without leaving the program or starting
// anything outside it.
const std::vector<TermKey> kRunnerKeys = {TermKey::Up,    TermKey::Down, TermKey::Left,
                                          TermKey::Right, TermKey::PgUp, TermKey::PgDn,
                                          TermKey::Home,  TermKey::End,  TermKey::F1};
const std::vector<std::string> kEditorKeys = {KeySequence(TermKey::Up),
                                              KeySequence(TermKey::Down),
                                              KeySequence(TermKey::PgUp),
                                              KeySequence(TermKey::PgDn),
                                              KeySequence(TermKey::Home),
                                              KeySequence(TermKey::End),
                                              KeySequence(TermKey::Ins),
                                              KeySequence(TermKey::Del),
                                              KeySequence(TermKey::Left),
                                              KeySequence(TermKey::Right),
                                              "\r",
                                              "%",
                                              "*",
                                              "?",
                                              "a",
                                              "Z",
                                              "\x7f",
                                              " "};

// The same keys given to the program on the headless console.
void PushKey(HeadlessBackend& b, const std::string& bytes) {
  static const std::vector<std::pair<TermKey, std::uint8_t>> scans = {
      {TermKey::Up, scan::kUp},       {TermKey::Down, scan::kDown}, {TermKey::Left, scan::kLeft},
      {TermKey::Right, scan::kRight}, {TermKey::PgUp, scan::kPgUp}, {TermKey::PgDn, scan::kPgDn},
      {TermKey::Home, scan::kHome},   {TermKey::End, scan::kEnd},   {TermKey::Ins, scan::kIns},
      {TermKey::Del, scan::kDel},     {TermKey::F1, scan::kF1}};
  for (const auto& [key, code] : scans) {
    if (KeySequence(key) == bytes) {
      b.PushExtended(code, 100);
      return;
    }
  }
  b.PushKey(bytes == "\x7f" ? ascii::kBackspace : static_cast<unsigned char>(bytes[0]), 100);
}

// The cells the program holds after the keys, from its headless twin.
ScreenBuffer HeadlessRunner(const std::vector<std::string>& keys, bool color) {
  ScopedLocale utf8("C.UTF-8");
  HeadlessConsole h(color, /*mouse=*/true);
  for (const std::string& k : keys) PushKey(h.backend, k);
  h.backend.PushTerminate(SIGTERM, 100);
  Runner runner{h.con};
  const std::string name = "G.MDF";
  ExpectProgramExit([&] { RunRunner(runner, &name); });
  return h.backend.screen();
}

ScreenBuffer HeadlessEditorScreen(const std::vector<std::string>& keys, bool color) {
  ScopedLocale utf8("C.UTF-8");
  HeadlessConsole h(color);
  for (const std::string& k : keys) PushKey(h.backend, k);
  h.backend.PushTerminate(SIGTERM, 100);
  Editor editor{h.con};
  const std::string name = "G.MDF";
  ExpectProgramExit([&] { RunEditor(editor, &name); });
  return h.backend.screen();
}

// Keys a user might press at random, each as the terminal sends it.
std::vector<std::string> RandomKeys(bool editor, std::uint32_t seed, int count) {
  std::mt19937 random(seed);
  std::vector<std::string> keys;
  for (int i = 0; i < count; ++i) {
    if (editor) {
      keys.push_back(kEditorKeys[random() % kEditorKeys.size()]);
    } else {
      const TermKey k = kRunnerKeys[random() % kRunnerKeys.size()];
      keys.push_back(KeySequence(k));
      if (k == TermKey::F1) keys.push_back("x");  // the help screen closes on a key
    }
  }
  return keys;
}

// Sends the keys one by one, then holds the terminal against the program's
// headless twin after the same keys.
void ExpectTheTwinsScreen(PtySession& s, bool editor, const std::vector<std::string>& keys,
                          bool color, ColourRule rule) {
  for (const std::string& k : keys) {
    SendBytes(s, k);
    ASSERT_TRUE(WaitQuiet(s, 60));
  }
  ASSERT_TRUE(WaitQuiet(s, 200));
  // The write of a file from the editor's headless twin happens in the
  // same directory: the keys never save, so the file stays.
  const ScreenBuffer expected =
      editor ? HeadlessEditorScreen(keys, color) : HeadlessRunner(keys, color);
  // The runner's clock shows the real time.
  std::vector<std::string> diff = CompareScreen(s, expected, rule, 1, editor ? 25 : 22);
  if (!editor) {
    const std::vector<std::string> rest = CompareScreen(s, expected, rule, 24, 25);
    diff.insert(diff.end(), rest.begin(), rest.end());
  }
  EXPECT_TRUE(diff.empty()) << ScreenPictures(s, expected, rule) << Join(diff);
}

class WriterShowsTheCells : public ::testing::TestWithParam<GuardCase> {};

TEST_P(WriterShowsTheCells, AfterLongRunsOfKeysInBothPrograms) {
  const GuardCase& c = GetParam();
  for (const bool editor : {false, true}) {
    SCOPED_TRACE(editor ? "piksmith" : "qikpik");
    ScratchDir dir;
    WriteBytes("G.MDF", GuardMenu());
    PtyOptions o = ProgramOptions({editor ? PIKSMITH_PATH : QIKPIK_PATH, "G.MDF"}, c.noColor);
    for (auto& [variable, value] : o.env) {
      if (variable == "TERM") value = c.term;
    }
    PtySession s;
    std::string error;
    ASSERT_TRUE(StartPty(s, o, &error)) << error;
    ASSERT_TRUE(WaitQuiet(s, 150));
    ExpectTheTwinsScreen(s, editor, RandomKeys(editor, 20261222, 40), !c.noColor, c.rule);
    SendSignal(s, SIGTERM);
    WaitExit(s);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Terminals, WriterShowsTheCells,
    ::testing::Values(GuardCase{"xterm-256color", "xterm256", false, ColourRule::Sixteen},
                      GuardCase{"xterm-256color", "xterm256NoColor", true, ColourRule::Monochrome},
                      GuardCase{"tmux-256color", "tmux256", false, ColourRule::Sixteen},
                      GuardCase{"tmux-256color", "tmux256NoColor", true, ColourRule::Monochrome},
                      GuardCase{"screen", "screen", false, ColourRule::EightBold},
                      GuardCase{"screen", "screenNoColor", true, ColourRule::Monochrome},
                      GuardCase{"linux", "linux", false, ColourRule::EightBold},
                      GuardCase{"linux", "linuxNoColor", true, ColourRule::Monochrome},
                      GuardCase{"xterm", "xterm8", false, ColourRule::EightBold}),
    [](const ::testing::TestParamInfo<GuardCase>& p) { return std::string(p.param.name); });

// What a UTF-8 frame may send, on each terminal type: lines as their own
// characters (never the alternate character set), a repeat only after an
// ASCII character, and no repeat or erase of characters where the entry
// has none.
struct PortableCase {
  const char* term;
  const char* smacs;  // the entry's way into the alternate set
  bool rep;           // the entry has rep
  bool ech;           // the entry has ech
};

void PrintTo(const PortableCase& c, std::ostream* os) {
  *os << c.term;
}

// The parameter-ending letters of the CSI sequences in `bytes`, each with
// the byte just before the sequence.
std::vector<std::pair<unsigned char, char>> CsiFinals(const std::string& bytes) {
  std::vector<std::pair<unsigned char, char>> finals;
  for (std::size_t i = 0; i + 1 < bytes.size(); ++i) {
    if (bytes[i] != '\x1b' || bytes[i + 1] != '[') continue;
    std::size_t j = i + 2;
    while (j < bytes.size() && ((bytes[j] >= '0' && bytes[j] <= '9') || bytes[j] == ';')) ++j;
    if (j < bytes.size()) {
      finals.push_back({i > 0 ? static_cast<unsigned char>(bytes[i - 1]) : 0, bytes[j]});
    }
  }
  return finals;
}

class PortableBytes : public ::testing::TestWithParam<PortableCase> {};

TEST_P(PortableBytes, OnlyWhatEveryTerminalOfTheNameDraws) {
  const PortableCase& c = GetParam();
  ScratchDir dir;
  WriteBytes("G.MDF", GuardMenu());
  PtyOptions o = ProgramOptions({QIKPIK_PATH, "G.MDF"});
  for (auto& [variable, value] : o.env) {
    if (variable == "TERM") value = c.term;
  }
  PtySession s;
  std::string error;
  ASSERT_TRUE(StartPty(s, o, &error)) << error;
  ASSERT_TRUE(WaitForText(s, "Guard Menu")) << ScreenDump(s);
  ASSERT_TRUE(WaitQuiet(s, 150));
  // The highlight moves and the second screen, with its wide character.
  SendBytes(s, KeySequence(TermKey::Down));
  ASSERT_TRUE(WaitQuiet(s, 100));
  SendBytes(s, KeySequence(TermKey::PgDn));
  ASSERT_TRUE(WaitQuiet(s, 100));
  const std::string& bytes = s.transcript;
  EXPECT_EQ(bytes.find(c.smacs), std::string::npos) << TranscriptTail(s, 2000);
  EXPECT_EQ(bytes.find('\x0e'), std::string::npos) << "SO";
  EXPECT_NE(bytes.find("\xE2\x94\x82"), std::string::npos) << "a vertical line as itself";
  for (const auto& [before, final] : CsiFinals(bytes)) {
    if (final == 'b') {
      EXPECT_TRUE(c.rep) << "a repeat, which the entry lacks";
      EXPECT_TRUE(before >= 0x20 && before < 0x7F) << "a repeat after byte " << int(before);
    }
    if (final == 'X') {
      EXPECT_TRUE(c.ech) << "an erase of characters, which the entry lacks";
    }
  }
  SendSignal(s, SIGTERM);
  WaitExit(s);
}

INSTANTIATE_TEST_SUITE_P(Terminals, PortableBytes,
                         ::testing::Values(PortableCase{"xterm", "\x1b(0", true, true},
                                           PortableCase{"xterm-256color", "\x1b(0", true, true},
                                           PortableCase{"tmux-256color", "\x0e", false, false},
                                           PortableCase{"screen", "\x0e", false, false},
                                           PortableCase{"linux", "\x0e", false, true},
                                           PortableCase{"ansi", "\x1b[11m", true, true}),
                         [](const ::testing::TestParamInfo<PortableCase>& p) {
                           std::string name = p.param.term;
                           for (char& ch : name) {
                             if (ch == '-') ch = '_';
                           }
                           return name;
                         });

// The same through a real tmux: the program draws on tmux's screen (with
// the line drawing and repeats the writer takes up there), and tmux redraws
// that on the terminal that is read back.
TEST(WriterThroughTmux, TheTerminalShowsTheCells) {
  if (std::system("command -v tmux >/dev/null 2>&1") != 0) GTEST_SKIP() << "no tmux";
  for (const bool editor : {false, true}) {
    SCOPED_TRACE(editor ? "piksmith" : "qikpik");
    ScratchDir dir;
    WriteBytes("G.MDF", GuardMenu());
    WriteBytes("tmux.conf", "set -g default-terminal tmux-256color\nset -g status off\n");
    const std::string socket = (dir.path / "tmux.socket").string();
    const std::string program = std::string(editor ? PIKSMITH_PATH : QIKPIK_PATH) + " G.MDF";
    PtyOptions o = ProgramOptions(
        {"tmux", "-S", socket, "-f", "tmux.conf", "new-session", "-x", "80", "-y", "25", program});
    PtySession s;
    std::string error;
    ASSERT_TRUE(StartPty(s, o, &error)) << error;
    ASSERT_TRUE(WaitForText(s, editor ? "Menu Definition File" : "Guard Menu", 10000))
        << ScreenDump(s);
    ASSERT_TRUE(WaitQuiet(s, 200));
    ExpectTheTwinsScreen(s, editor, RandomKeys(editor, 20261223, 30), true, ColourRule::Sixteen);
    // tmux's own pane holds the lines as characters, as copy mode and
    // capture-pane give them, not as line-drawing letters.
    const std::string pane = CommandOutput("tmux -S '" + socket + "' capture-pane -p");
    EXPECT_NE(pane.find("\xE2\x94\x82"), std::string::npos) << pane;
    EXPECT_EQ(pane.find("qqqq"), std::string::npos) << pane;
    std::system(("tmux -S '" + socket + "' kill-server >/dev/null 2>&1").c_str());
    WaitExit(s);
  }
}

}  // namespace
