// The check list (F9): the definition file check run on the unsaved lines,
// shown as a list in a box from which Enter jumps to a line.
#pragma once

#include <string>
#include <vector>

#include "editor/editor.h"
#include "format/check/check.h"

// Checks the lines as they would be saved now.
std::vector<Diagnostic> CheckEditedLines(const Editor& editor);
// Shows the list until Enter or Esc, and the chosen entry whole when
// entries are too long for their rows; Enter on a diagnostic of a line
// makes that line current, moving the page only when the line is not on
// it. Otherwise the screen is restored unchanged.
void ShowCheckList(Editor& editor);
