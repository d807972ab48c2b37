// The boxed file-name prompt shared by "file to edit" and "save as": its
// frame and heading, the reverse-video input bar, the question row under
// the bar, and refusal messages.
#pragma once

#include <string>
#include <string_view>

#include "editor/editor.h"
#include "editor/file_refusal.h"

// Draws the prompt over whatever is on the screen, the heading on its
// first text row (screen row 7, from column 11); the cursor is shown.
void DrawNamePrompt(Editor& editor, std::string_view heading);
// Reads a name, as typed, into the cleared input bar (row 9, columns 12-68).
std::string ReadNameInBar(Editor& editor);
// Shows on the question row (screen row 11) why the name was refused, with
// a beep; it stays until the next name is checked.
void ShowPromptRefusal(Editor& editor, const Refusal& refusal);
// Asks on the question row, from column 20, with a beep before the answer;
// clears the row afterwards.
bool AskInPrompt(Editor& editor, std::string_view question);
// Leaves the prompt: normal video, the cursor hidden.
void EndNamePrompt(Editor& editor);
