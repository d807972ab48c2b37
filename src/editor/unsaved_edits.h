// Unsaved edits when the program is terminated from outside (SIGHUP,
// SIGTERM, SIGINT, a lost terminal): a copy of the lines beside the file, or
// in the user's cache when no file can be created in its directory.
#pragma once

#include "editor/editor.h"

// For Console::onTerminate, so it runs outside the signal handler. When
// lines changed since the file was loaded or saved, writes them to a new
// copy (never over a file), restores the terminal and reports on standard
// error where the copy is, or why there is none. Does nothing otherwise.
void KeepUnsavedEdits(Editor& editor);
