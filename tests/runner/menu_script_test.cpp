// The menu script, run with sh against a stand-in for qikpik that records how
// it was started and leaves prepared "{TEMP}.BAT", "{TEMP}.MNU" and
// "{TEMP}.DIR" contents behind.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "support/dir_names.h"

namespace {

namespace fs = std::filesystem;

const fs::path kMenuScript =
    fs::path(__FILE__).parent_path().parent_path().parent_path() / "scripts" / "menu";

// Round n: copies batch.n (if there is one) to "{TEMP}.BAT" in the
// --batch-dir directory or the current one, else leaves an empty one (keep.n:
// leaves the directory as it is), next.n and root.n to "{TEMP}.MNU" and
// "{TEMP}.DIR" beside it, runs hook.n, then exits with status.n or 0. The log
// has the other arguments; batchdir.n the directory.
constexpr const char* kFakeQikpik = R"SH(#!/bin/sh
data=${0%/*}
n=$(cat "$data/count" 2>/dev/null || echo 0)
n=$((n + 1))
echo "$n" > "$data/count"
dir=.
while [ $# -gt 0 ]; do
  case $1 in
    --batch-dir=*) dir=${1#--batch-dir=} ;;
    --batch-dir) shift; dir=$1 ;;
    *) break ;;
  esac
  shift
done
printf '%s' "$dir" > "$data/batchdir.$n"
{
  printf 'run %s:' "$n"
  for a in "$@"; do printf ' [%s]' "$a"; done
  printf ' in %s\n' "$(pwd)"
} >> "$data/log"
if [ -f "$data/batch.$n" ]; then
  cp "$data/batch.$n" "$dir/{TEMP}.BAT"
elif [ ! -f "$data/keep.$n" ]; then
  : > "$dir/{TEMP}.BAT"
fi
[ ! -f "$data/next.$n" ] || cp "$data/next.$n" "$dir/{TEMP}.MNU"
[ ! -f "$data/root.$n" ] || cp "$data/root.$n" "$dir/{TEMP}.DIR"
[ ! -f "$data/hook.$n" ] || . "$data/hook.$n"
exit "$(cat "$data/status.$n" 2>/dev/null || echo 0)"
)SH";

std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteAll(const fs::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out << bytes;
}

// The shells the script must work in, where this machine has them.
std::vector<std::string> Shells() {
  std::vector<std::string> shells;
  for (const char* shell : {"/bin/dash", "/bin/bash"}) {
    if (::access(shell, X_OK) == 0) shells.push_back(shell);
  }
  return shells;
}

struct MenuLoop {
  // Everything lies in a new directory under `base`.
  explicit MenuLoop(const fs::path& base = fs::temp_directory_path()) {
    std::string pattern = (base / "menu-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) ADD_FAILURE() << "mkdtemp failed";
    root = pattern;
    bin = root / "bin";
    start = root / "start";
    tmp = root / "tmp";
    tmpdir = tmp.string();
    fs::create_directories(bin);
    fs::create_directories(start / "sub");
    fs::create_directories(tmp);
    fs::create_directories(root / "shell");
    fs::copy_file(kMenuScript, bin / "menu");
    WriteAll(bin / "qikpik", kFakeQikpik);
    fs::permissions(bin / "qikpik", fs::perms::owner_all);
    WriteAll(root / "input", "");
    UseShell("/bin/sh");
  }
  ~MenuLoop() {
    std::error_code ignored;
    fs::remove_all(root, ignored);
  }
  MenuLoop(const MenuLoop&) = delete;
  MenuLoop& operator=(const MenuLoop&) = delete;

  void Round(int n, const std::string& batch) {
    WriteAll(bin / ("batch." + std::to_string(n)), batch);
  }
  // The name qikpik leaves in "{TEMP}.MNU" in round n.
  void Next(int n, const std::string& name) { WriteAll(bin / ("next." + std::to_string(n)), name); }
  // The directory qikpik leaves in "{TEMP}.DIR" in round n.
  void Root(int n, const std::string& dir) { WriteAll(bin / ("root." + std::to_string(n)), dir); }
  void Status(int n, int status) {
    WriteAll(bin / ("status." + std::to_string(n)), std::to_string(status) + "\n");
  }
  void Keep(int n) { WriteAll(bin / ("keep." + std::to_string(n)), ""); }
  // Shell code the stand-in runs once its batch is in place.
  void Hook(int n, const std::string& code) { WriteAll(bin / ("hook." + std::to_string(n)), code); }
  std::string BatchDir(int n) const { return ReadAll(bin / ("batchdir." + std::to_string(n))); }

  // The loop runs in `shell`, and so does every batch (the "sh" it starts).
  void UseShell(const std::string& shell) {
    fs::remove(root / "shell" / "sh");
    fs::create_symlink(shell, root / "shell" / "sh");
  }

  // `command` (the script and its arguments) run from the start directory
  // with the input and output files, as a line for sh; TMPDIR is `tmpdir`,
  // or unset.
  std::string Line(const std::string& command) const {
    const std::string tmpAssignment = tmpdir ? "TMPDIR='" + *tmpdir + "' " : "";
    return "cd '" + start.string() + "' && { unset TMPDIR; PATH='" + (root / "shell").string() +
           "':\"$PATH\" " + tmpAssignment + command + " < '" + (root / "input").string() + "' > '" +
           (root / "output").string() + "' 2>&1; }";
  }
  // Runs the line with `input` on standard input; the exit status.
  int Run(const std::string& command, const std::string& input = "") {
    WriteAll(root / "input", input);
    const int status = std::system(Line(command).c_str());
    Collect();
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  void Collect() {
    output = ReadAll(root / "output");
    log = ReadAll(bin / "log");
  }
  std::string Menu() const {
    return "'" + (root / "shell" / "sh").string() + "' '" + (bin / "menu").string() + "'";
  }
  // The log line of a round that was given `arguments`.
  std::string Ran(int n, const std::string& arguments) const {
    return "run " + std::to_string(n) + ": " + arguments + " in " + start.string() + "\n";
  }

  fs::path root, bin, start, tmp;
  std::optional<std::string> tmpdir;
  std::string output, log;
};

TEST(MenuScript, LoopsThroughTheBatchFilesUntilOneIsEmpty) {
  MenuLoop m;
  // CR LF lines; a cd, ECHO, a pause (a line of input here), a quoted name.
  m.Round(1,
          "cd sub\r\n"
          "ECHO now in \"${PWD##*/}\"\r\n"
          "pause\r\n"
          "echo after the pause\r\n"
          "MENU 'my menu.MDF'\r\n");
  m.Next(1, "my menu.MDF");
  m.Round(2, "echo second round\r\nMENU WORK.MDF\r\n");
  m.Next(2, "WORK.MDF");
  ASSERT_EQ(m.Run(m.Menu() + " FIRST.MDF", "\n"), 0) << m.output;
  EXPECT_EQ(m.output,
            "now in sub\n"
            "Press any key to continue . . . \n"
            "after the pause\n"
            "second round\n");
  EXPECT_EQ(m.log, m.Ran(1, "[--] [FIRST.MDF]") + m.Ran(2, "[--] [my menu.MDF]") +
                       m.Ran(3, "[--] [WORK.MDF]"));
}

