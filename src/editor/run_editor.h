// The editor from start to end: start-up, then the key loop, which ends the
// program from inside the exit dialog.
#pragma once

#include <string>

#include "editor/editor.h"

// The whole program after its options. Ends through EndProgram.
[[noreturn]] void RunEditor(Editor& editor, const std::string* fileArgument);
