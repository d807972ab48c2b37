// Leaving a file: the save question, the save itself, and what comes next.
#pragma once

#include <string>

#include "editor/editor.h"

// Returns only when the user chose to edit another file (then loaded and shown).
void ExitDialog(Editor& editor);
void SaveDefinitionFile(Editor& editor);
// The lines a save writes: from the first (none for an empty file left
// empty), each as its bytes without the line end.
const LineNode* FirstSavedLine(const Editor& editor);
void AppendSavedLine(std::string& line, const LineNode& node, TextEncoding encoding);
