// Spawning, reading and waiting. Only test code: it needs the pty and
// termios calls that the programs keep inside their terminal backend.
#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>
#include <utmp.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "pty_harness.h"

extern char** environ;

namespace {

// A failed read leaves valid false, so it never compares equal to a good snapshot.
TermiosSnapshot Snapshot(int fd) {
  TermiosSnapshot t;
  termios raw{};
  if (tcgetattr(fd, &raw) != 0) return t;
  t.valid = true;
  t.iflag = raw.c_iflag;
  t.oflag = raw.c_oflag;
  t.cflag = raw.c_cflag;
  t.lflag = raw.c_lflag;
  // The length is given because control characters may be zero bytes, which would end a C string
  // early.
  t.cc.assign(reinterpret_cast<const char*>(raw.c_cc), NCCS);
  t.ispeed = cfgetispeed(&raw);
  t.ospeed = cfgetospeed(&raw);
  return t;
}

// Later changes win over earlier ones, as each first removes the entries of its name. The "="
// belongs to the prefix: without it, a change to TERM would also remove TERMINFO.
std::vector<std::string> BuildEnvironment(const PtyOptions& options) {
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) env.emplace_back(*e);
  for (const auto& [name, value] : options.env) {
    const std::string prefix = name + "=";
    std::erase_if(env, [&](const std::string& v) { return v.starts_with(prefix); });
    if (value) env.push_back(prefix + *value);
  }
  return env;
}

void RecordStatus(PtySession& s, int wstatus) {
  s.status.ended = true;
  if (WIFEXITED(wstatus)) {
    s.status.exited = true;
    s.status.code = WEXITSTATUS(wstatus);
  } else if (WIFSIGNALED(wstatus)) {
    s.status.signaled = true;
    s.status.signal = WTERMSIG(wstatus);
  }
}

// Returns whether the child's end is known. Once it has been collected, waitpid is not called
// again, since the kernel may give the number to another process. A non-blocking call gets 0 while
// the child runs and leaves the status as it was.
bool Reap(PtySession& s, bool block) {
  if (s.status.ended || s.pid <= 0) return s.status.ended;
  int wstatus = 0;
  pid_t r;
  do {
    r = waitpid(s.pid, &wstatus, block ? 0 : WNOHANG);
  } while (r < 0 && errno == EINTR);
  if (r == s.pid) RecordStatus(s, wstatus);
  return s.status.ended;
}

// Takes everything readable now; marks the session hung up once the slave
// side is gone.
void ReadAvailable(PtySession& s) {
  // The loop ends only by an error or end of file, so the master must be non-blocking; StartPty
  // sets that.
  char buf[8192];
  for (;;) {
    const ssize_t n = read(s.master, buf, sizeof buf);
    if (n > 0) {
      const std::string_view chunk(buf, static_cast<std::size_t>(n));
      s.transcript.append(chunk);
      FeedVtScreen(s.vt, chunk);
      s.lastByteMs = NowMs();
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    // The pty is drained for now, but the slave is still open.
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;
    // EIO (Linux) or end of file: no process has the slave open any more.
    s.hungUp = true;
    return;
  }
}

}  // namespace

