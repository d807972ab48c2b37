#include "runner/definition_watch.h"

#include <string_view>
#include <vector>

#include "format/file_calls.h"

namespace {

struct PathParts {
  std::string directory, entry;
};

PathParts Split(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return {".", path};
  return {slash == 0 ? "/" : path.substr(0, slash), path.substr(slash + 1)};
}

// The resolved target when the name is (or passes through) a symbolic link;
// "" when it resolves to itself or cannot be resolved (a missing file).
std::string LinkTarget(const std::string& fileName) {
  std::string resolved;
  if (SysResolve(fileName, resolved) != 0) return "";
  std::string plain;
  const PathParts parts = Split(fileName);
  if (SysResolve(parts.directory, plain) != 0) return "";
  if (plain.back() != '/') plain += '/';
  plain += parts.entry;
  return plain == resolved ? "" : resolved;
}

}  // namespace

bool FollowFile(DefinitionWatch& watch, const std::string& fileName) {
  if (watch.tried && watch.fileName == fileName && !watch.rearm) return watch.fd >= 0;
  // Re-armed for the same file: a change already seen still counts.
  const bool keepChange = watch.tried && watch.fileName == fileName && watch.changed;
  CloseWatch(watch);
  watch.tried = true;
  watch.fileName = fileName;
  watch.changed = keepChange;
  const PathParts name = Split(fileName);
  watch.entry = name.entry;
  watch.target = LinkTarget(fileName);
  watch.targetEntry = watch.target.empty() ? "" : Split(watch.target).entry;
  if (SysWatchOpen(watch.fd) != 0) return false;
  if (SysWatchDirectory(watch.fd, name.directory, watch.nameWatch) != 0) {
    CloseWatch(watch);
    return false;
  }
  // The same directory returns the same watch: the name's watch suffices.
  if (!watch.target.empty()) {
    int wd = -1;
    SysWatchDirectory(watch.fd, Split(watch.target).directory, wd);
    watch.targetWatch = wd == watch.nameWatch ? -1 : wd;
  }
  // Through the link, if any. A file not there yet is no failure: its
  // creation is a directory event, which sets this watch up again.
  SysWatchFile(watch.fd, fileName, watch.fileWatch);
  return true;
}

bool TakeFileEvents(DefinitionWatch& watch) {
  if (watch.fd < 0) return false;
  bool concerned = false;
  std::vector<WatchEvent> events;
  // Treat a failed read as no events: the next change wakes the wait again.
  SysWatchRead(watch.fd, events);
  watch.lastBatch = events.size();
  for (const WatchEvent& event : events) {
    if (event.watch == watch.fileWatch && watch.fileWatch >= 0) {
      concerned = true;
      // Removed or renamed away: the name leads elsewhere now, or nowhere.
      if (event.gone) watch.rearm = true;
      continue;
    }
    // A replacement may be among the lost; a gone directory's watch has
    // ended; a new file under the name, or a link pointed elsewhere, needs
    // the file's watch moved to it.
    const bool replaced = !event.entry.empty() &&
                          ((event.watch == watch.nameWatch && event.entry == watch.entry) ||
                           (event.watch == watch.targetWatch && event.entry == watch.targetEntry));
    if (event.lost || event.gone || replaced) {
      concerned = true;
      watch.rearm = true;
    }
  }
  return concerned;
}

void CloseWatch(DefinitionWatch& watch) {
  if (watch.fd >= 0) QuietClose(watch.fd);
  watch.fd = -1;
  watch.tried = false;
  watch.rearm = false;
  watch.nameWatch = watch.targetWatch = watch.fileWatch = -1;
}
