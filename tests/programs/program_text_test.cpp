// What the three programs print for --help, --version and a wrong command
// line, and that a text lost to a closed or full standard output ends them
// with a failure and a line on standard error, not with status 0.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

// Runs each program listed in kPrograms as a child process and compares its exit status, standard
// output and standard error with fixed texts. RunProgram does the spawning and collecting: it
// wires the child's output to pipes, /dev/full or nothing as Out says, drains both pipes, and only
// then reaps the child. Lines turns captured output into a list, so that the version and help
// tests can compare it line by line. The tests share no state apart from the constant table; POSIX
// leaves it to the program to declare environ, which hands the children this process's
// environment.
extern char** environ;

namespace {

enum class Out { Pipe, Full, Closed };

struct Ran {
  // Stays -1 when the program could not be started. An exit status is at most 255, so 1000 +
  // signal cannot be mistaken for one: a death by signal 11 reads as 1011.
  int status = -1;  // exit status, or 1000 + signal
  std::string out, err;
};

std::string Drain(int fd) {
  std::string text;
  char buffer[4096];
  // Ends at 0, when the last write end of the pipe is closed, and also at -1, so a read error
  // looks like the end of the text.
  for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;)
    text.append(buffer, static_cast<std::size_t>(n));
  ::close(fd);
  return text;
}

