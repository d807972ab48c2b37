// qikpik --check as a process with no terminal at all: no controlling
// terminal, stdout a pipe, no TERM.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <string>
#include <vector>

namespace {

// Checks qikpik --check from the outside: the test writes small definition files into a temporary
// directory, runs the program on them and compares exit status and both output streams. RunQikpik
// forks a child with its own session and a nearly empty environment, so the result does not depend
// on the terminal or locale of whoever runs the tests. The parent drains the pipes before it waits
// for the child, and the files are removed at the end.
struct Outcome {
  int status = -1;
  std::string out, err;
};

std::string Drain(int fd) {
  std::string text;
  char buffer[4096];
  for (ssize_t n; (n = read(fd, buffer, sizeof buffer)) > 0;) text.append(buffer, n);
  close(fd);
  return text;
}

// With `output`, standard output is that file instead of a pipe.
Outcome RunQikpik(const std::string& dir, std::vector<std::string> args,
                  const char* output = nullptr) {
  int out[2], err[2];
  if (pipe(out) != 0 || pipe(err) != 0) return {};
  const pid_t pid = fork();
  if (pid == 0) {
    setsid();  // no controlling terminal
    // Done before the program starts, so that the cases can name files without a directory and the
    // expected messages hold bare names. A failed set-up step ends in 127, a status that no case
    // expects.
    if (chdir(dir.c_str()) != 0) _exit(127);
    dup2(out[1], 1);
    if (output) {
      const int fd = open(output, O_WRONLY);
      if (fd < 0) _exit(127);
      // Replaces the pipe already on descriptor 1, so Outcome::out stays empty when `output` is
      // given.
      dup2(fd, 1);
    }
    dup2(err[1], 2);
    std::vector<char*> argv{const_cast<char*>(QIKPIK_PATH)};
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    // The whole environment: without TERM there is no terminal type, and without LANG or LC_ALL
    // the program runs in the C locale.
    char* env[] = {const_cast<char*>("PATH=/usr/bin:/bin"), nullptr};
    execve(QIKPIK_PATH, argv.data(), env);
    // Reached only when execve fails. _exit leaves out the exit handlers and stdio buffers copied
    // from the test process.
    _exit(127);
  }
  // The parent's copies of the write ends must go, or Drain would wait for an end that never
  // comes.
  close(out[1]);
  close(err[1]);
  Outcome run;
  // Small outputs: one pipe read to its end, then the other.
  run.out = Drain(out[0]);
  run.err = Drain(err[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  // A death by signal becomes -1, which matches no expected status.
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

TEST(CheckCommand, StatusAndOutputWithoutATerminal) {
  char name[] = "/tmp/check_cli.XXXXXX";
  const std::string dir = mkdtemp(name);
  // Each stream is a temporary, closed at the end of its statement, so the bytes are in the file
  // before the program runs.
  std::ofstream(dir + "/CLEAN.MDF") << "%T\r\n*A\r\n+a\r\n#\r\n";
  std::ofstream(dir + "/WARN.MDF") << "%T\r\n*A\r\n+a\r\n";
  std::ofstream(dir + "/ERR.MDF") << "%T\r\n*A\r\n+echo %1\r\n#\r\n";
  std::ofstream(dir + "/BOLD.MDF") << "%T\r\n*Setup\r\n+a\r\n*Start\r\n+b\r\n*exit\r\n+c\r\n#\r\n";
  const std::string warn =
      "WARN.MDF:3: warning: no end marker: no End of MDF line (#) after "
      "the last selection\n";
  const std::string err =
      "ERR.MDF:3: error: %1 but no Get Input line before it; it becomes a "
      "blank\n";
  struct Case {
    const char* name;
    std::vector<std::string> args;
    int status;
    std::string out;
  };
  // The status is that of the worst finding: 0 for none, 1 for warnings, 2 for errors. "CLEAN" and
  // "CLEAN.MDF" style names both work, and findings go to standard output in the order of the
  // arguments.
  const Case cases[] = {
      {"clean", {"--check", "CLEAN"}, 0, ""},
      {"warnings", {"--check", "WARN.MDF"}, 1, warn},
      {"errors", {"--check", "ERR"}, 2, err},
      {"unreadable",
       {"--check", "NONE"},
       2,
       "NONE.MDF: error: cannot be read: No such file or directory\n"},
      // Run in the C locale: the name's control codes come out as stand-ins.
      {"a directory of control codes",
       {"--check", "d\x1b[2J\x07/F"},
       2,
       "d<[2Jo/F.MDF: error: cannot be read: No such file or directory\n"},
      {"-q is silent", {"--check", "-q", "WARN", "ERR"}, 2, ""},
      {"the worst of several files", {"--check", "WARN", "CLEAN", "ERR"}, 2, warn + err},
      {"warnings and a clean file", {"--check", "CLEAN", "WARN"}, 1, warn},
      {"bold letters",
       {"--check", "BOLD"},
       1,
       "BOLD.MDF:4: warning: bold letter \"S\" shared with the selection on line 2; the letter "
       "runs only that one, and so does the left mouse button on this one\n"
       "BOLD.MDF:6: warning: no bold letter: no capital letter in the selection's name; only "
       "Enter runs it, not a letter or the left mouse button\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Outcome run = RunQikpik(dir, c.args);
    EXPECT_EQ(run.status, c.status);
    EXPECT_EQ(run.out, c.out);
    EXPECT_EQ(run.err, "");
  }
  // --check without a file, and -q without --check, are usage errors: they go to standard error,
  // unlike an unreadable file, which is reported on standard output.
  for (const std::vector<std::string>& usage :
       {std::vector<std::string>{"--check"}, std::vector<std::string>{"-q", "CLEAN"}}) {
    const Outcome run = RunQikpik(dir, usage);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_TRUE(run.err.starts_with("qikpik: ")) << run.err;
  }
  // A report lost to a full disk is an error, and said so; a clean check
  // has nothing to lose.
  for (const char* f : {"WARN", "ERR"}) {
    SCOPED_TRACE(f);
    const Outcome run = RunQikpik(dir, {"--check", f}, "/dev/full");
    // WARN alone would give 1; the lost report raises it to 2.
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err, "qikpik: write error: No space left on device\n");
  }
  EXPECT_EQ(RunQikpik(dir, {"--check", "CLEAN"}, "/dev/full").status, 0);
  // rmdir removes only an empty directory, so a file added to this test must be added to this list
  // too.
  for (const char* f : {"CLEAN.MDF", "WARN.MDF", "ERR.MDF", "BOLD.MDF"})
    unlink((dir + "/" + f).c_str());
  rmdir(dir.c_str());
}

}  // namespace
