// "Save as" when the file itself cannot be saved: a prompt like the one
// asking which file to edit.
#pragma once

#include <string>

#include "editor/editor.h"

// Asks for the name, applying the ".MDF" rule. A name that is not a regular
// file (or cannot be written or created) is refused with the reason; an
// existing one is accepted only after the user confirms overwriting it.
// False when the user cancelled (Enter or Esc on an empty name, or F10).
bool AskSaveName(Editor& editor, std::string& name);