TEST(MenuScript, ANameThatLooksLikeAnOptionReachesQikpikAsAFileName) {
  for (const char* name : {"--help", "--version", "-x"}) {
    SCOPED_TRACE(name);
    MenuLoop m;
    m.Round(1, std::string("MENU ") + name + "\r\n");
    m.Next(1, name);
    EXPECT_EQ(m.Run(m.Menu() + " -- " + name), 0) << m.output;
    EXPECT_EQ(m.log, m.Ran(1, "[--] [" + std::string(name) + "]") +
                         m.Ran(2, "[--] [" + std::string(name) + "]"));
  }
}

// The next menu is the name qikpik left beside the batch, byte for byte: the
// MENU line's text is never read, and nothing in the name is run.
// The loop's command line, read as GNU tools read theirs, in each shell: a
// wrong one is refused before qikpik ever runs; a good one hands qikpik
// only "--" and the file, with the options where the loop puts them.
TEST(MenuScript, ReadsItsCommandLineTheGnuWay) {
  const std::string kTry = "Try 'menu --help' for more information.\n";
  struct Case {
    std::vector<std::string> words;
    int status;
    std::string output;  // of the refusals; "Usage..." for --help
    std::string log;     // the arguments of round 1 when it runs ("<none>": none)
  };
  const std::vector<Case> cases = {
      {{"--bogus"}, 2, "menu: unrecognized option '--bogus'\n" + kTry, ""},
      {{"--bogus=1", "--help"}, 2, "menu: unrecognized option '--bogus=1'\n" + kTry, ""},
      {{"-xy"}, 2, "menu: invalid option -- 'x'\n" + kTry, ""},
      {{"A", "-r"}, 2, "menu: invalid option -- 'r'\n" + kTry, ""},
      {{"A", "B", "C"}, 2, "menu: extra operand 'B'\n" + kTry, ""},
      {{"A", "--", "-B"}, 2, "menu: extra operand '-B'\n" + kTry, ""},
      {{"--restricted=/srv"},
       2,
       "menu: option '--restricted' doesn't allow an argument\n" + kTry,
       ""},
      {{"--he=1"}, 2, "menu: option '--help' doesn't allow an argument\n" + kTry, ""},
      {{"--=x"},
       2,
       "menu: option '--=x' is ambiguous; possibilities: '--restricted' '--help' "
       "'--version'\n" +
           kTry,
       ""},
      // --help acts where it stands, before a wrong word after it.
      {{"A", "B", "--h", "--bogus"}, 0, "Usage: menu [OPTION]... [FILE]\n", ""},
      {{"A", "--res"}, 0, "", "[--restricted] [--] [A]"},
      {{"-", "--"}, 0, "", "[--] [-]"},
      {{"--", "--help"}, 0, "", "[--] [--help]"},
      {{}, 0, "", "<none>"},
  };
  for (const std::string& shell : Shells()) {
    for (const Case& c : cases) {
      std::string words;
      for (const std::string& w : c.words) words += " '" + w + "'";
      SCOPED_TRACE(shell + ": menu" + words);
      MenuLoop m;
      m.UseShell(shell);
      // No batch: the loop ends after round 1, restricted or not.
      m.Keep(1);
      EXPECT_EQ(m.Run(m.Menu() + words), c.status);
      if (c.output.starts_with("Usage")) {
        EXPECT_TRUE(m.output.starts_with(c.output)) << m.output;
      } else {
        EXPECT_EQ(m.output, c.output);
      }
      if (c.log.empty()) {
        EXPECT_EQ(m.log, "");
      } else if (c.log == "<none>") {
        EXPECT_EQ(m.log, "run 1: in " + m.start.string() + "\n");
      } else {
        EXPECT_EQ(m.log, m.Ran(1, c.log));
      }
    }
  }
}

