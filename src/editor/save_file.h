// The save without its dialog: which file a name writes, whether another
// program has changed that file since the editor read it, and the save
// itself, which either succeeds or leaves the file as it was and says why.
#pragma once

#include <string>

#include "editor/editor.h"

struct SaveOutcome {
  int error = 0;       // errno; 0 when the file was saved
  std::string reason;  // the failure in the system's words
  // Not empty when the file was written in place and the write failed once
  // it had begun: the file may be cut, its whole new text is in this copy.
  std::string keptCopy;
};

// The file a save of `name` writes: the name itself, or the file its
// symbolic link leads to, so that the link stays a link. For a link that
// leads nowhere, `error` says why and the name is given back.
std::string SaveTargetOf(const std::string& name, int& error);
// The target's full path (absolute, links resolved), also for a file that
// is not there yet.
std::string FullPathOf(const std::string& target);
// Whether a new file can be made beside the target (by this user).
bool DirectoryTakesNewFiles(const std::string& target);

// The file CurrentFileName names is no longer the one the editor read or
// last saved (another file, another size or modification time, or gone).
bool ChangedOnDisk(const Editor& editor);

// Saves the lines into `name`. Done: the editor's stamp is the file's now,
// no line counts as changed, and the copies of that file's text that it
// makes needless (spentOnSave: the copy taken, one a failed write in place
// kept) are removed. Failed: the file is as it was, unless keptCopy says,
// and every copy stays.
SaveOutcome SaveLinesTo(Editor& editor, const std::string& name);
