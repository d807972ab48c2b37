// Leaving a file: the save question, the save itself, and what comes next.
#pragma once

#include "editor/editor.h"

// Returns only when the user chose to edit another file (then loaded and shown).
void ExitDialog(Editor& editor);
void SaveDefinitionFile(Editor& editor);