std::int64_t NowMs() {
  using namespace std::chrono;
  // The steady clock keeps deadlines right when the wall clock is set.
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

std::string Describe(const TermiosSnapshot& t) {
  if (!t.valid) return "(no termios)";
  char head[160];
  std::snprintf(head, sizeof head,
                "iflag=%#x oflag=%#x cflag=%#x lflag=%#x ispeed=%u ospeed=%u cc=", t.iflag, t.oflag,
                t.cflag, t.lflag, t.ispeed, t.ospeed);
  std::string out = head;
  for (unsigned char c : t.cc) {
    char b[4];
    std::snprintf(b, sizeof b, "%02x", c);
    out += b;
  }
  return out;
}

// The order matters: the kill lets the blocking Reap finish, the last output is read before the
// transcript is searched, and the descriptors close at the end. A session that never started has
// -1 in all three and skips those steps.
PtySession::~PtySession() {
  if (pid > 0 && !status.ended) {
    kill(pid, SIGKILL);
    Reap(*this, true);
  }
  // A report written just before the end may still wait in the pty.
  if (master >= 0 && !hungUp) ReadAvailable(*this);
  if (const std::string report = SanitizerReport(transcript); !report.empty()) {
    ADD_FAILURE() << "the program on the pty reported an error of its own:\n" << report;
  }
  if (master >= 0) close(master);
  if (pidfd >= 0) close(pidfd);
  CloseVtScreen(vt);
}

bool StartPty(PtySession& s, const PtyOptions& options, std::string* error) {
  if (options.argv.empty()) {
    if (error) *error = "no program";
    return false;
  }
  winsize ws{};
  ws.ws_row = static_cast<unsigned short>(options.rows);
  ws.ws_col = static_cast<unsigned short>(options.columns);
  int slave = -1;
  // The size is given at creation, so the child finds it on its first query and needs no SIGWINCH.
  if (openpty(&s.master, &slave, nullptr, nullptr, &ws) != 0) {
    if (error) *error = std::string("openpty: ") + std::strerror(errno);
    return false;
  }
  // Read before the fork, while the child cannot have changed anything yet.
  s.initialTermios = Snapshot(slave);

  // Everything the child needs is prepared before the fork.
  const std::vector<std::string> env = BuildEnvironment(options);
  // These pointers, and those in argv below, point into the strings of env and options.argv, so
  // neither vector may change before the exec.
  std::vector<char*> envp;
  for (const std::string& e : env) envp.push_back(const_cast<char*>(e.c_str()));
  envp.push_back(nullptr);
  std::vector<char*> argv;
  for (const std::string& a : options.argv) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);

  const pid_t pid = fork();
  if (pid < 0) {
    if (error) *error = std::string("fork: ") + std::strerror(errno);
    close(slave);
    close(s.master);
    s.master = -1;
    return false;
  }
  if (pid == 0) {
    // New session with the pty as its controlling terminal on fds 0-2.
    close(s.master);
    if (login_tty(slave) != 0) _exit(126);
    // The signal mask and ignored signals survive an exec, so without this reset the program would
    // inherit whatever the test runner had blocked or ignored.
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE, SIGWINCH, SIGCHLD}) {
      signal(sig, SIG_DFL);
    }
    // The PATH searched is that of the test's own environment; a PATH set through options.env
    // reaches the program but does not affect this lookup.
    execvpe(argv[0], argv.data(), envp.data());
    // _exit, not exit: the child must not run the test process's exit handlers or flush its copied
    // output buffers.
    _exit(127);
  }
  // With our copy of the slave open, the master would never report EIO after the child's end, and
  // hungUp would stay false.
  close(slave);
  s.pid = pid;
  // On a kernel without this call the result is -1; Pump then polls the master alone.
  s.pidfd = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
  fcntl(s.master, F_SETFL, fcntl(s.master, F_GETFL) | O_NONBLOCK);
  // Keeps the master out of programs that later sessions start.
  fcntl(s.master, F_SETFD, FD_CLOEXEC);
  OpenVtScreen(s.vt, options.rows, options.columns);
  // What the emulator answers goes to the child as input. The callback holds a reference to s,
  // which stays good because a session can be neither copied nor moved.
  s.vt.reply = [&s](std::string_view bytes) { SendBytes(s, bytes); };
  s.lastByteMs = NowMs();
  return true;
}

void SendBytes(PtySession& s, std::string_view bytes) {
  while (!bytes.empty() && s.master >= 0 && !s.hungUp) {
    const ssize_t n = write(s.master, bytes.data(), bytes.size());
    if (n > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(n));
    } else if (n < 0 && errno == EAGAIN) {
      // The child is not reading: take its output so that it can go on.
      Pump(s, 20);
    } else if (n < 0 && errno != EINTR) {
      return;
    }
  }
}

void SendSignal(PtySession& s, int signal) {
  // Until Reap has collected the child its number cannot be reused, so the signal cannot hit
  // another process.
  if (s.pid > 0 && !s.status.ended) kill(s.pid, signal);
}

void ResizePty(PtySession& s, int rows, int columns) {
  winsize ws{};
  ws.ws_row = static_cast<unsigned short>(rows);
  ws.ws_col = static_cast<unsigned short>(columns);
  // Read first so that the old frame does not land on the new size.
  Pump(s, 0);
  // Nothing is read between this call and the emulator's resize, so a frame drawn for the new size
  // meets a screen of that size.
  ioctl(s.master, TIOCSWINSZ, &ws);
  ResizeVtScreen(s.vt, rows, columns);
}

