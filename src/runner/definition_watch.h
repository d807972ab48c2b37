// Watching the definition file for saves by any editor. Its directory is
// watched, not the file, so that a new file renamed over the old one, or a
// delete and create, is seen as well as a write in place; a file reached
// through a symbolic link is watched in the directory of the file it names
// too.
#pragma once

#include <cstdint>
#include <string>

struct DefinitionWatch {
  int fd = -1;           // the watch (format/file_calls.h); -1: none
  bool tried = false;    // fileName was set up, whether or not it could be watched
  bool rearm = false;    // a watched directory went, or a link now names another file
  std::string fileName;  // the name followed, as the model holds it
  // What is watched: the name's directory and last part, and where a link
  // leads (target empty when the name is no link).
  int nameWatch = -1, targetWatch = -1;
  std::string entry, target, targetEntry;
  // A change seen and not yet acted on: when the burst began, when it last
  // went on.
  bool changed = false;
  std::int64_t firstChangeMs = 0;
  std::int64_t lastChangeMs = 0;
};

// Makes the watch follow fileName: set up on its directory (and a link's
// target's), set up again when the name is another or what was watched went
// away. False when the name's directory cannot be watched.
bool FollowFile(DefinitionWatch& watch, const std::string& fileName);
// Reads every event waiting, without blocking. True when one of them
// concerns the file, or events were lost, or a watched directory went.
bool TakeFileEvents(DefinitionWatch& watch);
void CloseWatch(DefinitionWatch& watch);
