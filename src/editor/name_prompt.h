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
// A name as typed into the bar; `gaveUp` on F10, or Esc on an empty bar.
struct TypedName {
  std::string name;
  bool gaveUp = false;
};
// Reads a name into the cleared input bar (row 9, columns 12-68). The bar
// starts with `start`, to be edited, when it can hold it as typed; only
// characters are taken (an extended key beeps).
TypedName ReadNameInBar(Editor& editor, const std::string& start = {});
// Shows the name in the cleared input bar, without reading.
void ShowNameInBar(Editor& editor, const std::string& name);
// Writes the hint on the prompt's last text row (screen row 12).
void ShowPromptHint(Editor& editor, std::string_view hint);
// Shows on the question row (screen row 11) why the name was refused, with
// a beep; it stays until the next name is checked.
void ShowPromptRefusal(Editor& editor, const Refusal& refusal);
// Asks on the question row, from column 20, with a beep before the answer;
// clears the row afterwards.
bool AskInPrompt(Editor& editor, std::string_view question);
// The same for a question that names a file, from column 12 under the bar,
// the name shortened as a refusal's when the row cannot hold it.
bool AskInPromptNaming(Editor& editor, const Refusal& question);
// Leaves the prompt: normal video, the cursor hidden.
void EndNamePrompt(Editor& editor);
