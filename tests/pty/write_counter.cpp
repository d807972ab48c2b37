// Loaded into a program under test (LD_PRELOAD): every write(2) the program
// makes to a terminal is noted, one line with its byte count, in the file
// WRITE_COUNTER_LOG names. The tests count the writes of each frame.
#include <dlfcn.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/syscall.h>
#include <sys/uio.h>
#include <unistd.h>

#include <cstdio>

namespace {

void Note(int fd, long long bytes) {
  if (bytes < 0 || !isatty(fd)) return;
  const char* path = getenv("WRITE_COUNTER_LOG");
  if (!path) return;
  const int log = static_cast<int>(syscall(SYS_open, path, O_WRONLY | O_APPEND | O_CREAT, 0600));
  if (log < 0) return;
  char line[32];
  const int n = std::snprintf(line, sizeof line, "%lld\n", bytes);
  syscall(SYS_write, log, line, static_cast<size_t>(n));
  syscall(SYS_close, log);
}

}  // namespace

extern "C" ssize_t write(int fd, const void* buf, size_t count) {
  const ssize_t n = static_cast<ssize_t>(syscall(SYS_write, fd, buf, count));
  Note(fd, n);
  return n;
}

extern "C" ssize_t writev(int fd, const struct iovec* iov, int iovcnt) {
  const ssize_t n = static_cast<ssize_t>(syscall(SYS_writev, fd, iov, iovcnt));
  Note(fd, n);
  return n;
}
