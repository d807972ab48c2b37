// The runner's dialogues: passwords, Get Input prompts with %1-%9, the help and
// information screens and the hand-off to the editor.
#pragma once

#include <string>

struct Runner;

// The nine answers of one execution, %1 to %9, as characters.
struct InputVariables {
  std::u32string slots[10];  // 1-based
  int nextSlot = 1;
};

// True when the user typed the current selection's password.
bool AskSelectionPassword(Runner& runner);
// Replaces %1..%9 in a line of a selection's block that is shown: the
// answers go in as they were typed. At most 255 characters. (Command lines
// refer to the answers instead: batch_script.h.)
void SubstituteParameters(std::u32string& line, const InputVariables& vars);
// The same for a line that names a file, which keeps its whole length: a
// name built from answers is never cut into another one.
void SubstituteName(std::u32string& line, const InputVariables& vars);
// Asks for one answer (free text or a pick from a list). False when the user
// abandoned the selection.
bool AskForInput(Runner& runner, const std::u32string& line, InputVariables& vars);
void ShowHelpScreen(Runner& runner);
void ShowInfoScreen(Runner& runner);
void EditDefinitionFile(Runner& runner);
