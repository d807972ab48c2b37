// Watching the definition file for saves by any editor. Its directory is
// watched, not the file, so that a new file renamed over the old one, or a
// delete and create, is seen as well as a write in place.
#pragma once

#include <cstdint>
#include <string>

struct DefinitionWatch {
  int fd = -1;           // the inotify instance; -1: none
  bool tried = false;    // fileName was set up, whether or not it could be watched
  std::string fileName;  // the name followed, as the model holds it
  std::string entry;     // its last part, as the directory's events name it
  // A change seen and not yet acted on: when the burst began, when it last
  // went on.
  bool changed = false;
  std::int64_t firstChangeMs = 0;
  std::int64_t lastChangeMs = 0;
};

// Makes the watch follow fileName: set up on its directory, or moved there
// when the name is another. False when that directory cannot be watched.
bool FollowFile(DefinitionWatch& watch, const std::string& fileName);
// Reads every event waiting, without blocking. True when one of them
// concerns the file, or events were lost, or the directory itself went.
bool TakeFileEvents(DefinitionWatch& watch);
void CloseWatch(DefinitionWatch& watch);
