// What an idle menu costs: starts qikpik in a pseudo-terminal on a small
// definition file, waits for the first frame, then measures the CPU time the
// runner uses while nobody touches it (target: under 10 ms a minute), how
// often it woke meanwhile (its context switches: each return from a wait is
// one), and the bytes it sends for one highlight move. Then the same beside
// a busy neighbour: another file of the menu's directory appended to 100
// times a second, then as fast as a writer can (goal: no wake-up), and
// other files created and removed as often (each is read and found not to
// concern the menu): its wake-ups and CPU, and how long a Down takes
// meanwhile.
//
//   bench_runner_idle [--seconds N] [--neighbour-seconds N] [PATH-TO-QIKPIK]
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

namespace {

long long NowMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

struct Child {
  pid_t pid = -1;
  int master = -1;
  long long bytes = 0;  // everything read from the master so far
  std::string recent;   // the tail of it, to look for a text
  bool gone = false;
};

// Reads what the child sends until the line has been quiet for quietMs (after
// at least one byte when needBytes), the child has gone, or limitMs passed.
long long Pump(Child& c, int quietMs, long long limitMs, bool needBytes) {
  const long long start = NowMs();
  long long last = start;
  long long got = 0;
  char buffer[65536];
  while (!c.gone) {
    const long long now = NowMs();
    if (now - start >= limitMs) break;
    if ((!needBytes || got > 0) && now - last >= quietMs) break;
    pollfd p{c.master, POLLIN, 0};
    const int wait = static_cast<int>(std::min<long long>(quietMs, limitMs - (now - start)));
    const int r = poll(&p, 1, wait);
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) continue;
    const ssize_t n = read(c.master, buffer, sizeof buffer);
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (n <= 0) {
      c.gone = true;  // EIO: the child closed its side
      break;
    }
    got += n;
    c.bytes += n;
    c.recent.append(buffer, static_cast<std::size_t>(n));
    if (c.recent.size() > 200000) c.recent.erase(0, c.recent.size() - 100000);
    last = NowMs();
  }
  return got;
}

