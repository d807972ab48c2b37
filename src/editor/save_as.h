// The name to save under when the file itself cannot be saved: a prompt
// like the one that asks which file to edit.
#pragma once

#include <string>

#include "editor/editor.h"

// Asks for the name, the ".MDF" rule applied. A name that is no regular
// file (or cannot be written or created) is refused with the reason, one
// that exists is taken only once the user agrees to overwrite it. False
// when the user gave up (Enter on an empty name).
bool AskSaveName(Editor& editor, std::string& name);
