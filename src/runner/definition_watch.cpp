#include "runner/definition_watch.h"

#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string_view>

namespace {

// Everything by which a save can show: a write in place ends in a close, a
// rename over it or a new file is a move or a create, and a mode change can
// make it unreadable.
constexpr std::uint32_t kFileEvents =
    IN_CLOSE_WRITE | IN_MODIFY | IN_ATTRIB | IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO;
// The directory itself removed or renamed: the file is gone with it.
constexpr std::uint32_t kDirectoryGone = IN_DELETE_SELF | IN_MOVE_SELF | IN_IGNORED;

}  // namespace

bool FollowFile(DefinitionWatch& watch, const std::string& fileName) {
  if (watch.tried && watch.fileName == fileName) return watch.fd >= 0;
  CloseWatch(watch);
  watch.tried = true;
  watch.fileName = fileName;
  watch.changed = false;
  const std::size_t slash = fileName.rfind('/');
  const std::string directory = slash == std::string::npos ? "."
                                : slash == 0               ? "/"
                                                           : fileName.substr(0, slash);
  watch.entry = slash == std::string::npos ? fileName : fileName.substr(slash + 1);
  watch.fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  if (watch.fd < 0) return false;
  const std::uint32_t mask = kFileEvents | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR;
  if (inotify_add_watch(watch.fd, directory.c_str(), mask) < 0) {
    CloseWatch(watch);
    return false;
  }
  return true;
}

bool TakeFileEvents(DefinitionWatch& watch) {
  if (watch.fd < 0) return false;
  bool concerned = false;
  alignas(inotify_event) char buffer[4096];
  for (;;) {
    const ssize_t n = read(watch.fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    for (ssize_t at = 0; at + static_cast<ssize_t>(sizeof(inotify_event)) <= n;) {
      inotify_event event;
      std::memcpy(&event, buffer + at, sizeof event);
      const char* name = buffer + at + sizeof event;
      if (event.mask & (IN_Q_OVERFLOW | kDirectoryGone)) concerned = true;
      // The name comes padded with NULs to its length.
      if (event.len > 0 && std::string_view(name, strnlen(name, event.len)) == watch.entry) {
        concerned = true;
      }
      at += static_cast<ssize_t>(sizeof event + event.len);
    }
  }
  return concerned;
}

void CloseWatch(DefinitionWatch& watch) {
  if (watch.fd >= 0) close(watch.fd);
  watch.fd = -1;
  watch.tried = false;
}
