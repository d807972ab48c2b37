// The editor's key loop and the in-place line editor.
#pragma once

#include "editor/editor.h"

[[noreturn]] void EditorKeyLoop(Editor& editor);
void EditLine(Editor& editor);
// The pop-up summary of the editor's keys; the screen comes back exactly.
void ShowEditorHelp(Editor& editor);
