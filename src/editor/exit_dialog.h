// Leaving a file: the save question, the save itself, and what comes next.
#pragma once

#include <string>

#include "editor/editor.h"
#include "editor/save_file.h"

// Returns when the user chose to edit another file (then loaded and shown),
// or, after a save that did not happen, to go on editing this one (the
// screen then as it was before Esc). Otherwise it ends the program.
void ExitDialog(Editor& editor);
// Saves into CurrentFileName, reporting on the dialog's current row:
// "     Saving . . ." and then " DONE." or " FAILED.". True when saved.
bool SaveDefinitionFile(Editor& editor);
