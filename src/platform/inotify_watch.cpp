// The directory and file watch on inotify.
#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>

#include "platform/posix_calls.h"

namespace {

// A directory reports only what can put another file under a name: a new
// entry, one renamed in or out, one removed. Writes to its entries are left
// to the file's own watch, so that a busy neighbour (a log written many
// times a second) never wakes the reader.
constexpr std::uint32_t kEntryEvents = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO;
// The watched directory or file itself was removed or renamed; IN_IGNORED
// ends any watch.
constexpr std::uint32_t kGone = IN_DELETE_SELF | IN_MOVE_SELF | IN_IGNORED;
constexpr std::uint32_t kDirectoryMask = kEntryEvents | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR;
// A file's own changes: a write in place (continued, or ended by a close),
// a mode change that can make it unreadable, its removal or a rename away.
constexpr std::uint32_t kFileMask =
    IN_MODIFY | IN_CLOSE_WRITE | IN_ATTRIB | IN_DELETE_SELF | IN_MOVE_SELF;

// One read of at most this much: a flood of events is taken a batch at a
// time, and the wait serves keys between batches.
constexpr std::size_t kBatchBytes = 4096;

}  // namespace

int InotifyOpen(int& fd) {
  fd = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  return fd < 0 ? errno : 0;
}

int InotifyWatchDirectory(int fd, const char* path, int& watch) {
  watch = ::inotify_add_watch(fd, path, kDirectoryMask);
  return watch < 0 ? errno : 0;
}

int InotifyWatchFile(int fd, const char* path, int& watch) {
  watch = ::inotify_add_watch(fd, path, kFileMask);
  return watch < 0 ? errno : 0;
}

int InotifyRead(int fd, std::vector<WatchEvent>& events) {
  alignas(inotify_event) char buffer[kBatchBytes];
  ssize_t n;
  do {
    n = ::read(fd, buffer, sizeof buffer);
  } while (n < 0 && errno == EINTR);
  if (n < 0) return errno == EAGAIN ? 0 : errno;
  for (ssize_t at = 0; at + static_cast<ssize_t>(sizeof(inotify_event)) <= n;) {
    inotify_event event;
    std::memcpy(&event, buffer + at, sizeof event);
    const char* name = buffer + at + sizeof event;
    WatchEvent e;
    e.watch = event.wd;
    e.lost = (event.mask & IN_Q_OVERFLOW) != 0;
    e.gone = (event.mask & kGone) != 0;
    // inotify pads the name with NULs to event.len.
    if (event.len > 0) e.entry.assign(name, ::strnlen(name, event.len));
    events.push_back(std::move(e));
    at += static_cast<ssize_t>(sizeof event + event.len);
  }
  return 0;
}
