// The menu loop's own ground on a real terminal: where it keeps its files,
// what the restricted loop hands qikpik and the commands, a hang-up or a
// SIGTERM while a command runs, and Ctrl-Z in pause under a shell with job
// control.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "e2e_fixture.h"
#include "pty_keys.h"

namespace {

namespace fs = std::filesystem;

const std::string kTitle = "Loop Menu";

// Bold letters L, P and E; L's description shows while it is highlighted.
const std::string kLoopMdf =
    DosLines({"%" + kTitle, "*Long Command", "?Runs for a long time",
              "+sh -c 'echo \"PID=$$\"; exec sleep 600'", "+echo AFTER-LONG", "*Pause",
              "?Waits for a key", "=echo PAUSED-OUTPUT", "+echo AFTER-PAUSE", "*Environment",
              "?Shows the environment", "+echo ENV-START", "+env", "+echo ENV-END", "#END"});

bool MenuShown(const PtySession& s) {
  return RowText(s, 2).find(kTitle) != std::string::npos && ScreenHasText(s, "MENU 1 OF 1");
}

// The menu, whole and quiet, with nothing of `gone` left on the screen.
::testing::AssertionResult WaitForMenu(PtySession& s, std::string_view gone = "\x01") {
  const bool shown =
      WaitUntil(s, [&](const PtySession& p) { return MenuShown(p) && !ScreenHasText(p, gone); });
  if (!shown || !WaitQuiet(s)) {
    return ::testing::AssertionFailure() << "no menu (" << DescribeEnd(s.status) << "):\n"
                                         << ScreenDump(s) << "\n"
                                         << TranscriptTail(s);
  }
  return ::testing::AssertionSuccess();
}

// The loop in `shell`, whose batches run in it too (the "sh" the loop
// starts is the first on PATH).
PtyOptions LoopOptions(const ShellCase& shell, std::vector<std::string> arguments) {
  const fs::path shim = fs::current_path() / "shell";
  fs::create_directory(shim);
  fs::create_symlink(shell.path, shim / "sh");
  std::vector<std::string> argv = {shell.path, MENU_PATH};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  PtyOptions o = ProgramOptions(argv);
  const char* path = std::getenv("PATH");
  o.env.emplace_back("PATH", shim.string() + ":" + (path ? path : "/usr/bin:/bin"));
  return o;
}

// The pid the long command printed, once it is on the screen; 0 if never.
pid_t WaitForCommandPid(PtySession& s) {
  const std::regex pid("PID=([0-9]+)");
  std::smatch m;
  if (!WaitUntil(s, [&](const PtySession& p) {
        const std::string screen = ScreenDump(p);
        return std::regex_search(screen, m, pid);
      })) {
    return 0;
  }
  const std::string screen = ScreenDump(s);
  std::regex_search(screen, m, pid);
  return static_cast<pid_t>(std::atol(m[1].str().c_str()));
}

// Whether the process ends within `ms` (a zombie has ended), waited for on
// a pidfd.
bool EndsWithin(pid_t pid, int ms) {
  const int fd = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
  if (fd < 0) return errno == ESRCH;
  pollfd p{fd, POLLIN, 0};
  int r;
  do {
    r = ::poll(&p, 1, ms);
  } while (r < 0 && errno == EINTR);
  ::close(fd);
  return r > 0;
}

void ExpectEscEndsTheLoop(PtySession& s) {
  SendBytes(s, "\x1b");
  ASSERT_TRUE(WaitExit(s)) << ScreenDump(s);
  EXPECT_TRUE(s.status.exited && s.status.code == 0) << DescribeEnd(s.status);
  ExpectTerminalRestored(s);
}

class LoopShell : public ::testing::TestWithParam<ShellCase> {};

// The connection drops while a command runs: the command's process group is
// ended at once, and so is the loop, with 129. Without job control the
// command is in the loop's own group, which only the loop's signal reaches:
// the kernel tells only the session leader of a hang-up.
TEST_P(LoopShell, AHangUpEndsTheRunningCommandAndTheLoop) {
  ScratchDir dir;
  WriteBytes("loop.MDF", kLoopMdf);
  PtySession s;
  std::string error;
  ASSERT_TRUE(StartPty(s, LoopOptions(GetParam(), {"loop.MDF"}), &error)) << error;
  ASSERT_TRUE(WaitForMenu(s));
  SendBytes(s, "l");
  const pid_t command = WaitForCommandPid(s);
  ASSERT_GT(command, 0) << ScreenDump(s);
  HangUp(s);
  ASSERT_TRUE(WaitExit(s)) << DescribeEnd(s.status);
  EXPECT_TRUE(s.status.exited && s.status.code == 129) << DescribeEnd(s.status);
  EXPECT_TRUE(EndsWithin(command, 10000)) << "the command outlived the hang-up";
  EXPECT_EQ(s.transcript.find("AFTER-LONG"), std::string::npos) << "the rest of the batch ran";
}

// SIGTERM while pause waits for a key: it ends, the loop ends with 143, and
// the terminal is as it was found.
TEST_P(LoopShell, TerminateInPauseEndsTheLoopAndPutsTheTerminalBack) {
  ScratchDir dir;
  WriteBytes("loop.MDF", kLoopMdf);
  PtySession s;
  std::string error;
  ASSERT_TRUE(StartPty(s, LoopOptions(GetParam(), {"loop.MDF"}), &error)) << error;
  ASSERT_TRUE(WaitForMenu(s));
  SendBytes(s, "p");
  ASSERT_TRUE(WaitForText(s, "Press any key to continue . . .") && WaitQuiet(s)) << ScreenDump(s);
  SendSignal(s, SIGTERM);
  ASSERT_TRUE(WaitExit(s)) << ScreenDump(s);
  EXPECT_TRUE(s.status.exited && s.status.code == 143) << DescribeEnd(s.status);
  ExpectTerminalRestored(s);
  EXPECT_EQ(s.transcript.find("AFTER-PAUSE"), std::string::npos) << "the rest of the batch ran";
}

INSTANTIATE_TEST_SUITE_P(Shells, LoopShell, ::testing::ValuesIn(kShells),
                         [](const ::testing::TestParamInfo<ShellCase>& p) {
                           return std::string(p.param.name);
                         });

// The interactive shells a user starts the loop from.
struct JobShell {
  const char* name;
  std::vector<std::string> argv;
};

void PrintTo(const JobShell& c, std::ostream* os) {
  *os << c.name;
}

std::size_t Count(const std::string& text, std::string_view part) {
  std::size_t n = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
    ++n;
  }
  return n;
}