TEST(MenuScript, TheNextMenuIsTheNameQikpikLeft) {
  for (const std::string name :
       {"plain.MDF", "my 'menu'.MDF", "two\nlines.MDF", "ends in a line end\n", "-dash.MDF",
        "$(echo ran >&2).MDF", "*.MDF", " blank "}) {
    SCOPED_TRACE(name);
    MenuLoop m;
    m.Round(1, "echo one\r\nMENU decoy.MDF\r\n");
    m.Next(1, name);
    EXPECT_EQ(m.Run(m.Menu() + " X"), 0) << m.output;
    EXPECT_EQ(m.output, "one\n");
    EXPECT_EQ(m.log, m.Ran(1, "[--] [X]") + m.Ran(2, "[--] [" + name + "]"));
  }
}

// A round whose qikpik names no next menu ends the loop after its batch,
// even with the name of an earlier round still in mind.
TEST(MenuScript, ANameFromAnEarlierRoundIsNeverTaken) {
  MenuLoop m;
  m.Round(1, "echo one\r\nMENU ONE.MDF\r\n");
  m.Next(1, "ONE.MDF");
  m.Round(2, "echo two\r\nMENU TWO.MDF\r\n");
  EXPECT_EQ(m.Run(m.Menu() + " X"), 0) << m.output;
  EXPECT_EQ(m.output, "one\ntwo\n");
  EXPECT_EQ(m.log, m.Ran(1, "[--] [X]") + m.Ran(2, "[--] [ONE.MDF]"));
}

TEST(MenuScript, EndsWithStatusZeroWhenTheBatchIsMissingOrEmpty) {
  for (bool missing : {true, false}) {
    SCOPED_TRACE(missing ? "missing" : "empty");
    MenuLoop m;
    if (missing) m.Keep(1);
    EXPECT_EQ(m.Run(m.Menu()), 0) << m.output;
    EXPECT_EQ(m.log, "run 1: in " + m.start.string() + "\n") << "no argument without FILE";
    EXPECT_EQ(m.output, "");
  }
}

TEST(MenuScript, AFailingQikpikEndsTheLoopWithItsStatus) {
  MenuLoop m;
  m.Round(1, "echo must not run\r\nMENU X.MDF\r\n");
  m.Next(1, "X.MDF");
  m.Status(1, 5);
  EXPECT_EQ(m.Run(m.Menu() + " X"), 5);
  EXPECT_EQ(m.output, "");
}

// Runs the rest of the line as another user when this process is the
// superuser, who could write into any directory; nullopt when it cannot.
std::optional<std::string> AsOtherUser() {
  if (::geteuid() != 0) return "";
  if (::access("/usr/bin/setpriv", X_OK) != 0) return std::nullopt;
  return "setpriv --reuid=65534 --regid=65534 --clear-groups ";
}

struct RoundCase {
  const char* what;
  void (*prepare)(MenuLoop&);
  bool readOnlyStart;
  std::string output;
  const char* plantedBatch;  // still in the start directory afterwards, or none
};

void PrintTo(const RoundCase& c, std::ostream* os) {
  *os << c.what;
}

class OnlyThisRoundsBatch : public ::testing::TestWithParam<RoundCase> {};

