// Start-up: colours, choosing the file (or creating it from the template).
#pragma once

#include <string>

#include "editor/editor.h"

void SetEditorColors(Editor& editor);
// Resolves the name, asks when needed, and leaves the file open in editor.reader.
void SelectDefinitionFile(Editor& editor, std::string& name);
// Creates the file `name` from the template; 0, or errno with nothing created.
int WriteTemplate(const std::string& name);
void EditorStartup(Editor& editor, const std::string* fileArgument);