void Send(Child& c, const char* bytes) {
  const std::size_t length = std::strlen(bytes);
  std::size_t done = 0;
  while (done < length) {
    const ssize_t n = write(c.master, bytes + done, length - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    done += static_cast<std::size_t>(n);
  }
}

// CPU time the process has used, in nanoseconds: the scheduler's own count
// where the kernel keeps one, else user + system clock ticks.
long long CpuNs(pid_t pid) {
  std::ifstream sched("/proc/" + std::to_string(pid) + "/schedstat");
  long long ns = -1;
  if (sched >> ns && ns >= 0) return ns;
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  const std::size_t close = text.rfind(')');
  if (close == std::string::npos) return -1;
  // After the command name: state (field 3), then numbers; utime and stime
  // are fields 14 and 15.
  std::istringstream fields(text.substr(close + 1));
  std::string field;
  long long utime = 0, stime = 0;
  for (int n = 3; n <= 15 && fields >> field; ++n) {
    if (n == 14) utime = std::atoll(field.c_str());
    if (n == 15) stime = std::atoll(field.c_str());
  }
  return (utime + stime) * (1000000000LL / sysconf(_SC_CLK_TCK));
}

// Context switches of the process so far, voluntary and not: a process that
// blocks and wakes counts one voluntary switch per wake-up.
long long Switches(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  long long total = 0;
  while (std::getline(status, line)) {
    if (line.rfind("voluntary_ctxt_switches:", 0) == 0 ||
        line.rfind("nonvoluntary_ctxt_switches:", 0) == 0) {
      total += std::atoll(line.substr(line.find(':') + 1).c_str());
    }
  }
  return total;
}

// The programs live in bin/, the benchmarks in bench/ beside it.
std::string ProgramBeside(const char* name) {
  char self[4096];
  const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
  if (n <= 0) return name;
  return (std::filesystem::path(std::string(self, static_cast<std::size_t>(n)))
              .parent_path()
              .parent_path() /
          "bin" / name)
      .string();
}

// Appends a line to `path` `perSecond` times a second (0: as fast as it
// can) until told to stop, or creates and removes a file beside it as
// often (as a program's temporary files do); counts its writes.
struct Neighbour {
  std::atomic<bool> stop{false};
  std::atomic<long long> writes{0};
  std::thread thread;
};

void StartNeighbour(Neighbour& n, const std::string& path, int perSecond, bool creates) {
  n.thread = std::thread([&n, path, perSecond, creates] {
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0) return;
    const std::string temporary = path + ".tmp";
    const auto step = std::chrono::microseconds(perSecond > 0 ? 1000000 / perSecond : 0);
    auto next = std::chrono::steady_clock::now();
    static const char line[] = "neighbour log line\n";
    while (!n.stop.load(std::memory_order_relaxed)) {
      if (creates) {
        const int made = open(temporary.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
        if (made >= 0) {
          close(made);
          unlink(temporary.c_str());
          n.writes.fetch_add(1, std::memory_order_relaxed);
        }
      } else if (write(fd, line, sizeof line - 1) > 0) {
        n.writes.fetch_add(1, std::memory_order_relaxed);
      }
      if (perSecond > 0) {
        next += step;
        std::this_thread::sleep_until(next);
      }
    }
    close(fd);
  });
}

void StopNeighbour(Neighbour& n) {
  n.stop = true;
  n.thread.join();
}

// Milliseconds from sending a Down to the first byte of its answer (-1:
// none within 5 s).
long long DownLatencyMs(Child& c, bool up) {
  const long long start = NowMs();
  Send(c, up ? "\x1bOA" : "\x1bOB");
  const long long got = Pump(c, 1, 5000, true);
  const long long ms = got > 0 ? NowMs() - start : -1;
  Pump(c, 100, 1000, false);  // the rest of the frame
  return ms;
}

// One phase beside a busy neighbour file: qikpik's wake-ups and CPU while
// it writes, then a Down (and an Up back) while it still writes.
void NeighbourPhase(Child& c, const std::string& dir, int perSecond, bool creates, int seconds) {
  Neighbour n;
  StartNeighbour(n, dir + "/NEIGHBOUR.LOG", perSecond, creates);
  const long long cpuBefore = CpuNs(c.pid);
  const long long switchesBefore = Switches(c.pid);
  const long long start = NowMs();
  while (!c.gone && NowMs() - start < seconds * 1000LL) {
    Pump(c, 1000000, seconds * 1000LL - (NowMs() - start), false);
  }
  const long long wakeUps = Switches(c.pid) - switchesBefore;
  const double cpuMs = (CpuNs(c.pid) - cpuBefore) / 1e6;
  const long long writes = n.writes.load();
  const long long down = DownLatencyMs(c, false);
  const long long up = DownLatencyMs(c, true);
  StopNeighbour(n);
  char rate[32];
  if (perSecond > 0) {
    std::snprintf(rate, sizeof rate, "%d/s", perSecond);
  } else {
    std::snprintf(rate, sizeof rate, "unthrottled");
  }
  std::printf(
      "neighbour %-8s %-11s %d s: %lld times, %lld wake-ups (%.1f a second), CPU %.1f ms (%.1f%% "
      "of "
      "a core); Down answered in %lld ms, Up in %lld ms\n",
      creates ? "creating" : "writing", rate, seconds, writes, wakeUps,
      wakeUps / static_cast<double>(seconds), cpuMs, cpuMs / (seconds * 10.0), down, up);
}

const char kMenu[] =
    "%Benchmark Menu\r\n"
    "*Word Processor\r\n?Write letters\r\n+echo wp\r\n"
    "*Spreadsheet\r\n?Sums and tables\r\n+echo ss\r\n"
    "*Backup\r\n?Copy the disk\r\n+echo backup\r\n"
    "%Second Screen\r\n*Alpha\r\n+echo alpha\r\n"
    "#END OF BENCH.MDF\r\n";

}  // namespace

