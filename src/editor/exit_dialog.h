// The exit dialog: the save question, the save, and what comes next.
#pragma once

#include <string>

#include "editor/editor.h"
#include "editor/save_file.h"

// Returns when the user chose to edit another file (then loaded and shown),
// or, after a save that did not happen, to continue editing this one (the
// screen restored as before Esc). Otherwise it exits.
void ExitDialog(Editor& editor);
// Saves into CurrentFileName, reporting on the dialog's current row:
// "     Saving . . ." and then " DONE." or " FAILED.". True when saved.
bool SaveDefinitionFile(Editor& editor);
// Ends the program as the dialog does: the screen cleared (black), the
// cursor shown, exit status 0.
[[noreturn]] void EndEditor(Editor& editor);
