// Saving without the dialog: which file a name writes, whether another
// program changed it since the editor read it, and the save itself, which
// either succeeds or leaves the file unchanged and says why.
#pragma once

#include <string>

#include "editor/editor.h"

struct SaveOutcome {
  int error = 0;       // errno; 0 when the file was saved
  std::string reason;  // strerror's text
  // Set when an overwrite in place failed after it began: the file may be
  // truncated; its complete new text is in this copy.
  std::string keptCopy;
};

// The file a save of `name` writes: the name itself, or its symbolic link's
// target, so that the link stays a link. For a dangling link, `error` says
// why and the name is returned.
std::string SaveTargetOf(const std::string& name, int& error);
// The target's absolute path with links resolved, also for a file that does
// not exist yet.
std::string FullPathOf(const std::string& target);
// Whether this user can create a file in the target's directory.
bool DirectoryTakesNewFiles(const std::string& target);

// Whether CurrentFileName no longer names the file the editor read or last
// saved (another file, another size or mtime, or gone).
bool ChangedOnDisk(const Editor& editor);

// Saves the lines into `name`. On success the editor's stamp is updated, no
// line counts as changed, and the copies of the file's text it makes
// redundant (spentOnSave: the copy taken, one kept by a failed overwrite in
// place) are removed. On failure the file is unchanged, unless keptCopy
// says otherwise, and every copy stays.
SaveOutcome SaveLinesTo(Editor& editor, const std::string& name);