// Whether every process of the session but its shell has stopped (or
// ended). A reader that the stop woke takes what is typed before it is next
// scheduled, as the kernel reads for it first; a person at the shell's
// prompt never types within that moment, a test must wait for it.
bool JobStopped(const PtySession& s) {
  const pid_t session = ::getsid(s.pid);
  for (const auto& entry : fs::directory_iterator("/proc")) {
    const std::string name = entry.path().filename().string();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    const long pid = std::atol(name.c_str());
    if (pid == s.pid) continue;
    const std::string stat = ReadProcFile(pid, "stat");
    const std::size_t close = stat.rfind(')');
    if (close == std::string::npos) continue;
    char state = 0;
    long ppid = 0, group = 0, sid = 0;
    if (std::sscanf(stat.c_str() + close + 1, " %c %ld %ld %ld", &state, &ppid, &group, &sid) ==
            4 &&
        sid == session && state != 'T' && state != 't' && state != 'Z') {
      return false;
    }
  }
  return true;
}

class PauseUnderJobControl : public ::testing::TestWithParam<JobShell> {};

// Ctrl-Z in pause stops the whole loop; after fg, pause takes one key
// unechoed again, a function key whole, and none of it reaches the menu that
// comes back.
TEST_P(PauseUnderJobControl, TakesOneKeyAgainAfterCtrlZAndFg) {
  ScratchDir dir;
  WriteBytes("loop.MDF", kLoopMdf);
  PtySession s;
  PtyOptions o = ProgramOptions(GetParam().argv);
  o.env.push_back({"PS1", kPrompt});
  o.env.push_back({"INPUTRC", "/dev/null"});
  o.env.push_back({"HISTFILE", "/dev/null"});
  o.env.push_back({"ENV", std::nullopt});
  std::string error;
  ASSERT_TRUE(StartPty(s, o, &error)) << error;
  ASSERT_TRUE(WaitForText(s, kPrompt) && WaitQuiet(s)) << ScreenDump(s);
  SendBytes(s, std::string("/bin/sh ") + MENU_PATH + " loop.MDF\r");
  ASSERT_TRUE(WaitForMenu(s));
  SendBytes(s, "p");
  ASSERT_TRUE(WaitForText(s, "Press any key to continue . . .") && WaitQuiet(s)) << ScreenDump(s);

  SendBytes(s, "\x1a");
  ASSERT_TRUE(WaitUntil(s, [](const PtySession& p) {
    return ScreenHasText(p, "Stopped") && AtPrompt(p) && JobStopped(p);
  })) << ScreenDump(s);
  // The shell reads its line as usual: typed text is echoed.
  SendBytes(s, "echo status=$?\r");
  ASSERT_TRUE(WaitForText(s, "echo status=$?") && WaitForText(s, "status=148")) << ScreenDump(s);
  ASSERT_TRUE(WaitUntil(s, AtPrompt) && WaitQuiet(s)) << ScreenDump(s);

  SendBytes(s, "fg\r");
  // Continued, pause asks again once its modes are set.
  ASSERT_TRUE(WaitUntil(s,
                        [](const PtySession& p) {
                          return Count(p.transcript, "Press any key to continue . . .") == 2;
                        }) &&
              WaitQuiet(s))
      << ScreenDump(s);
  SendBytes(s, KeySequence(TermKey::Down));
  ASSERT_TRUE(WaitForMenu(s, "Press any key"));
  EXPECT_TRUE(ScreenHasText(s, " Runs for a long time ")) << "the key reached the menu:\n"
                                                          << ScreenDump(s);
  SendBytes(s, "\x1b");
  ASSERT_TRUE(WaitUntil(s, AtPrompt) && WaitQuiet(s)) << ScreenDump(s);
  SendBytes(s, "echo status=$?\r");
  ASSERT_TRUE(WaitForText(s, "status=0")) << ScreenDump(s);
  SendBytes(s, "exit\r");
  ASSERT_TRUE(WaitExit(s)) << ScreenDump(s);
}

