// The editor's key loop and the in-place line editor.
#pragma once

#include "editor/editor.h"

[[noreturn]] void EditorKeyLoop(Editor& editor);
void EditLine(Editor& editor);
// The pop-up key summary; the screen is restored exactly afterwards.
void ShowEditorHelp(Editor& editor);
