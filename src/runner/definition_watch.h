// Watches the definition file for saves by any editor: the file itself for
// a write in place, and its directory for what can replace it (a new file
// renamed over it, a delete and create); for a symbolic link, the target's
// directory too. Writes to other files of those directories wake nothing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

struct DefinitionWatch {
  int fd = -1;           // the watch (format/file_calls.h); -1: none
  bool tried = false;    // fileName was set up, whether or not it could be watched
  bool rearm = false;    // the file or a watched directory was replaced or is gone
  std::string fileName;  // the name followed, as the model holds it
  // What is watched: the name's directory and last component, and a link's
  // target (empty when the name is not a link); the file the name leads to
  // (-1: none there when it was set up).
  int nameWatch = -1, targetWatch = -1, fileWatch = -1;
  std::string entry, target, targetEntry;
  // A change seen and not yet handled: when the burst began and when it
  // last continued.
  bool changed = false;
  std::int64_t firstChangeMs = 0;
  std::int64_t lastChangeMs = 0;
  // Reports in the last batch read, and until when the watch rests after a
  // batch that concerned only other files (the live reload's).
  std::size_t lastBatch = 0;
  std::int64_t restUntilMs = 0;
};

// Makes the watch follow fileName: on the file and its directory (and a
// link target's), re-armed when the name changes, the file is replaced or
// a watched directory disappears. False when the name's directory cannot be
// watched.
bool FollowFile(DefinitionWatch& watch, const std::string& fileName);
// Reads one bounded batch of pending events without blocking (more may
// remain: the descriptor stays readable). True when one concerns the file,
// events were lost, or a watched directory disappeared.
bool TakeFileEvents(DefinitionWatch& watch);
void CloseWatch(DefinitionWatch& watch);