// Whatever lies in either directory, only the batch qikpik left in this
// round is run; qikpik leaves none when its file is not found (keep).
TEST_P(OnlyThisRoundsBatch, IsRun) {
  const RoundCase& c = GetParam();
  MenuLoop m;
  c.prepare(m);
  std::string prefix;
  if (c.readOnlyStart) {
    const std::optional<std::string> other = AsOtherUser();
    if (!other) GTEST_SKIP() << "no way to run as a user the directory refuses";
    prefix = *other;
    // Everything but the start directory is open to that user.
    for (const fs::path& p : {m.root, m.bin, m.tmp}) fs::permissions(p, fs::perms::all);
    fs::permissions(m.bin / "qikpik", fs::perms::owner_all | fs::perms::group_read |
                                          fs::perms::group_exec | fs::perms::others_read |
                                          fs::perms::others_exec);
    // Open to all, the directory is no place for the loop's own; the
    // sticky bit keeps what each user makes there its own.
    fs::permissions(m.tmp, fs::perms::all | fs::perms::sticky_bit);
    ::chmod(m.start.c_str(), 0555);
  }
  const int status = m.Run(prefix + m.Menu() + " X");
  ::chmod(m.start.c_str(), 0755);
  EXPECT_EQ(status, 0) << m.output;
  EXPECT_EQ(m.output, c.output);
  EXPECT_EQ(SortedNames(m.tmp), std::vector<std::string>{}) << "the loop's directory is removed";
  if (c.plantedBatch) {
    EXPECT_EQ(SortedNames(m.start), (std::vector<std::string>{"sub", "{TEMP}.BAT", "{TEMP}.MNU"}));
    EXPECT_EQ(ReadAll(m.start / "{TEMP}.BAT"), c.plantedBatch);
  } else {
    EXPECT_EQ(SortedNames(m.start), std::vector<std::string>{"sub"}) << "nothing written there";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Batches, OnlyThisRoundsBatch,
    ::testing::Values(RoundCase{"PlantedInTheStartDirectory",
                                [](MenuLoop& m) {
                                  WriteAll(m.start / "{TEMP}.BAT",
                                           "echo planted\r\nMENU X.MDF\r\n");
                                  WriteAll(m.start / "{TEMP}.MNU", "X.MDF");
                                  m.Keep(1);
                                },
                                false, "", "echo planted\r\nMENU X.MDF\r\n"},
                      // The private directory still holds round 1's batch when round 2 leaves none.
                      RoundCase{"StaleInThePrivateDirectory",
                                [](MenuLoop& m) {
                                  m.Round(1, "echo once\r\nMENU GONE.MDF\r\n");
                                  m.Next(1, "GONE.MDF");
                                  m.Keep(2);
                                },
                                false, "once\n", nullptr},
                      RoundCase{"ReadOnlyStartDirectory",
                                [](MenuLoop& m) {
                                  m.Round(1, "echo ran\r\nMENU X.MDF\r\n");
                                  m.Next(1, "X.MDF");
                                },
                                true, "ran\n", nullptr}),
    [](const ::testing::TestParamInfo<RoundCase>& p) { return std::string(p.param.what); });

TEST(MenuScript, TwoLoopsInOneDirectoryKeepTheirBatchesApart) {
  MenuLoop a, b;
  b.start = a.start;
  const fs::path ab = a.root / "ab", ba = a.root / "ba";
  ASSERT_EQ(::mkfifo(ab.c_str(), 0600), 0);
  ASSERT_EQ(::mkfifo(ba.c_str(), 0600), 0);
  a.Round(1, "echo from A\r\nMENU X.MDF\r\n");
  b.Round(1, "echo from B\r\nMENU X.MDF\r\n");
  a.Next(1, "X.MDF");
  b.Next(1, "X.MDF");
  // Each waits for the other's batch to be written before going on.
  a.Hook(1, "echo > '" + ab.string() + "'; read x < '" + ba.string() + "'\n");
  b.Hook(1, "read x < '" + ab.string() + "'; echo > '" + ba.string() + "'\n");
  const std::string both = "(" + a.Line(a.Menu() + " X") + "; echo $? > '" +
                           (a.root / "status").string() + "') & (" + b.Line(b.Menu() + " X") +
                           "; echo $? > '" + (b.root / "status").string() + "') & wait";
  std::system(both.c_str());
  a.Collect();
  b.Collect();
  EXPECT_EQ(ReadAll(a.root / "status"), "0\n") << a.output;
  EXPECT_EQ(ReadAll(b.root / "status"), "0\n") << b.output;
  EXPECT_EQ(a.output, "from A\n");
  EXPECT_EQ(b.output, "from B\n");
  EXPECT_NE(a.BatchDir(1), b.BatchDir(1));
  EXPECT_EQ(SortedNames(a.start), std::vector<std::string>{"sub"});
}

struct InterruptCase {
  const char* what;
  std::string batch;                // round 1
  std::optional<std::string> next;  // the name qikpik left in round 1
  std::string output;               // what the commands printed
  std::string arguments;            // of round 2; empty: the loop ended
  int status;
};

// A Ctrl-C or Ctrl-\ as the terminal sends it, to the loop's whole process
// group, from inside the batch. The menu comes back on the name qikpik left;
// without one the loop ends.
TEST(MenuScript, AnInterruptStopsTheBatchAndTheMenuComesBack) {
  const std::vector<InterruptCase> cases = {
      {"before the MENU line", "echo one\r\nkill -INT 0\r\necho not reached\r\nMENU NEXT.MDF\r\n",
       "NEXT.MDF", "one\n", "[--] [NEXT.MDF]", 0},
      {"Ctrl-\\ before the MENU line",
       "kill -QUIT 0\r\necho not reached\r\nMENU 'my '\\''menu.MDF'\r\n", "my 'menu.MDF", "",
       "[--] [my 'menu.MDF]", 0},
      {"a name over two lines", "kill -INT 0\r\nMENU 'two\nlines.MDF'\r\n", "two\nlines.MDF", "",
       "[--] [two\nlines.MDF]", 0},
      // The command gets the default action: it dies, it does not go on.
      {"a command that dies of it",
       "sh -c 'kill -INT 0; echo survived'\r\necho not reached\r\nMENU NEXT.MDF\r\n", "NEXT.MDF",
       "", "[--] [NEXT.MDF]", 0},
      {"the MENU line already run", "MENU NEXT.MDF\r\nkill -INT 0\r\n", "NEXT.MDF", "",
       "[--] [NEXT.MDF]", 0},
      // Whatever the MENU line holds, it is not run, nor read.
      {"a MENU line that is not one word", "kill -INT 0\r\nMENU $(echo ran >&2)\r\n", "NEXT.MDF",
       "", "[--] [NEXT.MDF]", 0},
      {"no MENU line", "kill -INT 0\r\necho not reached\r\n", std::nullopt, "", "", 130},
      {"no name left by qikpik", "kill -INT 0\r\nMENU NEXT.MDF\r\n", std::nullopt, "", "", 130},
  };
  for (const std::string& shell : Shells()) {
    for (const InterruptCase& c : cases) {
      SCOPED_TRACE(shell + ": " + c.what);
      MenuLoop m;
      m.UseShell(shell);
      m.Round(1, c.batch);
      if (c.next) m.Next(1, *c.next);
      // Its own process group, as the terminal's foreground job would be.
      EXPECT_EQ(m.Run("setsid -w " + m.Menu() + " X"), c.status);
      EXPECT_EQ(m.output, c.output);
      std::string log = m.Ran(1, "[--] [X]");
      if (!c.arguments.empty()) log += m.Ran(2, c.arguments);
      EXPECT_EQ(m.log, log);
      EXPECT_EQ(SortedNames(m.tmp), std::vector<std::string>{});
    }
  }
}

// An env that cannot set signals back to their defaults: the batch runs in
// the loop's foreground, as the commands must not inherit ignored
// interrupts, and Ctrl-C still stops a command and brings the menu back.
TEST(MenuScript, WithoutEnvDefaultSignalTheBatchStillStopsOnCtrlC) {
  for (const std::string& shell : Shells()) {
    SCOPED_TRACE(shell);
    MenuLoop m;
    m.UseShell(shell);
    WriteAll(
        m.root / "shell" / "env",
        "#!/bin/sh\n"
        "case $1 in --default-signal*) echo \"env: unrecognized option '$1'\" >&2; exit 125 ;; "
        "esac\n"
        "exec /usr/bin/env \"$@\"\n");
    fs::permissions(m.root / "shell" / "env", fs::perms::owner_all);
    m.Round(1, "sh -c 'kill -INT 0; echo survived'\r\necho not reached\r\nMENU NEXT.MDF\r\n");
    m.Next(1, "NEXT.MDF");
    EXPECT_EQ(m.Run("setsid -w " + m.Menu() + " X"), 0) << m.output;
    EXPECT_EQ(m.output, "");
    EXPECT_EQ(m.log, m.Ran(1, "[--] [X]") + m.Ran(2, "[--] [NEXT.MDF]"));
  }
}

// SIGHUP or SIGTERM to the loop while qikpik runs: passed on to qikpik at
// once, and the loop ends with 128 + the signal once qikpik has gone.
TEST(MenuScript, HangupAndTerminateArePassedOnToQikpik) {
  for (const std::string& shell : Shells()) {
    for (const auto& [name, number] : {std::pair{"HUP", 1}, std::pair{"TERM", 15}}) {
      SCOPED_TRACE(shell + ": " + name);
      MenuLoop m;
      m.UseShell(shell);
      m.Round(1, "echo not run\r\nMENU X.MDF\r\n");
      m.Next(1, "X.MDF");
      // qikpik stays up (for a while, should the signal never come).
      m.Hook(1, std::string("trap 'echo \"qikpik got ") + name +
                    "\" >> \"$data/log\"; kill $s; exit 1' " + name +
                    "\nsleep 10 & s=$!\nkill -s " + name + " $PPID\nwait $s\n");
      EXPECT_EQ(m.Run(m.Menu() + " X"), 128 + number);
      EXPECT_EQ(m.log, "run 1: [--] [X] in " + m.start.string() + "\nqikpik got " + name + "\n");
      EXPECT_EQ(m.output, "");
      EXPECT_EQ(SortedNames(m.tmp), std::vector<std::string>{});
    }
  }
}

// Whether the process `pid` ends within `ms` milliseconds (a zombie has
// ended); waited for on a pidfd, not by polling.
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

// SIGHUP or SIGTERM to the loop while a command of the batch runs: the
// command's process group (the loop's own, when the loop has no job
// control) gets it at once, and the loop ends with 128 + the signal.
TEST(MenuScript, HangupAndTerminateDuringACommandEndItAndTheLoop) {
  for (const std::string& shell : Shells()) {
    for (const auto& [name, number] : {std::pair{"HUP", 1}, std::pair{"TERM", 15}}) {
      SCOPED_TRACE(shell + ": " + name);
      MenuLoop m;
      m.UseShell(shell);
      const fs::path pidFile = m.root / "command.pid";
      // The command tells its pid and signals the loop (the batch shell's
      // parent), then runs on; were it left, it would outlast the test.
      m.Round(1, "echo before\r\nsh -c 'echo $$ > \"$1\"; kill -s " + std::string(name) +
                     " \"$2\"; exec sleep 30' sh '" + pidFile.string() +
                     "' \"$PPID\"\r\necho not reached\r\nMENU X.MDF\r\n");
      m.Next(1, "X.MDF");
      EXPECT_EQ(m.Run("setsid -w " + m.Menu() + " X"), 128 + number);
      EXPECT_EQ(m.output, "before\n");
      EXPECT_EQ(m.log, m.Ran(1, "[--] [X]"));
      const pid_t command = std::atoi(ReadAll(pidFile).c_str());
      ASSERT_GT(command, 0);
      EXPECT_TRUE(EndsWithin(command, 10000)) << "the command still runs";
      EXPECT_EQ(SortedNames(m.tmp), std::vector<std::string>{});
    }
  }
}

// A loop that does not lead its process group shares it with the program
// that started it: SIGTERM during a command then ends the batch's shell,
// whose commands the signal does not reach, and that program lives on.
TEST(MenuScript, TerminateReachesOnlyTheBatchInAGroupNotTheLoops) {
  for (const std::string& shell : Shells()) {
    SCOPED_TRACE(shell);
    MenuLoop m;
    m.UseShell(shell);
    const fs::path pidFile = m.root / "command.pid";
    m.Round(1, "sh -c 'echo $$ > \"$1\"; kill -s TERM \"$2\"; exec sleep 30' sh '" +
                   pidFile.string() + "' \"$PPID\"\r\necho not reached\r\nMENU X.MDF\r\n");
    m.Next(1, "X.MDF");
    const fs::path after = m.root / "after";
    // The group's leader starts the loop, then says how it ended.
    EXPECT_EQ(m.Run("setsid -w sh -c '\"$@\"; echo $? > \"" + after.string() + "\"' sh " +
                    m.Menu() + " X"),
              0);
    EXPECT_EQ(ReadAll(after), "143\n") << "the loop's starter did not live on";
    EXPECT_EQ(m.output, "");
    const pid_t command = std::atoi(ReadAll(pidFile).c_str());
    if (command > 0) ::kill(command, SIGKILL);
  }
}

TEST(MenuScript, CommandsThatLeaveBeforeTheMenuLineEndTheLoop) {
  MenuLoop m;
  m.Round(1, "echo leaving\r\nexit 3\r\nMENU X.MDF\r\n");
  m.Next(1, "X.MDF");
  EXPECT_EQ(m.Run(m.Menu() + " X"), 3);
  EXPECT_EQ(m.output, "leaving\n");
  EXPECT_EQ(m.log, m.Ran(1, "[--] [X]"));
}

TEST(MenuScript, FindsQikpikBesideItselfThroughALink) {
  MenuLoop m;
  fs::create_directories(m.root / "elsewhere");
  fs::create_symlink(m.bin / "menu", m.root / "elsewhere" / "menu");
  fs::permissions(m.bin / "menu", fs::perms::owner_all);
  m.Round(1, "echo found\r\nMENU X.MDF\r\n");
  EXPECT_EQ(m.Run("'" + (m.root / "elsewhere" / "menu").string() + "' X"), 0) << m.output;
  EXPECT_EQ(m.output, "found\n");
}

TEST(MenuScript, TheCommandsSeeNoneOfTheScriptsOwnState) {
  MenuLoop m;
  // A batch's positional parameters and working files are its own.
  m.Round(1, "echo \"[$#]\"\r\nls -A\r\nMENU X.MDF\r\n");
  fs::remove(m.start / "sub");
  EXPECT_EQ(m.Run(m.Menu() + " X"), 0) << m.output;
  EXPECT_EQ(m.output, "[0]\n");
}

// Restricted, the first round is given bare --restricted and every later one
// the directory that round's qikpik left, read once: what a later round
// leaves is not taken.
TEST(MenuScript, RestrictedRoundsKeepTheFirstRoundsDirectory) {
  MenuLoop m;
  m.Round(1, "echo one\r\nMENU TWO.MDF\r\n");
  m.Next(1, "TWO.MDF");
  m.Root(1, "/srv/office menus");
  m.Round(2, "echo two\r\nMENU THREE.MDF\r\n");
  m.Next(2, "THREE.MDF");
  m.Root(2, "/elsewhere");
  EXPECT_EQ(m.Run(m.Menu() + " --restricted X"), 0) << m.output;
  EXPECT_EQ(m.output, "one\ntwo\n");
  EXPECT_EQ(m.log, m.Ran(1, "[--restricted] [--] [X]") +
                       m.Ran(2, "[--restricted=/srv/office menus] [--] [TWO.MDF]") +
                       m.Ran(3, "[--restricted=/srv/office menus] [--] [THREE.MDF]"));
}

struct RootCase {
  const char* what;
  std::optional<std::string> root;  // left in "{TEMP}.DIR"
  std::optional<std::string> batch;
  int status;
  std::string output;
};

void PrintTo(const RootCase& c, std::ostream* os) {
  *os << c.what;
}

class RestrictedRoot : public ::testing::TestWithParam<RootCase> {};

// A shown menu that names no absolute directory ends the loop before its
// batch runs; a file that was not found (no batch) ends it as always.
TEST_P(RestrictedRoot, IsNeededToGoOn) {
  const RootCase& c = GetParam();
  MenuLoop m;
  if (c.batch) {
    m.Round(1, *c.batch);
    m.Next(1, "NEXT.MDF");
  } else {
    m.Keep(1);
  }
  if (c.root) m.Root(1, *c.root);
  EXPECT_EQ(m.Run(m.Menu() + " --restricted X"), c.status);
  EXPECT_EQ(m.output, c.output);
  EXPECT_EQ(m.log, m.Ran(1, "[--restricted] [--] [X]"));
  EXPECT_EQ(SortedNames(m.tmp), std::vector<std::string>{});
}

const std::string kNoRoot =
    "menu: qikpik did not say which directory the restricted menu is kept to\n";

INSTANTIATE_TEST_SUITE_P(
    Cases, RestrictedRoot,
    ::testing::Values(
        RootCase{"Missing", std::nullopt, "echo ran\r\nMENU NEXT.MDF\r\n", 1, kNoRoot},
        RootCase{"Empty", "", "echo ran\r\nMENU NEXT.MDF\r\n", 1, kNoRoot},
        RootCase{"Relative", "srv/menus", "echo ran\r\nMENU NEXT.MDF\r\n", 1, kNoRoot},
        RootCase{"MissingAfterAQuit", std::nullopt, "", 1, kNoRoot},
        RootCase{"FileNotFound", std::nullopt, std::nullopt, 0, ""}),
    [](const ::testing::TestParamInfo<RootCase>& p) { return std::string(p.param.what); });

// The environment a program sees, less what its shell sets of its own; and
// less bash's warning of a locale it cannot set, which it gives as it
// starts, before the loop can drop the variable.
std::string EnvironmentOf(const std::string& envOutput) {
  std::vector<std::string> lines;
  std::string line;
  for (char c : envOutput) {
    if (c != '\n') {
      line += c;
      continue;
    }
    if (!line.starts_with("PWD=") && !line.starts_with("SHLVL=") && !line.starts_with("_=") &&
        line.find("warning: setlocale") == std::string::npos) {
      lines.push_back(line);
    }
    line.clear();
  }
  std::sort(lines.begin(), lines.end());
  std::string out;
  for (const std::string& l : lines) out += l + "\n";
  return out;
}

struct EnvironmentCase {
  const char* what;
  // Assignments for env -i, as shell words; each case has a TERM, as a
  // terminal session does, for bash gives it one of its own otherwise.
  std::string given;
  std::string seen;  // sorted, by qikpik and by the batch
};

void PrintTo(const EnvironmentCase& c, std::ostream* os) {
  *os << c.what;
}

class RestrictedEnvironment : public ::testing::TestWithParam<EnvironmentCase> {};

// qikpik and the batch start from a clean environment: the system PATH and
// only the terminal, locale, home, user and time zone variables that pass
// their checks.
TEST_P(RestrictedEnvironment, HoldsOnlyTheCheckedVariables) {
  const EnvironmentCase& c = GetParam();
  for (const std::string& shell : Shells()) {
    SCOPED_TRACE(shell);
    MenuLoop m;
    m.UseShell(shell);
    m.Round(1, "env\r\nMENU X.MDF\r\n");
    m.Root(1, "/srv/menus");
    m.Hook(1, "env > \"$data/qikpik.env\"\n");
    const std::string path = "/usr/local/bin:/usr/bin:/bin";
    EXPECT_EQ(m.Run("env -i PATH='" + (m.root / "shell").string() + ":" + path + "' TMPDIR='" +
                    m.tmp.string() + "' " + c.given + " " + m.Menu() + " --restricted X"),
              0)
        << m.output;
    EXPECT_EQ(EnvironmentOf(m.output), c.seen) << m.output;
    EXPECT_EQ(EnvironmentOf(ReadAll(m.bin / "qikpik.env")), c.seen);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RestrictedEnvironment,
    ::testing::Values(
        EnvironmentCase{"KeptWhenSound",
                        "TERM=xterm-256color LANG=en_US.UTF-8 LANGUAGE=de_DE:en "
                        "LC_ALL=C.UTF-8 LC_CTYPE=C.UTF-8 LC_MESSAGES=de_DE@euro "
                        "LC_TIME=en_GB.UTF-8 HOME=/home/alice USER=alice LOGNAME=alice.b "
                        "TZ=Europe/Berlin",
                        "HOME=/home/alice\nLANG=en_US.UTF-8\nLANGUAGE=de_DE:en\n"
                        "LC_ALL=C.UTF-8\nLC_CTYPE=C.UTF-8\nLC_MESSAGES=de_DE@euro\n"
                        "LC_TIME=en_GB.UTF-8\nLOGNAME=alice.b\n"
                        "PATH=/usr/local/bin:/usr/bin:/bin\nTERM=xterm-256color\n"
                        "TZ=Europe/Berlin\nUSER=alice\n"},
        EnvironmentCase{"AllOthersDropped",
                        "LD_PRELOAD=libc.so.6 LD_LIBRARY_PATH=/tmp ENV=/tmp/e BASH_ENV=/tmp/e "
                        "IFS=x CDPATH=/tmp SSH_AUTH_SOCK=/tmp/agent DISPLAY=:0 "
                        "SSH_CONNECTION='1 2 3 4' TERMINFO=/tmp NO_COLOR=1 GCONV_PATH=/tmp "
                        "LOCPATH=/tmp LC_FAKE=C TERM=vt100",
                        "PATH=/usr/local/bin:/usr/bin:/bin\nTERM=vt100\n"},
        EnvironmentCase{"DroppedWhenAPathOrOdd",
                        "TERM=../../tmp/x LANG='en US' LANGUAGE=../x LC_ALL=/tmp/x "
                        "LC_CTYPE='C.UTF-8;x' LC_MESSAGES= HOME=home/alice USER=-rf "
                        "LOGNAME='a b' TZ=../../../tmp/zone",
                        "PATH=/usr/local/bin:/usr/bin:/bin\n"},
        EnvironmentCase{"ATimeZoneFileIsDropped", "TZ=:/tmp/zone TERM=vt100",
                        "PATH=/usr/local/bin:/usr/bin:/bin\nTERM=vt100\n"},
        EnvironmentCase{"ATimeZoneRuleIsKept", "TZ='<+03>-3' TERM=screen.xterm-256color",
                        "PATH=/usr/local/bin:/usr/bin:/bin\nTERM=screen.xterm-256color\n"
                        "TZ=<+03>-3\n"}),
    [](const ::testing::TestParamInfo<EnvironmentCase>& p) { return std::string(p.param.what); });

// Restricted, the loop's own programs are the system's from the start,
// whatever PATH it was given; without the option, PATH is followed.
TEST(MenuScript, RestrictedTheLoopsOwnProgramsAreTheSystems) {
  for (const bool restricted : {true, false}) {
    SCOPED_TRACE(restricted ? "restricted" : "not restricted");
    MenuLoop m;
    for (const char* program : {"mktemp", "rm", "cat", "env"}) {
      const fs::path stand_in = m.root / "shell" / program;
      WriteAll(stand_in, "#!/bin/sh\necho " + std::string(program) + " >> '" +
                             (m.root / "taken").string() + "'\nexec /usr/bin/" + program +
                             " \"$@\"\n");
      fs::permissions(stand_in, fs::perms::owner_all);
    }
    m.Round(1, "echo ran\r\nMENU X.MDF\r\n");
    m.Root(1, "/srv/menus");
    EXPECT_EQ(m.Run(m.Menu() + (restricted ? " --restricted" : "") + " X"), 0) << m.output;
    EXPECT_EQ(m.output, "ran\n");
    EXPECT_EQ(fs::exists(m.root / "taken"), !restricted) << ReadAll(m.root / "taken");
  }
}

// Without --restricted the environment is the caller's, PATH and all.
TEST(MenuScript, UnrestrictedTheEnvironmentIsLeftAlone) {
  MenuLoop m;
  m.Round(1, "echo \"$FOO|$LD_LIBRARY_PATH|$LC_ALL|${PATH%%:*}\"\r\nMENU X.MDF\r\n");
  EXPECT_EQ(m.Run("FOO=bar LD_LIBRARY_PATH=/nowhere LC_ALL=C " + m.Menu() + " X"), 0) << m.output;
  EXPECT_EQ(m.output, "bar|/nowhere|C|" + (m.root / "shell").string() + "\n");
}

// Where the loop makes its directory: in TMPDIR when no other user can
// replace what is in it, else in /tmp.
struct TmpCase {
  const char* what;
  void (*prepare)(MenuLoop&);
  bool tmpdirUsed;
};

void PrintTo(const TmpCase& c, std::ostream* os) {
  *os << c.what;
}

class TemporaryDirectory : public ::testing::TestWithParam<TmpCase> {};

TEST_P(TemporaryDirectory, IsUsedOnlyWhenSafe) {
  const TmpCase& c = GetParam();
  struct stat st {};
  ASSERT_EQ(::stat("/tmp", &st), 0);
  ASSERT_TRUE(st.st_uid == 0 && (st.st_mode & S_ISVTX)) << "this machine's /tmp is not safe";
  MenuLoop m;
  c.prepare(m);
  m.Round(1, "echo ran\r\nMENU X.MDF\r\n");
  EXPECT_EQ(m.Run(m.Menu() + " X"), 0) << m.output;
  EXPECT_EQ(m.output, "ran\n");
  const std::string dir = m.BatchDir(1);
  const std::string parent = fs::path(dir).parent_path().string();
  if (c.tmpdirUsed) {
    EXPECT_EQ(parent, fs::canonical(m.tmp).string());
  } else {
    EXPECT_EQ(parent, "/tmp");
  }
  EXPECT_TRUE(fs::path(dir).filename().string().starts_with("menu.")) << dir;
  EXPECT_FALSE(fs::exists(dir)) << "the loop's directory is left behind";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TemporaryDirectory,
    ::testing::Values(
        TmpCase{"Private", [](MenuLoop&) {}, true},
        TmpCase{"SharedWithTheStickyBit", [](MenuLoop& m) { ::chmod(m.tmp.c_str(), 01777); }, true},
        TmpCase{"WritableByAll", [](MenuLoop& m) { ::chmod(m.tmp.c_str(), 0777); }, false},
        TmpCase{"WritableByItsGroup", [](MenuLoop& m) { ::chmod(m.tmp.c_str(), 0770); }, false},
        // The directory above can be swapped for another.
        TmpCase{"UnderADirectoryWritableByAll",
                [](MenuLoop& m) {
                  fs::create_directory(m.tmp / "inner");
                  ::chmod(m.tmp.c_str(), 0777);
                  m.tmpdir = (m.tmp / "inner").string();
                },
                false},
        TmpCase{"OwnedByAnotherUser",
                [](MenuLoop& m) {
                  if (::geteuid() != 0) GTEST_SKIP() << "only the superuser can give it away";
                  ASSERT_EQ(::chown(m.tmp.c_str(), 65534, 65534), 0);
                },
                false},
        TmpCase{"Missing", [](MenuLoop& m) { m.tmpdir = (m.root / "missing").string(); }, false},
        TmpCase{"Unset", [](MenuLoop& m) { m.tmpdir.reset(); }, false},
        // Taken where it really is, the link no longer in the way.
        TmpCase{"ALinkToAPrivateDirectory",
                [](MenuLoop& m) {
                  fs::create_directory_symlink(m.tmp, m.root / "link");
                  m.tmpdir = (m.root / "link").string();
                },
                true}),
    [](const ::testing::TestParamInfo<TmpCase>& p) { return std::string(p.param.what); });

// Neither TMPDIR nor /tmp is safe (here a /tmp writable by all, in a mount
// namespace of its own): the loop refuses to start.
TEST(MenuScript, RefusesWhenNoTemporaryDirectoryIsSafe) {
  const std::string unshare = ::geteuid() == 0 ? "unshare -m " : "unshare -r -m ";
  if (std::system((unshare + "true >/dev/null 2>&1").c_str()) != 0) {
    GTEST_SKIP() << "no mount namespace to make /tmp unsafe in";
  }
  // Outside /tmp, which the namespace covers up.
  const fs::path base = fs::current_path();
  if (base.string().starts_with(fs::canonical("/tmp").string() + "/")) {
    GTEST_SKIP() << "the test's own directory is under /tmp";
  }
  MenuLoop m(base);
  ::chmod(m.tmp.c_str(), 0777);
  m.Round(1, "echo ran\r\nMENU X.MDF\r\n");
  const int status =
      m.Run(unshare + "sh -c 'mount -t tmpfs -o mode=0777 none /tmp && exec \"$@\"' sh " +
            m.Menu() + " X");
  EXPECT_EQ(status, 1);
  EXPECT_EQ(m.output,
            "menu: no safe place for the loop's files: other users may replace what is in " +
                m.tmp.string() + " and /tmp\n");
  EXPECT_EQ(m.log, "") << "qikpik was started";
}

}  // namespace