int main(int argc, char** argv) {
  int seconds = 60;
  int neighbourSeconds = 5;
  std::string qikpik;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--seconds" && i + 1 < argc) {
      seconds = std::max(1, std::atoi(argv[++i]));
    } else if (arg == "--neighbour-seconds" && i + 1 < argc) {
      neighbourSeconds = std::max(0, std::atoi(argv[++i]));
    } else if (arg == "--help") {
      std::printf(
          "usage: bench_runner_idle [--seconds N] [--neighbour-seconds N] [PATH-TO-QIKPIK]\n");
      return 0;
    } else {
      qikpik = arg;
    }
  }
  if (qikpik.empty()) qikpik = ProgramBeside("qikpik");
  qikpik = std::filesystem::absolute(qikpik).string();
  if (access(qikpik.c_str(), X_OK) != 0) {
    std::fprintf(stderr, "bench_runner_idle: cannot run %s\n", qikpik.c_str());
    return 2;
  }

  std::string dir = (std::filesystem::temp_directory_path() / "runner-idle-XXXXXX").string();
  if (mkdtemp(dir.data()) == nullptr) {
    std::perror("mkdtemp");
    return 2;
  }
  std::ofstream(dir + "/BENCH.MDF", std::ios::binary) << kMenu;
  // There before qikpik starts: its creation is no write to count.
  std::ofstream(dir + "/NEIGHBOUR.LOG", std::ios::binary);

  Child c;
  winsize size{};
  size.ws_row = 25;
  size.ws_col = 80;
  c.pid = forkpty(&c.master, nullptr, nullptr, &size);
  if (c.pid < 0) {
    std::perror("forkpty");
    return 2;
  }
  if (c.pid == 0) {
    if (chdir(dir.c_str()) != 0) _exit(126);
    setenv("TERM", "xterm-256color", 1);
    unsetenv("NO_COLOR");
    execl(qikpik.c_str(), "qikpik", "BENCH.MDF", static_cast<char*>(nullptr));
    _exit(127);
  }

  int status = 0;
  const long long first = Pump(c, 150, 10000, true);
  if (c.gone || first == 0) {
    std::fprintf(stderr, "bench_runner_idle: no first frame from %s\n", qikpik.c_str());
    kill(c.pid, SIGTERM);
    waitpid(c.pid, &status, 0);
    return 1;
  }
  std::printf("first frame: %lld bytes\n", first);

  const long long cpuBefore = CpuNs(c.pid);
  const long long switchesBefore = Switches(c.pid);
  const long long idleStart = NowMs();
  long long idleBytes = 0;
  while (!c.gone && NowMs() - idleStart < seconds * 1000LL) {
    idleBytes += Pump(c, 1000000, seconds * 1000LL - (NowMs() - idleStart), false);
  }
  const long long cpuAfter = CpuNs(c.pid);
  const long long wakeUps = Switches(c.pid) - switchesBefore;
  const double idleMs = (cpuAfter - cpuBefore) / 1e6;
  const double perMinute = idleMs * 60.0 / seconds;
  std::printf("idle %d s: CPU %.3f ms (%.3f ms a minute; target: under 10 ms), %lld bytes sent\n",
              seconds, idleMs, perMinute, idleBytes);
  std::printf("idle %d s: %lld wake-ups (the clock's: one a minute)\n", seconds, wakeUps);

  Send(c, "\x1bOB");  // Down, as the keypad sends it
  const long long move = Pump(c, 150, 5000, true);
  std::printf("one highlight move (Down): %lld bytes\n", move);

  if (neighbourSeconds > 0) {
    for (const bool creates : {false, true}) {
      for (const int perSecond : {100, 0}) {
        NeighbourPhase(c, dir, perSecond, creates, neighbourSeconds);
      }
    }
  }

  Send(c, "\x1b");  // Esc quits
  Pump(c, 100000, 5000, false);
  rusage usage{};
  if (wait4(c.pid, &status, 0, &usage) < 0) std::perror("wait4");
  close(c.master);
  const double totalMs = usage.ru_utime.tv_sec * 1e3 + usage.ru_utime.tv_usec / 1e3 +
                         usage.ru_stime.tv_sec * 1e3 + usage.ru_stime.tv_usec / 1e3;
  std::printf("qikpik ended: %s %d; CPU over the whole run %.3f ms\n",
              WIFEXITED(status) ? "exit" : "signal",
              WIFEXITED(status) ? WEXITSTATUS(status) : WTERMSIG(status), totalMs);

  std::error_code ignored;
  std::filesystem::remove_all(dir, ignored);
  const bool ok = perMinute < 10.0 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
  std::printf("%s\n", ok ? "within target" : "OVER TARGET or abnormal end");
  return ok ? 0 : 1;
}
