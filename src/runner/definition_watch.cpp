#include "runner/definition_watch.h"

#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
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
constexpr std::uint32_t kWatchMask = kFileEvents | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR;

struct PathParts {
  std::string directory, entry;
};

PathParts Split(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return {".", path};
  return {slash == 0 ? "/" : path.substr(0, slash), path.substr(slash + 1)};
}

// Where the name leads when it is (or passes through) a symbolic link: ""
// when nowhere else, or when it cannot be resolved (a missing file).
std::string LinkTarget(const std::string& fileName) {
  char resolved[PATH_MAX];
  if (::realpath(fileName.c_str(), resolved) == nullptr) return "";
  char here[PATH_MAX];
  const PathParts parts = Split(fileName);
  if (::realpath(parts.directory.c_str(), here) == nullptr) return "";
  std::string plain = here;
  if (plain.back() != '/') plain += '/';
  plain += parts.entry;
  return plain == resolved ? "" : std::string(resolved);
}

}  // namespace

bool FollowFile(DefinitionWatch& watch, const std::string& fileName) {
  if (watch.tried && watch.fileName == fileName && !watch.rearm) return watch.fd >= 0;
  // Set up again for the same file: a change already seen still stands.
  const bool keepChange = watch.tried && watch.fileName == fileName && watch.changed;
  CloseWatch(watch);
  watch.tried = true;
  watch.fileName = fileName;
  watch.changed = keepChange;
  const PathParts name = Split(fileName);
  watch.entry = name.entry;
  watch.target = LinkTarget(fileName);
  watch.targetEntry = watch.target.empty() ? "" : Split(watch.target).entry;
  watch.fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  if (watch.fd < 0) return false;
  watch.nameWatch = inotify_add_watch(watch.fd, name.directory.c_str(), kWatchMask);
  if (watch.nameWatch < 0) {
    CloseWatch(watch);
    return false;
  }
  // The same directory gives the same watch back: then the name's is enough.
  if (!watch.target.empty()) {
    const int wd = inotify_add_watch(watch.fd, Split(watch.target).directory.c_str(), kWatchMask);
    watch.targetWatch = wd == watch.nameWatch ? -1 : wd;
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
      if (event.mask & IN_Q_OVERFLOW) concerned = true;
      if (event.mask & kDirectoryGone) {
        concerned = true;
        watch.rearm = true;  // nothing is watched there any more
      }
      // The name comes padded with NULs to its length.
      const std::string_view entry(name, event.len > 0 ? strnlen(name, event.len) : 0);
      if (event.len > 0 && ((event.wd == watch.nameWatch && entry == watch.entry) ||
                            (event.wd == watch.targetWatch && entry == watch.targetEntry))) {
        concerned = true;
      }
      at += static_cast<ssize_t>(sizeof event + event.len);
    }
  }
  // A link made to name another file: watch where it leads now.
  if (concerned && LinkTarget(watch.fileName) != watch.target) watch.rearm = true;
  return concerned;
}

void CloseWatch(DefinitionWatch& watch) {
  if (watch.fd >= 0) close(watch.fd);
  watch.fd = -1;
  watch.tried = false;
  watch.rearm = false;
  watch.nameWatch = watch.targetWatch = -1;
}
