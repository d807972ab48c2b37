// Loaded (LD_PRELOAD) by the concurrent-saves row into the editors: each
// write(2) to a file in the directory SLOW_WRITES_DIR names (its real path)
// waits SLOW_WRITES_US microseconds first, so that two saves side by side
// take long enough to overlap; each is noted in the file SLOW_WRITES_LOG as
// "PID BEGIN END BYTES PATH", times in microseconds of CLOCK_MONOTONIC.
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

long long Micros() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return t.tv_sec * 1000000LL + t.tv_nsec / 1000;
}

// The file's path when it lies in the watched directory, else empty.
bool Watched(int fd, char* path, std::size_t size) {
  const char* dir = std::getenv("SLOW_WRITES_DIR");
  if (!dir || !*dir) return false;
  char link[64];
  std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
  const ssize_t n = readlink(link, path, size - 1);
  if (n <= 0) return false;
  path[n] = '\0';
  const std::size_t length = std::strlen(dir);
  return std::strncmp(path, dir, length) == 0 && path[length] == '/';
}

void Note(long long begin, long long end, ssize_t bytes, const char* path) {
  const char* log = std::getenv("SLOW_WRITES_LOG");
  if (!log) return;
  const int fd = static_cast<int>(syscall(SYS_open, log, O_WRONLY | O_APPEND | O_CREAT, 0600));
  if (fd < 0) return;
  char line[4200];
  const int n = std::snprintf(line, sizeof line, "%d %lld %lld %zd %s\n",
                              static_cast<int>(getpid()), begin, end, bytes, path);
  if (n > 0)
    syscall(SYS_write, fd, line, static_cast<std::size_t>(n) < sizeof line ? n : sizeof line - 1);
  syscall(SYS_close, fd);
}

}  // namespace

extern "C" ssize_t write(int fd, const void* buffer, size_t count) {
  char path[4096];
  if (!Watched(fd, path, sizeof path)) {
    return static_cast<ssize_t>(syscall(SYS_write, fd, buffer, count));
  }
  const long long begin = Micros();
  const char* wait = std::getenv("SLOW_WRITES_US");
  if (wait) usleep(static_cast<useconds_t>(std::atol(wait)));
  const ssize_t n = static_cast<ssize_t>(syscall(SYS_write, fd, buffer, count));
  Note(begin, Micros(), n, path);
  return n;
}
