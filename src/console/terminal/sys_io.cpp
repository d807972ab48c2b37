/*
 * Loops around write and read until the work is done or an error other than EINTR ends it.
 */
#include "console/terminal/sys_io.h"

#include <unistd.h>

#include <cerrno>

bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    // Writes may be partial: after 3 of 10 bytes, the next pass sends the other 7.
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

ssize_t ReadSome(int fd, void* buffer, std::size_t size) {
  for (;;) {
    const ssize_t n = read(fd, buffer, size);
    if (n >= 0 || errno != EINTR) return n;
  }
}