Ran RunProgram(const std::string& path, const std::vector<std::string>& words, Out out) {
  Ran ran;
  int outPipe[2], errPipe[2];
  if (::pipe(outPipe) != 0 || ::pipe(errPipe) != 0) {
    ADD_FAILURE() << "pipe";
    return ran;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  switch (out) {
    case Out::Pipe:
      posix_spawn_file_actions_adddup2(&actions, outPipe[1], STDOUT_FILENO);
      break;
    case Out::Full:
      // Opening /dev/full succeeds, but a write to it fails with ENOSPC, so the program meets the
      // failure only when its text is really written out.
      posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/full", O_WRONLY, 0);
      break;
    case Out::Closed:
      posix_spawn_file_actions_addclose(&actions, STDOUT_FILENO);
      break;
  }
  // The actions run in the child in the order they were added, so the pipe ends must be duplicated
  // onto 1 and 2 before the originals are closed below.
  posix_spawn_file_actions_adddup2(&actions, errPipe[1], STDERR_FILENO);
  posix_spawn_file_actions_addclose(&actions, outPipe[0]);
  posix_spawn_file_actions_addclose(&actions, errPipe[0]);
  posix_spawn_file_actions_addclose(&actions, outPipe[1]);
  posix_spawn_file_actions_addclose(&actions, errPipe[1]);
  // argv wants char*, but posix_spawn leaves the strings alone; path and words outlive the call.
  // The first word is the whole path, while the tests expect messages to begin with the bare
  // program name.
  std::vector<char*> argv{const_cast<char*>(path.c_str())};
  for (const std::string& word : words) argv.push_back(const_cast<char*>(word.c_str()));
  argv.push_back(nullptr);
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, path.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(outPipe[1]);
  ::close(errPipe[1]);
  // Reaches its end only because the parent closed its own write ends just above. With Full or
  // Closed the child never writes to this pipe, so the result is empty.
  ran.out = Drain(outPipe[0]);
  ran.err = Drain(errPipe[0]);
  // Looked at only after draining, so that both read ends are closed on this path too; with no
  // child the pipes are at their end at once.
  if (spawned != 0) {
    ADD_FAILURE() << "cannot start " << path;
    return ran;
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  ran.status = WIFEXITED(status) ? WEXITSTATUS(status) : 1000 + WTERMSIG(status);
  return ran;
}

struct Program {
  const char* name;
  const char* path;
  const char* usage;   // the first line of --help
  const char* manual;  // the last line of --help
};

const Program kPrograms[] = {
    {"qikpik", QIKPIK_PATH, "Usage: qikpik [OPTION]... [FILE]",
     "See qikpik(1) and, for the definition file, qikpik(5)."},
    {"piksmith", PIKSMITH_PATH, "Usage: piksmith [OPTION]... [FILE]",
     "See piksmith(1) and, for the definition file, qikpik(5)."},
    {"menu", MENU_PATH, "Usage: menu [OPTION]... [FILE]",
     "See menu(1), qikpik(1) and, for the definition file, qikpik(5)."},
};

// Splits at each newline and keeps blank lines: "a\n\nb\n" gives "a", "", "b". A last line without
// its newline gets a visible mark, so "a\nb" gives "a", "b<no line end>" and fails an exact
// comparison. Empty text gives no lines.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
    lines.push_back(text.substr(start, end - start));
  if (start < text.size()) lines.push_back(text.substr(start) + "<no line end>");
  return lines;
}

TEST(ProgramText, VersionIsTheGnuForm) {
  for (const Program& p : kPrograms) {
    SCOPED_TRACE(p.name);
    const Ran ran = RunProgram(p.path, {"--version"}, Out::Pipe);
    EXPECT_EQ(ran.status, 0);
    EXPECT_EQ(ran.err, "");
    const std::vector<std::string> expected = {
        std::string(p.name) + " 1.1.0",
        "Copyright (C) 2026 The QikPik developers",
        "License MIT: <https://opensource.org/licenses/MIT>.",
        "This is free software: you are free to change and redistribute it.",
        "There is NO WARRANTY, to the extent permitted by law.",
    };
    EXPECT_EQ(Lines(ran.out), expected);
  }
}

TEST(ProgramText, HelpNamesTheUsageAndTheManualPages) {
  for (const Program& p : kPrograms) {
    SCOPED_TRACE(p.name);
    const Ran ran = RunProgram(p.path, {"--help"}, Out::Pipe);
    EXPECT_EQ(ran.status, 0);
    EXPECT_EQ(ran.err, "");
    const std::vector<std::string> lines = Lines(ran.out);
    // ASSERT rather than EXPECT, because front, back and size() - 2 below need lines to be there.
    ASSERT_GE(lines.size(), 3u) << ran.out;
    EXPECT_EQ(lines.front(), p.usage);
    EXPECT_EQ(lines.back(), p.manual);
    EXPECT_EQ(lines[lines.size() - 2], "") << "a blank line before the pointer to the manual";
    bool help = false, version = false, end = false;
    for (const std::string& line : lines) {
      help = help || line.find("--help ") != std::string::npos;
      version = version || line.find("--version ") != std::string::npos;
      // Two spaces after the dashes pick out the entry for a bare "--"; "--help  " does not match,
      // since letters follow its dashes.
      end = end || line.find("--  ") != std::string::npos;
    }
    EXPECT_TRUE(help && version && end) << ran.out;
  }
}

// Read before anything else: with standard output a pipe, not a terminal,
// a wrong word is refused the GNU way and --help still helps, in place of
// the complaint about the terminal that only a good command line reaches.
TEST(ProgramText, TheCommandLineIsReadBeforeTheTerminalIsLookedAt) {
  struct Case {
    const char* program;
    std::vector<std::string> words;
    int status;
    const char* err;  // without the "Try" line that follows each refusal
  };
  // Status 2 stands for a refused command line, 1 for a good one that then fails on the terminal.
  // In the last two rows "--" ends the options, so the word after it counts as a file name
  // although it starts with a dash.
  const Case cases[] = {
      {"qikpik", {"--bogus"}, 2, "qikpik: unrecognized option '--bogus'"},
      {"qikpik", {"-x"}, 2, "qikpik: invalid option -- 'x'"},
      {"qikpik", {"a", "b"}, 2, "qikpik: extra operand 'b'"},
      {"qikpik", {"--batch-dir"}, 2, "qikpik: option '--batch-dir' requires an argument"},
      {"qikpik", {"--help=x"}, 2, "qikpik: option '--help' doesn't allow an argument"},
      {"piksmith", {"--bogus"}, 2, "piksmith: unrecognized option '--bogus'"},
      {"piksmith", {"-x"}, 2, "piksmith: invalid option -- 'x'"},
      {"piksmith", {"a", "b"}, 2, "piksmith: extra operand 'b'"},
      {"menu", {"--bogus"}, 2, "menu: unrecognized option '--bogus'"},
      {"menu", {"-x"}, 2, "menu: invalid option -- 'x'"},
      {"menu", {"a", "b"}, 2, "menu: extra operand 'b'"},
      {"menu", {"--restricted=/srv"}, 2, "menu: option '--restricted' doesn't allow an argument"},
      // The control: a good command line goes on to the terminal.
      {"qikpik", {"--", "--bogus"}, 1, "qikpik: the output is not a terminal"},
      {"piksmith", {"--", "-x"}, 1, "piksmith: the output is not a terminal"},
  };
  for (const Case& c : cases) {
    const Program* p = nullptr;
    for (const Program& candidate : kPrograms)
      if (std::string(candidate.name) == c.program) p = &candidate;
    // Stops on a case whose program name is not in kPrograms, before p is dereferenced.
    ASSERT_NE(p, nullptr);
    std::string shown = c.program;
    for (const std::string& w : c.words) shown += " " + w;
    SCOPED_TRACE(shown);
    const Ran ran = RunProgram(p->path, c.words, Out::Pipe);
    EXPECT_EQ(ran.status, c.status);
    EXPECT_EQ(ran.out, "");
    // Standard error is compared whole. For menu with -x it must be "menu: invalid option -- 'x'"
    // and then "Try 'menu --help' for more information.", each ending in a newline; with status 1
    // the complaint stands alone.
    const std::string tryLine =
        c.status == 2 ? "Try '" + std::string(c.program) + " --help' for more information.\n" : "";
    EXPECT_EQ(ran.err, std::string(c.err) + "\n" + tryLine);
  }
  // An option after an operand still counts: "a --help" prints the help and does not go on to the
  // terminal.
  for (const Program& p : kPrograms) {
    SCOPED_TRACE(std::string(p.name) + " a --help");
    const Ran ran = RunProgram(p.path, {"a", "--help"}, Out::Pipe);
    EXPECT_EQ(ran.status, 0);
    EXPECT_EQ(ran.err, "");
    EXPECT_TRUE(ran.out.starts_with(p.usage)) << ran.out;
  }
}

TEST(ProgramText, AnUnwritableStandardOutputIsAFailure) {
  struct Case {
    Out out;
    const char* what;
    const char* reason;  // in the message of the two programs
  };
  const Case cases[] = {
      {Out::Full, "full", "No space left on device"},
      {Out::Closed, "closed", "Bad file descriptor"},
  };
  for (const Program& p : kPrograms) {
    for (const char* option : {"--help", "--version"}) {
      for (const Case& c : cases) {
        SCOPED_TRACE(std::string(p.name) + " " + option + " to a " + c.what + " output");
        const Ran ran = RunProgram(p.path, {option}, c.out);
        EXPECT_NE(ran.status, 0);
        // Catches the 1000 + signal of RunProgram, and also the 128 + signal with which a shell
        // reports a command that was killed.
        EXPECT_LT(ran.status, 128) << "an orderly end, not a signal";
        const std::string start = std::string(p.name) + ": write error";
        EXPECT_TRUE(ran.err.starts_with(start)) << ran.err;
        EXPECT_TRUE(ran.err.ends_with("\n")) << ran.err;
        // The first newline must also be the last character, which rules out a second line.
        EXPECT_EQ(ran.err.find('\n'), ran.err.size() - 1) << "one line: " << ran.err;
        // For menu only the "menu: write error" start is required, not the system's reason.
        if (std::string(p.name) != "menu") {
          EXPECT_NE(ran.err.find(c.reason), std::string::npos) << ran.err;
        }
      }
    }
  }
}

}  // namespace
