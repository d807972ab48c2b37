// The file's problems as the menu would meet them, for the lines as they
// stand in the editor: a list in a box, from which Enter goes to a line.
#pragma once

#include <string>
#include <vector>

#include "editor/editor.h"
#include "format/check/check.h"

// The check of the lines as they would be saved now.
std::vector<Diagnostic> CheckEditedLines(const Editor& editor);
// The list over the screen until Enter or Esc; Enter on a diagnostic of a
// line makes that line current. The screen comes back as it was otherwise.
void ShowCheckList(Editor& editor);