void HangUp(PtySession& s) {
  if (s.master >= 0) close(s.master);
  // -1 keeps the destructor from closing the descriptor twice, and hungUp ends waits for output.
  // The exit status can still be collected.
  s.master = -1;
  s.hungUp = true;
}

bool Pump(PtySession& s, int timeoutMs) {
  // With no output to wait for, this returns at once whatever the timeout.
  if (s.master < 0 || s.hungUp) {
    Reap(s, false);
    return false;
  }
  const std::size_t before = s.transcript.size();
  pollfd fds[2] = {{s.master, POLLIN, 0}, {s.pidfd, POLLIN, 0}};
  // A pidfd stays readable once the child has ended; then only the master counts.
  const int count = s.pidfd >= 0 && !s.status.ended ? 2 : 1;
  int r;
  do {
    r = poll(fds, count, timeoutMs);
  } while (r < 0 && errno == EINTR);
  // POLLHUP can come without POLLIN; the read is still needed, as its EIO is what sets hungUp.
  if (r > 0 && (fds[0].revents & (POLLIN | POLLHUP | POLLERR))) ReadAvailable(s);
  Reap(s, false);
  return s.transcript.size() != before;
}

bool WaitUntil(PtySession& s, const std::function<bool(const PtySession&)>& done, int deadlineMs) {
  const std::int64_t end = NowMs() + deadlineMs;
  for (;;) {
    // Tested before the clock, so even a deadline of 0 gets one look at the screen.
    if (done(s)) return true;
    const std::int64_t left = end - NowMs();
    if (left <= 0) return false;
    // No more output can change the screen, so this answer is final.
    if (s.hungUp || s.master < 0) return done(s);
    // A short slice keeps the pidfd wake-up from ending the wait too early.
    Pump(s, static_cast<int>(std::min<std::int64_t>(left, 50)));
  }
}

std::string RowText(const PtySession& s, int row) {
  std::u32string line = VtRowText(s.vt, row);
  while (!line.empty() && line.back() == U' ') line.pop_back();
  return Utf8(line);
}

// Rows are searched one at a time, so text wrapped over two rows is not found.
bool ScreenHasText(const PtySession& s, std::string_view text) {
  for (int r = 1; r <= s.vt.rows; ++r) {
    if (Utf8(VtRowText(s.vt, r)).find(text) != std::string::npos) return true;
  }
  return false;
}

bool WaitForText(PtySession& s, std::string_view text, int deadlineMs) {
  return WaitUntil(
      s, [&](const PtySession& p) { return ScreenHasText(p, text); }, deadlineMs);
}

bool WaitForRow(PtySession& s, int row, std::string_view text, int deadlineMs) {
  // The whole row must match: "KEY 1: 2" does not accept "KEY 1: 27". Trailing blanks are already
  // cut from the row, so text must not end in one.
  return WaitUntil(
      s, [&](const PtySession& p) { return RowText(p, row) == text; }, deadlineMs);
}

namespace {

// Whether no process of the child's session is running or waiting for the
// disk. Output that has stopped says nothing while a process is still
// runnable: on a loaded machine a program can wait for the CPU between its
// frame and its wait for keys, and a key sent then meets a program that
// has not yet discarded what was typed before its frame.
bool SessionAsleep(const PtySession& s) {
  const pid_t session = ::getsid(s.pid);
  if (session < 0) return true;
  DIR* proc = ::opendir("/proc");
  if (proc == nullptr) return true;
  bool asleep = true;
  while (dirent* entry = ::readdir(proc)) {
    const char* name = entry->d_name;
    if (*name < '1' || *name > '9') continue;
    const std::string stat = ReadProcFile(std::atol(name), "stat");
    const std::size_t close = stat.rfind(')');
    if (close == std::string::npos) continue;
    char state = 0;
    long ppid = 0, group = 0, sid = 0;
    if (std::sscanf(stat.c_str() + close + 1, " %c %ld %ld %ld", &state, &ppid, &group, &sid) ==
            4 &&
        sid == session && (state == 'R' || state == 'D')) {
      asleep = false;
      break;
    }
  }
  ::closedir(proc);
  return asleep;
}

}  // namespace

