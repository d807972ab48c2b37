// The drivers' shared ground: options, scratch directories, files, program
// starts and the worker processes.
#include "driver.h"

#include <poll.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>

// Every option takes a value, so the loop reads the arguments in pairs, and a last argument with
// nothing after it ends the program before its name is looked at. A usage error exits with 2. The
// numbers go through atol, atoi and strtoul, so a word that is no number counts as 0.
DriverOptions ParseOptions(int argc, char** argv, long defaultCount) {
  DriverOptions o;
  o.count = defaultCount;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (i + 1 >= argc) {
      std::fprintf(stderr, "%s: %s needs a value\n", argv[0], argv[i]);
      std::exit(2);
    }
    const char* value = argv[++i];
    if (arg == "--bin") {
      o.bin = value;
    } else if (arg == "--work") {
      o.work = value;
    } else if (arg == "--count") {
      o.count = std::atol(value);
    } else if (arg == "--jobs") {
      // At least one worker, whatever was asked: 0 or a negative number becomes 1.
      o.jobs = std::max(1, std::atoi(value));
    } else if (arg == "--seed") {
      o.seed = static_cast<std::uint32_t>(std::strtoul(value, nullptr, 10));
    } else {
      // The index already stands on the value here, so the option's name is one back.
      std::fprintf(stderr, "%s: unknown option %s\n", argv[0], argv[i - 1]);
      std::exit(2);
    }
  }
  if (o.bin.empty() || o.work.empty()) {
    std::fprintf(stderr, "usage: %s --bin DIR --work DIR [--count N] [--jobs N] [--seed N]\n",
                 argv[0]);
    std::exit(2);
  }
  // The programs are started from scratch directories: the paths must hold
  // from anywhere.
  o.bin = std::filesystem::absolute(o.bin).string();
  // Scratch makes its directories with mkdtemp, which does not create missing parents, so the base
  // must exist before the first pair or run.
  std::filesystem::create_directories(o.work);
  o.work = std::filesystem::absolute(o.work).string();
  return o;
}

std::string ProgramPath(const DriverOptions& options, std::string_view name) {
  return (std::filesystem::path(options.bin) / name).string();
}

// Moves the whole process into the new directory, so that relative file names and started programs
// land there. Just one can be current in a process at a time, and nested ones must end in reverse
// order. The base should be absolute, as the destructor uses the path after changing directory
// again.
Scratch::Scratch(const std::string& base, std::string_view tag) {
  std::string pattern = (std::filesystem::path(base) / (std::string(tag) + "-XXXXXX")).string();
  // mkdtemp writes the chosen letters over the six X's in place, so it needs the string's own
  // buffer: tag "pair" gives "pair-" and six characters.
  if (::mkdtemp(pattern.data()) == nullptr) {
    std::perror("mkdtemp");
    std::exit(1);
  }
  path = pattern;
  oldDir = std::filesystem::current_path();
  std::filesystem::current_path(path);
}

Scratch::~Scratch() {
  std::error_code ignored;
  std::filesystem::current_path(oldDir, ignored);
  // Without its owner's permissions the directory could be neither listed nor emptied, so they are
  // added back before the removal. Errors are dropped, since a destructor must not throw.
  std::filesystem::permissions(path, std::filesystem::perms::owner_all,
                               std::filesystem::perm_options::add, ignored);
  std::filesystem::remove_all(path, ignored);
}

