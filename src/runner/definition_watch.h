// Watches the definition file for saves by any editor. The directory is
// watched, not the file, so that a new file renamed over the old one, or a
// delete and create, is seen as well as a write in place; for a symbolic
// link, the target's directory is watched too.
#pragma once

#include <cstdint>
#include <string>

struct DefinitionWatch {
  int fd = -1;           // the watch (format/file_calls.h); -1: none
  bool tried = false;    // fileName was set up, whether or not it could be watched
  bool rearm = false;    // a watched directory is gone, or a link now points elsewhere
  std::string fileName;  // the name followed, as the model holds it
  // What is watched: the name's directory and last component, and a link's
  // target (empty when the name is not a link).
  int nameWatch = -1, targetWatch = -1;
  std::string entry, target, targetEntry;
  // A change seen and not yet handled: when the burst began and when it
  // last continued.
  bool changed = false;
  std::int64_t firstChangeMs = 0;
  std::int64_t lastChangeMs = 0;
};

// Makes the watch follow fileName: on its directory (and a link target's),
// re-armed when the name changes or a watched directory disappears. False
// when the name's directory cannot be watched.
bool FollowFile(DefinitionWatch& watch, const std::string& fileName);
// Reads all pending events without blocking. True when one concerns the
// file, events were lost, or a watched directory disappeared.
bool TakeFileEvents(DefinitionWatch& watch);
void CloseWatch(DefinitionWatch& watch);
