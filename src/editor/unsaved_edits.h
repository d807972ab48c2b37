// What becomes of edits not saved when the program is ended from outside
// (SIGHUP, SIGTERM, SIGINT, a lost terminal): a copy of the lines beside the
// file, or in the user's cache where its directory takes no new file.
#pragma once

#include "editor/editor.h"

// For Console::onTerminate, so in normal context. When lines changed since
// the file was loaded or saved, writes them to a new copy (never over a
// file), gives the terminal back and says on standard error where the copy
// is, or why there is none. Does nothing when nothing changed.
void KeepUnsavedEdits(Editor& editor);
