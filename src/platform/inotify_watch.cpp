// The directory watch on inotify.
#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>

#include "platform/posix_calls.h"

namespace {

// Every event a save can produce: a write in place ends in a close, a
// rename over the file or a new file is a move or a create, and a mode
// change can make it unreadable.
constexpr std::uint32_t kEntryEvents =
    IN_CLOSE_WRITE | IN_MODIFY | IN_ATTRIB | IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO;
// The directory itself was removed or renamed, and its entries with it.
constexpr std::uint32_t kDirectoryGone = IN_DELETE_SELF | IN_MOVE_SELF | IN_IGNORED;
constexpr std::uint32_t kWatchMask = kEntryEvents | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR;

}  // namespace

int InotifyOpen(int& fd) {
  fd = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  return fd < 0 ? errno : 0;
}

int InotifyWatchDirectory(int fd, const char* path, int& watch) {
  watch = ::inotify_add_watch(fd, path, kWatchMask);
  return watch < 0 ? errno : 0;
}

int InotifyRead(int fd, std::vector<WatchEvent>& events) {
  alignas(inotify_event) char buffer[4096];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return errno == EAGAIN ? 0 : errno;
    if (n == 0) return 0;
    for (ssize_t at = 0; at + static_cast<ssize_t>(sizeof(inotify_event)) <= n;) {
      inotify_event event;
      std::memcpy(&event, buffer + at, sizeof event);
      const char* name = buffer + at + sizeof event;
      WatchEvent e;
      e.watch = event.wd;
      e.lost = (event.mask & IN_Q_OVERFLOW) != 0;
      e.directoryGone = (event.mask & kDirectoryGone) != 0;
      // inotify pads the name with NULs to event.len.
      if (event.len > 0) e.entry.assign(name, ::strnlen(name, event.len));
      events.push_back(std::move(e));
      at += static_cast<ssize_t>(sizeof event + event.len);
    }
  }
}
