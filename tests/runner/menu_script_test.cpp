// The menu script, run with sh against a stand-in for qikpik that records how
// it was started and leaves prepared "{TEMP}.BAT" contents behind.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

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
// leaves the directory as it is), runs hook.n, then exits with status.n or 0.
// The log has the other arguments; batchdir.n the directory.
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
  MenuLoop() {
    std::string pattern = (fs::temp_directory_path() / "menu-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) ADD_FAILURE() << "mkdtemp failed";
    root = pattern;
    bin = root / "bin";
    start = root / "start";
    tmp = root / "tmp";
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
  // with the input and output files, as a line for sh.
  std::string Line(const std::string& command) const {
    return "cd '" + start.string() + "' && PATH='" + (root / "shell").string() +
           "':\"$PATH\" TMPDIR='" + tmp.string() + "' " + command + " < '" +
           (root / "input").string() + "' > '" + (root / "output").string() + "' 2>&1";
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

  fs::path root, bin, start, tmp;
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
  m.Round(2, "echo second round\r\nMENU WORK.MDF\r\n");
  ASSERT_EQ(m.Run(m.Menu() + " FIRST.MDF", "\n"), 0) << m.output;
  EXPECT_EQ(m.output,
            "now in sub\n"
            "Press any key to continue . . . \n"
            "after the pause\n"
            "second round\n");
  const std::string in = " in " + m.start.string() + "\n";
  EXPECT_EQ(m.log, "run 1: [--] [FIRST.MDF]" + in + "run 2: [--] [my menu.MDF]" + in +
                       "run 3: [--] [WORK.MDF]" + in);
}

TEST(MenuScript, ANameThatLooksLikeAnOptionReachesQikpikAsAFileName) {
  for (const char* name : {"--help", "--version", "-x"}) {
    SCOPED_TRACE(name);
    MenuLoop m;
    m.Round(1, std::string("MENU ") + name + "\r\n");
    EXPECT_EQ(m.Run(m.Menu() + " -- " + name), 0) << m.output;
    const std::string in = " in " + m.start.string() + "\n";
    EXPECT_EQ(m.log,
              "run 1: [--] [" + std::string(name) + "]" + in + "run 2: [--] [" + name + "]" + in);
  }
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
    ::chmod(m.start.c_str(), 0555);
  }
  const int status = m.Run(prefix + m.Menu() + " X");
  ::chmod(m.start.c_str(), 0755);
  EXPECT_EQ(status, 0) << m.output;
  EXPECT_EQ(m.output, c.output);
  EXPECT_EQ(SortedNames(m.tmp), std::vector<std::string>{}) << "the loop's directory is removed";
  if (c.plantedBatch) {
    EXPECT_EQ(SortedNames(m.start), (std::vector<std::string>{"sub", "{TEMP}.BAT"}));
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
                                  m.Keep(1);
                                },
                                false, "", "echo planted\r\nMENU X.MDF\r\n"},
                      // The private directory still holds round 1's batch when round 2 leaves none.
                      RoundCase{"StaleInThePrivateDirectory",
                                [](MenuLoop& m) {
                                  m.Round(1, "echo once\r\nMENU GONE.MDF\r\n");
                                  m.Keep(2);
                                },
                                false, "once\n", nullptr},
                      RoundCase{"ReadOnlyStartDirectory",
                                [](MenuLoop& m) { m.Round(1, "echo ran\r\nMENU X.MDF\r\n"); }, true,
                                "ran\n", nullptr}),
    [](const ::testing::TestParamInfo<RoundCase>& p) { return std::string(p.param.what); });

TEST(MenuScript, TwoLoopsInOneDirectoryKeepTheirBatchesApart) {
  MenuLoop a, b;
  b.start = a.start;
  const fs::path ab = a.root / "ab", ba = a.root / "ba";
  ASSERT_EQ(::mkfifo(ab.c_str(), 0600), 0);
  ASSERT_EQ(::mkfifo(ba.c_str(), 0600), 0);
  a.Round(1, "echo from A\r\nMENU X.MDF\r\n");
  b.Round(1, "echo from B\r\nMENU X.MDF\r\n");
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
  std::string batch;   // round 1
  std::string output;  // what the commands printed
  std::string next;    // the arguments of round 2; empty: the loop ended
  int status;
};

// A Ctrl-C or Ctrl-\ as the terminal sends it, to the loop's whole process
// group, from inside the batch. The menu comes back on the MENU line's name,
// which is read, not run; without such a line the loop ends.
TEST(MenuScript, AnInterruptStopsTheBatchAndTheMenuComesBack) {
  const std::vector<InterruptCase> cases = {
      {"before a plain name", "echo one\r\nkill -INT 0\r\necho not reached\r\nMENU NEXT.MDF\r\n",
       "one\n", "[--] [NEXT.MDF]", 0},
      {"Ctrl-\\ before a quoted name",
       "kill -QUIT 0\r\necho not reached\r\nMENU 'my '\\''menu.MDF'\r\n", "", "[--] [my 'menu.MDF]",
       0},
      {"before a name over two lines", "kill -INT 0\r\nMENU 'two\nlines.MDF'\r\n", "",
       "[--] [two\nlines.MDF]", 0},
      // The command gets the default action: it dies, it does not go on.
      {"a command that dies of it",
       "sh -c 'kill -INT 0; echo survived'\r\necho not reached\r\nMENU NEXT.MDF\r\n", "",
       "[--] [NEXT.MDF]", 0},
      {"the MENU line already run", "MENU NEXT.MDF\r\nkill -INT 0\r\n", "", "[--] [NEXT.MDF]", 0},
      {"no MENU line", "kill -INT 0\r\necho not reached\r\n", "", "", 130},
      {"a MENU line that is not one word", "kill -INT 0\r\nMENU $(echo ran >&2)\r\n", "", "", 130},
  };
  for (const std::string& shell : Shells()) {
    for (const InterruptCase& c : cases) {
      SCOPED_TRACE(shell + ": " + c.what);
      MenuLoop m;
      m.UseShell(shell);
      m.Round(1, c.batch);
      // Its own process group, as the terminal's foreground job would be.
      EXPECT_EQ(m.Run("setsid -w " + m.Menu() + " X"), c.status);
      EXPECT_EQ(m.output, c.output);
      const std::string in = " in " + m.start.string() + "\n";
      std::string log = "run 1: [--] [X]" + in;
      if (!c.next.empty()) log += "run 2: " + c.next + in;
      EXPECT_EQ(m.log, log);
      EXPECT_EQ(SortedNames(m.tmp), std::vector<std::string>{});
    }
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

TEST(MenuScript, CommandsThatLeaveBeforeTheMenuLineEndTheLoop) {
  MenuLoop m;
  m.Round(1, "echo leaving\r\nexit 3\r\nMENU X.MDF\r\n");
  EXPECT_EQ(m.Run(m.Menu() + " X"), 3);
  EXPECT_EQ(m.output, "leaving\n");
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

}  // namespace
