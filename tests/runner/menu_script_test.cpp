// The menu script, run with sh against a stand-in for qikpik that records how
// it was started and leaves prepared "{TEMP}.BAT" contents behind.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

namespace fs = std::filesystem;

const fs::path kMenuScript =
    fs::path(__FILE__).parent_path().parent_path().parent_path() / "scripts" / "menu";

// Round n: copies batch.n (if there is one) to "{TEMP}.BAT", else leaves an
// empty one (keep.n: leaves the directory as it is), then exits with
// status.n or 0.
constexpr const char* kFakeQikpik = R"SH(#!/bin/sh
data=${0%/*}
n=$(cat "$data/count" 2>/dev/null || echo 0)
n=$((n + 1))
echo "$n" > "$data/count"
{
  printf 'run %s:' "$n"
  for a in "$@"; do printf ' [%s]' "$a"; done
  printf ' in %s\n' "$(pwd)"
} >> "$data/log"
if [ -f "$data/batch.$n" ]; then
  cp "$data/batch.$n" '{TEMP}.BAT'
elif [ ! -f "$data/keep.$n" ]; then
  : > '{TEMP}.BAT'
fi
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

struct MenuLoop {
  MenuLoop() {
    std::string pattern = (fs::temp_directory_path() / "menu-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) ADD_FAILURE() << "mkdtemp failed";
    root = pattern;
    bin = root / "bin";
    start = root / "start";
    fs::create_directories(bin);
    fs::create_directories(start / "sub");
    fs::copy_file(kMenuScript, bin / "menu");
    WriteAll(bin / "qikpik", kFakeQikpik);
    fs::permissions(bin / "qikpik", fs::perms::owner_all);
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

  // Runs `command` (the script and its arguments) from the start directory
  // with `input` on standard input; the exit status.
  int Run(const std::string& command, const std::string& input = "") {
    WriteAll(root / "input", input);
    const std::string line = "cd '" + start.string() + "' && " + command + " < '" +
                             (root / "input").string() + "' > '" + (root / "output").string() +
                             "' 2>&1";
    const int status = std::system(line.c_str());
    output = ReadAll(root / "output");
    log = ReadAll(bin / "log");
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  std::string Menu() const { return "sh '" + (bin / "menu").string() + "'"; }

  fs::path root, bin, start;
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

TEST(MenuScript, ABatchIsNeverRunTwice) {
  // Round 2 leaves "{TEMP}.BAT" alone, as qikpik does when its file is not found.
  MenuLoop m;
  m.Round(1, "echo once\r\nMENU GONE.MDF\r\n");
  m.Keep(2);
  EXPECT_EQ(m.Run(m.Menu() + " X"), 0);
  EXPECT_EQ(m.output, "once\n");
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