bool WaitQuiet(PtySession& s, int quietMs, int deadlineMs) {
  const std::int64_t start = NowMs();
  const std::int64_t end = start + deadlineMs;
  for (;;) {
    if (s.hungUp || s.master < 0) return true;
    const std::int64_t now = NowMs();
    // Quiet counts from the call at the earliest: input just sent may not
    // have been answered yet.
    const std::int64_t quietLeft = std::max(s.lastByteMs, start) + quietMs - now;
    if (quietLeft <= 0 && SessionAsleep(s)) return true;
    if (now >= end) return false;
    const std::int64_t slice = quietLeft > 0 ? quietLeft : 5;
    Pump(s, static_cast<int>(std::min(slice, end - now)));
  }
}

bool WaitExit(PtySession& s, int deadlineMs) {
  const std::int64_t end = NowMs() + deadlineMs;
  // Both are needed: a child that has ended may have left output in the pty, and one that closed
  // its terminal may still be running.
  while (!s.status.ended || !s.hungUp) {
    const std::int64_t left = end - NowMs();
    if (left <= 0) return false;
    if (s.hungUp || s.master < 0) {
      // Output is over; only the status is missing.
      if (s.pidfd < 0) return Reap(s, true);
      pollfd fd{s.pidfd, POLLIN, 0};
      poll(&fd, 1, static_cast<int>(left));
      Reap(s, false);
      if (s.status.ended) return true;
      continue;
    }
    Pump(s, static_cast<int>(std::min<std::int64_t>(left, 50)));
  }
  return true;
}

TerminalModes Modes(const PtySession& s) {
  const PrivateModeFilter& f = s.vt.modes;
  TerminalModes m;
  // The cursor is the one mode here that counts as on by default, as in TerminalModes.
  m.cursorVisible = PrivateMode(f, 25, true);
  m.altScreen =
      PrivateMode(f, 47, false) || PrivateMode(f, 1047, false) || PrivateMode(f, 1049, false);
  m.mouseReporting = PrivateMode(f, 9, false) || PrivateMode(f, 1000, false) ||
                     PrivateMode(f, 1002, false) || PrivateMode(f, 1003, false);
  m.sgrMouse = PrivateMode(f, 1006, false);
  m.appCursorKeys = PrivateMode(f, 1, false);
  return m;
}

TermiosSnapshot ReadTermios(const PtySession& s) {
  if (s.master < 0) return {};
  return Snapshot(s.master);
}

std::string TranscriptTail(const PtySession& s, std::size_t bytes) {
  // Avoids unsigned wrap-around: 1500 bytes with 400 wanted start at 1100, while 300 bytes start
  // at 0.
  const std::size_t from = s.transcript.size() > bytes ? s.transcript.size() - bytes : 0;
  std::string out;
  for (unsigned char c : std::string_view(s.transcript).substr(from)) {
    if (c == 0x1b) {
      out += "\\e";
    } else if (c < 0x20 || c == 0x7f) {
      char b[8];
      std::snprintf(b, sizeof b, "\\x%02x", c);
      out += b;
    } else {
      out.push_back(static_cast<char>(c));
    }
  }
  return out;
}

std::string SanitizerReport(std::string_view transcript) {
  // Every sanitizer message names its sanitizer, or starts with "ASan"; a
  // UBSan finding reads "file:line:column: runtime error: what".
  static constexpr std::string_view kMarks[] = {"AddressSanitizer", "LeakSanitizer",
                                                "UndefinedBehaviorSanitizer", "ASan runtime",
                                                ": runtime error: "};
  std::size_t first = std::string_view::npos;
  // npos is the largest value, so min passes over marks that were not found and keeps the earliest
  // hit.
  for (std::string_view mark : kMarks) first = std::min(first, transcript.find(mark));
  if (first == std::string_view::npos) return {};
  // Goes back to the start of the line, as a UBSan mark stands after the file name and position.
  const std::size_t lineStart = transcript.rfind('\n', first);
  std::string_view report =
      transcript.substr(lineStart == std::string_view::npos ? 0 : lineStart + 1);
  constexpr std::size_t kMost = 6000;
  if (report.size() > kMost) report = report.substr(0, kMost);
  std::string out;
  for (char c : report) {
    // The pty normally turns each newline into CR LF; the CR would only clutter the failure
    // message.
    if (c == '\r') continue;
    if (c == '\x1b') {
      out += "\\e";
    } else {
      out.push_back(c);
    }
  }
  return out;
}

std::string ReadProcFile(long pid, std::string_view name) {
  const std::string path = "/proc/" + std::to_string(pid) + "/" + std::string(name);
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return {};
  std::string text;
  char buffer[4096];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) text.clear();
    if (n <= 0) break;
    text.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(fd);
  return text;
}