void WriteFileBytes(const std::filesystem::path& name, std::string_view bytes) {
  std::ofstream out(name, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// A file that cannot be opened gives nullopt, an empty one an empty string, so callers can tell
// the two apart.
std::optional<std::string> ReadFileBytes(const std::filesystem::path& name) {
  std::ifstream in(name, std::ios::binary);
  if (!in) return std::nullopt;
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Sorted because the iterator promises no order, and callers compare the list with a fixed one.
// Hidden names such as .cache are included; a directory that cannot be opened gives an empty list.
std::vector<std::string> DirectoryNames(const std::filesystem::path& dir) {
  std::vector<std::string> names;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(dir, ec)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

std::string DosText(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

// Call it after the Scratch is made: the cache path is taken from the directory current at this
// moment.
PtyOptions OnTerminal(std::vector<std::string> argv) {
  PtyOptions o;
  o.argv = std::move(argv);
  o.env = {{"TERM", "xterm-256color"}, {"LC_ALL", "C.UTF-8"},      {"LANG", std::nullopt},
           {"NO_COLOR", std::nullopt}, {"ESCDELAY", std::nullopt}, {"TMUX", std::nullopt}};
  // The editor's cache is in the scratch directory, not the user's: a copy
  // it puts there is seen as a file left, and nothing is left behind.
  o.env.emplace_back("XDG_CACHE_HOME", (std::filesystem::current_path() / ".cache").string());
  return o;
}

PtyOptions WithFileSizeLimit(PtyOptions options, long bytes) {
  // prlimit would do as well; the shell is there on every machine. Its
  // ulimit -f counts 512-byte blocks.
  std::vector<std::string> argv = {
      "/bin/sh", "-c", "ulimit -f " + std::to_string(bytes / 512) + " && exec \"$0\" \"$@\""};
  // The words after the shell's script become $0, $1 and so on, so the script's exec runs the
  // original command with its arguments intact. As exec keeps the process, the pid and exit status
  // are the program's own.
  argv.insert(argv.end(), options.argv.begin(), options.argv.end());
  options.argv = std::move(argv);
  return options;
}

bool StartShown(PtySession& s, const PtyOptions& options,
                const std::function<bool(const PtySession&)>& shown, std::string* why) {
  std::string error;
  if (!StartPty(s, options, &error)) {
    if (why) *why = error;
    return false;
  }
  // The text must appear first and the output then settle; quiet alone could also be the pause
  // before the first frame.
  if (!WaitUntil(s, shown) || !WaitQuiet(s)) {
    if (why) *why = "not shown (" + DescribeEnd(s.status) + "):\n" + ScreenDump(s);
    return false;
  }
  return true;
}

bool WaitShown(PtySession& s, std::string_view text) {
  return WaitForText(s, text) && WaitQuiet(s);
}

// The order matters: code and signal mean something only once the process has ended.
std::string DescribeEnd(const ExitStatus& status) {
  if (!status.ended) return "still running";
  if (status.signaled) return "died of signal " + std::to_string(status.signal);
  return "exited with " + std::to_string(status.code);
}

// An empty result means nothing was found changed; otherwise each finding is added, ending in ";
// ".
std::string TerminalLeftWrong(const PtySession& s) {
  std::string wrong;
  const TermiosSnapshot after = ReadTermios(s);
  if (after != s.initialTermios) wrong += "termios " + Describe(after) + "; ";
  const TerminalModes m = Modes(s);
  if (!m.cursorVisible || !Cursor(s).visible) wrong += "cursor hidden; ";
  if (m.mouseReporting || m.sgrMouse) wrong += "mouse reporting on; ";
  if (m.altScreen) wrong += "alternate screen; ";
  return wrong;
}

// Worker k takes every jobs-th item: with 5 items and 2 jobs, one does 0, 2, 4 and the other 1, 3.
// Processes rather than threads let each item change its current directory. Results return over
// one pipe per worker and are stored by index, whatever order they arrive in. An item whose worker
// died keeps an empty string.
std::vector<std::string> RunInWorkers(int jobs, int count,
                                      const std::function<std::string(int)>& one) {
  jobs = std::max(1, std::min(jobs, count));
  std::vector<std::string> results(static_cast<std::size_t>(std::max(count, 0)));
  std::vector<int> reads;
  std::vector<pid_t> pids;
  // Text still buffered at the fork would be copied into each worker and printed again when it
  // flushes.
  std::fflush(nullptr);
  for (int k = 0; k < jobs; ++k) {
    int fds[2];
    if (::pipe(fds) != 0) {
      std::perror("pipe");
      std::exit(1);
    }
    const pid_t pid = ::fork();
    if (pid < 0) {
      std::perror("fork");
      std::exit(1);
    }
    if (pid == 0) {
      ::close(fds[0]);
      for (int i = k; i < count; i += jobs) {
        std::string line = std::to_string(i) + "\t" + one(i);
        // A newline ends a record on the pipe, so those inside a result become spaces. Tabs may
        // stay, as the reader splits at the first one.
        std::replace(line.begin(), line.end(), '\n', ' ');
        line += '\n';
        for (std::size_t done = 0; done < line.size();) {
          const ssize_t n = ::write(fds[1], line.data() + done, line.size() - done);
          if (n < 0 && errno == EINTR) continue;
          if (n <= 0) _exit(1);
          done += static_cast<std::size_t>(n);
        }
      }
      std::fflush(nullptr);
      // _exit skips the exit handlers and static destructors inherited from the parent, and
      // stdio's flush too, hence the call before it.
      _exit(0);
    }
    ::close(fds[1]);
    reads.push_back(fds[0]);
    pids.push_back(pid);
  }
  std::map<int, std::string> pending;  // bytes of an unfinished line per pipe
  std::size_t open = reads.size();
  while (open > 0) {
    std::vector<pollfd> fds;
    for (int fd : reads) {
      if (fd >= 0) fds.push_back({fd, POLLIN, 0});
    }
    // After an interrupted poll the revents are still the zeros set above, so the loop below skips
    // them all and polling starts over.
    if (::poll(fds.data(), fds.size(), -1) < 0 && errno != EINTR) break;
    for (const pollfd& p : fds) {
      if (!(p.revents & (POLLIN | POLLHUP | POLLERR))) continue;
      char buffer[4096];
      const ssize_t n = ::read(p.fd, buffer, sizeof buffer);
      if (n < 0 && errno == EINTR) continue;
      // End of file comes once no process holds the write end, which is why the parent closes its
      // copy right after each fork.
      if (n <= 0) {
        ::close(p.fd);
        std::replace(reads.begin(), reads.end(), p.fd, -1);
        --open;
        continue;
      }
      std::string& text = pending[p.fd];
      text.append(buffer, static_cast<std::size_t>(n));
      // One read may bring several records or part of one; the unfinished rest waits in pending
      // for the next read.
      for (std::size_t end; (end = text.find('\n')) != std::string::npos;) {
        const std::string line = text.substr(0, end);
        text.erase(0, end + 1);
        const std::size_t tab = line.find('\t');
        const int i = std::atoi(line.substr(0, tab).c_str());
        if (tab != std::string::npos && i >= 0 && i < count) {
          results[static_cast<std::size_t>(i)] = line.substr(tab + 1);
        }
      }
    }
  }
  for (pid_t pid : pids) {
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
  }
  return results;
}

// One tab-separated line of five fields. The precision arguments are needed because a string_view
// need not end in a null.
void PrintRow(std::string_view row, std::string_view check, std::string_view figures, bool ok) {
  std::printf("ROW\t%.*s\t%.*s\t%.*s\t%s\n", static_cast<int>(row.size()), row.data(),
              static_cast<int>(check.size()), check.data(), static_cast<int>(figures.size()),
              figures.data(), ok ? "ok" : "FAULT");
  std::fflush(stdout);
}

void Note(const std::string& text) {
  std::fprintf(stderr, "%s\n", text.c_str());
}

// With no difference in the common part, the result is the shorter length: "ab" and "abc" give 2,
// and equal texts give their full length.
std::size_t FirstDifference(std::string_view a, std::string_view b) {
  const std::size_t n = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i) {
    if (a[i] != b[i]) return i;
  }
  return n;
}

// Matches whole words between spaces or the ends. After a partial match the search resumes one
// character on: for "stray" in "restray stray", the hit at 2 fails and the one at 8 counts.
bool HasWord(std::string_view words, std::string_view word) {
  for (std::size_t at = 0; (at = words.find(word, at)) != std::string_view::npos; ++at) {
    const std::size_t end = at + word.size();
    if ((at == 0 || words[at - 1] == ' ') && (end == words.size() || words[end] == ' '))
      return true;
  }
  return false;
}
