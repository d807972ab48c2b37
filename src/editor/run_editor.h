// The editor's run: start-up, then the key loop, which exits from inside the
// exit dialog.
#pragma once

#include <string>

#include "editor/editor.h"

// Runs the program once options are parsed. Exits through EndProgram.
[[noreturn]] void RunEditor(Editor& editor, const std::string* fileArgument);