// Whether some process in the session of `leader` is in `state` with a
// command line (arguments NUL-separated) that `wanted` accepts.
bool SessionHas(pid_t leader, char state,
                const std::function<bool(const std::string&)>& wanted) {
  const pid_t session = ::getsid(leader);
  for (const auto& entry : fs::directory_iterator("/proc")) {
    const std::string name = entry.path().filename().string();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    const long pid = std::atol(name.c_str());
    const std::string stat = ReadProcFile(pid, "stat");
    const std::size_t close = stat.rfind(')');
    if (close == std::string::npos) continue;
    char seen = 0;
    long ppid = 0, group = 0, sid = 0;
    if (std::sscanf(stat.c_str() + close + 1, " %c %ld %ld %ld", &seen, &ppid, &group, &sid) !=
            4 ||
        sid != session || seen != state) {
      continue;
    }
    if (wanted(ReadProcFile(pid, "cmdline"))) return true;
  }
  return false;
}

// Lets a process waiting to open the FIFO `name` for reading go on.
bool Release(const fs::path& name) {
  const int fd = ::open(name.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  ::close(fd);
  return true;
}

// Ctrl-Z reaches pause just before its key reader starts: the batch has
// the signal pending while its terminal is set up, and the loop has not yet
// stopped. A reader started then would miss the signal, wait in its read
// while the shell has the terminal, and take the first key typed to the
// shell. An stty stand-in holds both moments open so that the order is
// certain.
TEST(PauseUnderJobControl, AReaderNeverStartsAfterTheStop) {
  ScratchDir dir;
  WriteBytes("loop.MDF", kLoopMdf);
  const fs::path here = fs::current_path();
  fs::create_directory("bin");
  for (const char* fifo : {"raw.go", "stop.go"}) ASSERT_EQ(::mkfifo(fifo, 0600), 0);
  // Held once each: the batch setting its raw mode, and the loop giving the
  // terminal back as it stops. Neither may stop on the way.
  const std::string stty = "#!/bin/sh\n"
                           "trap '' TSTP\n"
                           "held() { [ -e \"$1.held\" ] || { : >\"$1.held\"; : <\"$1.go\"; }; }\n"
                           "case \" $* \" in\n"
                           "  *' -icanon '*) held " + (here / "raw").string() + " ;;\n"
                           "  *' -g '*) ;;\n"
                           "  *) case $(tr '\\0' ' ' </proc/$PPID/cmdline) in\n"
                           "       *' " MENU_PATH " '*) held " + (here / "stop").string() + " ;;\n"
                           "     esac ;;\n"
                           "esac\n"
                           "exec /bin/stty \"$@\"\n";
  WriteBytes("bin/stty", stty);
  fs::permissions("bin/stty", fs::perms::owner_all);
  PtySession s;
  PtyOptions o = ProgramOptions({"dash", "-i"});
  const char* path = std::getenv("PATH");
  o.env.push_back({"PATH", (here / "bin").string() + ":" + (path ? path : "/usr/bin:/bin")});
  o.env.push_back({"PS1", kPrompt});
  o.env.push_back({"ENV", std::nullopt});
  std::string error;
  ASSERT_TRUE(StartPty(s, o, &error)) << error;
  ASSERT_TRUE(WaitForText(s, kPrompt) && WaitQuiet(s)) << ScreenDump(s);
  SendBytes(s, std::string("/bin/sh ") + MENU_PATH + " loop.MDF\r");
  ASSERT_TRUE(WaitForMenu(s));
  SendBytes(s, "p");
  ASSERT_TRUE(WaitUntil(s, [](const PtySession&) { return fs::exists("raw.held"); }))
      << ScreenDump(s);
  SendBytes(s, "\x1a");
  ASSERT_TRUE(WaitUntil(s, [](const PtySession&) { return fs::exists("stop.held"); }))
      << ScreenDump(s);
  ASSERT_TRUE(Release("raw.go"));
  // Settled: either a reader waits in its read (the fault), or the batch
  // has stopped before starting one.
  const bool settled = WaitUntil(s, [&](const PtySession& p) {
    using namespace std::string_literals;
    return SessionHas(p.pid, 'S',
                      [](const std::string& c) { return c.starts_with("dd\0bs=1\0"s); }) ||
           SessionHas(p.pid, 'T', [](const std::string& c) {
             return c.starts_with("sh\0"s) && c.ends_with("/batch\0"s);
           });
  });
  ASSERT_TRUE(Release("stop.go"));
  ASSERT_TRUE(WaitUntil(s, [](const PtySession& p) {
    return ScreenHasText(p, "Stopped") && AtPrompt(p);
  })) << ScreenDump(s);
  SendBytes(s, "echo status=$?\r");
  EXPECT_TRUE(settled) << "neither a waiting reader nor a stopped batch";
  ASSERT_TRUE(WaitForText(s, "status=148")) << "a key typed to the shell was taken:\n"
                                            << ScreenDump(s);
  ASSERT_TRUE(WaitUntil(s, AtPrompt) && WaitQuiet(s)) << ScreenDump(s);
  SendBytes(s, "fg\r");
  ASSERT_TRUE(WaitUntil(s,
                        [](const PtySession& p) {
                          return Count(p.transcript, "Press any key to continue . . .") == 2;
                        }) &&
              WaitQuiet(s))
      << ScreenDump(s);
  SendBytes(s, "x");
  ASSERT_TRUE(WaitForMenu(s, "Press any key"));
  SendBytes(s, "\x1b");
  ASSERT_TRUE(WaitUntil(s, AtPrompt) && WaitQuiet(s)) << ScreenDump(s);
  SendBytes(s, "exit\r");
  ASSERT_TRUE(WaitExit(s)) << ScreenDump(s);
}

INSTANTIATE_TEST_SUITE_P(
    Shells, PauseUnderJobControl,
    ::testing::Values(JobShell{"Bash", {"bash", "--norc", "--noprofile", "-i"}},
                      JobShell{"Dash", {"dash", "-i"}}),
    [](const ::testing::TestParamInfo<JobShell>& p) { return std::string(p.param.name); });

// The lines a command printed between two marker lines.
std::vector<std::string> LinesBetween(const std::string& transcript, const std::string& from,
                                      const std::string& to) {
  std::vector<std::string> lines;
  const std::size_t start = transcript.find(from + "\r\n");
  const std::size_t end = transcript.find(to, start);
  if (start == std::string::npos || end == std::string::npos) return lines;
  std::string line;
  for (std::size_t i = start + from.size() + 2; i < end; ++i) {
    if (transcript[i] == '\r') continue;
    if (transcript[i] == '\n') {
      lines.push_back(line);
      line.clear();
    } else {
      line += transcript[i];
    }
  }
  return lines;
}

// A selection that runs env in the restricted loop sees the system PATH and
// only the kept variables that passed their checks; a locale that is a path
// and a preloaded library never reach it.
TEST(RestrictedLoop, TheCommandsRunInACleanEnvironment) {
  ScratchDir dir;
  WriteBytes("loop.MDF", kLoopMdf);
  PtyOptions o = ProgramOptions({"/bin/sh", MENU_PATH, "--restricted", "loop.MDF"});
  o.env.insert(o.env.end(), {{"LANG", "C.UTF-8"},
                             {"LC_ALL", "/tmp/x"},
                             {"LD_PRELOAD", "libc.so.6"},
                             {"HOME", "/home/alice"},
                             {"USER", "alice"},
                             {"LOGNAME", "alice"},
                             {"TZ", "UTC"},
                             {"SSH_AUTH_SOCK", "/tmp/agent"},
                             {"DISPLAY", ":0"},
                             {"ENV", "/tmp/env"},
                             {"BASH_ENV", "/tmp/env"},
                             {"CDPATH", "/tmp"},
                             {"FOO", "bar"}});
  PtySession s;
  std::string error;
  ASSERT_TRUE(StartPty(s, o, &error)) << error;
  ASSERT_TRUE(WaitForMenu(s));
  SendBytes(s, "e");
  ASSERT_TRUE(WaitUntil(
      s, [](const PtySession& p) { return p.transcript.find("ENV-END") != std::string::npos; }))
      << ScreenDump(s) << "\n"
      << TranscriptTail(s);
  std::set<std::string> seen;
  for (const std::string& line : LinesBetween(s.transcript, "ENV-START", "ENV-END")) {
    // The batch's shell adds its own PWD.
    if (!line.starts_with("PWD=")) seen.insert(line);
  }
  EXPECT_EQ(seen, (std::set<std::string>{"HOME=/home/alice", "LANG=C.UTF-8", "LOGNAME=alice",
                                         "PATH=/usr/local/bin:/usr/bin:/bin", "TERM=xterm-256color",
                                         "TZ=UTC", "USER=alice"}));
  ASSERT_TRUE(WaitForMenu(s, "ENV-END"));
  ExpectEscEndsTheLoop(s);
}

// Ctrl-C in a command of the restricted loop still stops it, and the menu
// comes back.
TEST(RestrictedLoop, CtrlCStopsACommandAndTheMenuComesBack) {
  ScratchDir dir;
  WriteBytes("loop.MDF", kLoopMdf);
  PtySession s;
  std::string error;
  ASSERT_TRUE(
      StartPty(s, ProgramOptions({"/bin/sh", MENU_PATH, "--restricted", "loop.MDF"}), &error))
      << error;
  ASSERT_TRUE(WaitForMenu(s));
  SendBytes(s, "l");
  const pid_t command = WaitForCommandPid(s);
  ASSERT_GT(command, 0) << ScreenDump(s);
  ASSERT_TRUE(WaitQuiet(s));
  SendBytes(s, "\x03");
  ASSERT_TRUE(WaitForMenu(s, "PID="));
  EXPECT_TRUE(EndsWithin(command, 10000)) << "the command outlived Ctrl-C";
  EXPECT_EQ(s.transcript.find("AFTER-LONG"), std::string::npos) << "the rest of the batch ran";
  ExpectEscEndsTheLoop(s);
}

// The processes whose parent is `parent`.
std::vector<pid_t> ChildrenOf(pid_t parent) {
  std::vector<pid_t> children;
  for (const auto& entry : fs::directory_iterator("/proc")) {
    const std::string name = entry.path().filename().string();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    const std::string stat = ReadProcFile(std::atol(name.c_str()), "stat");
    const std::size_t close = stat.rfind(')');
    if (close == std::string::npos) continue;
    char state = 0;
    long ppid = 0;
    if (std::sscanf(stat.c_str() + close + 1, " %c %ld", &state, &ppid) == 2 && ppid == parent) {
      children.push_back(static_cast<pid_t>(std::atol(name.c_str())));
    }
  }
  return children;
}

// The --batch-dir that the loop gave the qikpik it runs now; empty if none.
std::string BatchDirOfQikpik(pid_t loop) {
  for (pid_t child : ChildrenOf(loop)) {
    std::istringstream in(ReadProcFile(child, "cmdline"));
    std::string argument;
    while (std::getline(in, argument, '\0')) {
      if (argument.starts_with("--batch-dir=")) return argument.substr(12);
    }
  }
  return {};
}

struct SharedTmpCase {
  const char* name;
  mode_t mode;
  bool used;
};

void PrintTo(const SharedTmpCase& c, std::ostream* os) {
  *os << c.name;
}

class SharedTmpdir : public ::testing::TestWithParam<SharedTmpCase> {};

// A TMPDIR that every user may write to: with the sticky bit the loop makes
// its directory there, without it in /tmp.
TEST_P(SharedTmpdir, IsUsedOnlyWithTheStickyBit) {
  const SharedTmpCase& c = GetParam();
  ScratchDir dir;
  WriteBytes("loop.MDF", kLoopMdf);
  fs::create_directory("shared");
  ASSERT_EQ(::chmod("shared", c.mode), 0);
  PtyOptions o = ProgramOptions({"/bin/sh", MENU_PATH, "loop.MDF"});
  o.env.push_back({"TMPDIR", (dir.path / "shared").string()});
  PtySession s;
  std::string error;
  ASSERT_TRUE(StartPty(s, o, &error)) << error;
  ASSERT_TRUE(WaitForMenu(s));
  const std::string work = BatchDirOfQikpik(s.pid);
  ASSERT_FALSE(work.empty()) << "no qikpik under the loop";
  EXPECT_EQ(fs::path(work).parent_path(),
            c.used ? fs::canonical(dir.path / "shared") : fs::path("/tmp"));
  EXPECT_TRUE(fs::is_directory(work));
  ExpectEscEndsTheLoop(s);
  EXPECT_FALSE(fs::exists(work)) << "the loop's directory is left behind";
}

INSTANTIATE_TEST_SUITE_P(Modes, SharedTmpdir,
                         ::testing::Values(SharedTmpCase{"WritableByAll", 0777, false},
                                           SharedTmpCase{"Sticky", 01777, true}),
                         [](const ::testing::TestParamInfo<SharedTmpCase>& p) {
                           return std::string(p.param.name);
                         });

}  // namespace
